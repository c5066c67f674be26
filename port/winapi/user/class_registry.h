// Registration of the predefined (system) window classes, such as the dialog class
// "#32770", "Button" and "Static". The registry registers them itself on its first use
// (see RegisterDialogClasses); a second registration of the same name is a no-op that
// returns the existing atom. System classes belong to every module and
// cannot be unregistered.
#pragma once

#include <windows.h>

namespace winapi {

ATOM RegisterSystemClass(const WNDCLASSEXW& wc);

}  // namespace winapi
