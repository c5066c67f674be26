// Registration of the predefined (system) window classes, such as the dialog class
// "#32770", "Button" and "Static". Their owners register them before first use (for
// instance when the first dialog is created); a second registration of the same name
// is a no-op that returns the existing atom. System classes belong to every module and
// cannot be unregistered.
#pragma once

#include <windows.h>

namespace winapi {

ATOM RegisterSystemClass(const WNDCLASSEXW& wc);

}  // namespace winapi
