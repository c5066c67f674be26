// Making dialogs from templates: shared by the modeless and the modal functions.
#pragma once

#include <windows.h>

#include <cstddef>

namespace winapi {

// Creates the dialog described by the `size` bytes at `data` (see create.cpp
// for the order of events). Returns null with the last error set when the template is
// malformed (ERROR_INVALID_DATA), a control's class is not registered and the template
// lacks DS_NOFAILCREATE, or the dialog destroys itself while it is being set up.
[[nodiscard]] HWND CreateDialogFromTemplate(HINSTANCE instance, const void* data, std::size_t size, HWND owner,
                                            DLGPROC dialogProc, LPARAM initParam, bool modal);

// How many bytes of a template passed by pointer alone may be read: up to the end of
// the program resource it lies in, else kMaxUnsizedTemplateBytes.
[[nodiscard]] std::size_t TemplateBound(const void* dialogTemplate);

// Finds a dialog template resource (RT_DIALOG) by name; false with the last error set
// by the resource functions when there is none.
[[nodiscard]] bool FindTemplateResource(HINSTANCE instance, LPCWSTR name, const void*& data, std::size_t& size);

}  // namespace winapi
