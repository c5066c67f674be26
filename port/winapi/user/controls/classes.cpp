// Registration of the dialog class and the standard controls as system classes,
// which belong to every module and cannot be unregistered.
#include "user/class_registry.h"
#include "user/controls/button.h"
#include "user/controls/static.h"
#include "user/dialog/info.h"

namespace winapi {
namespace {

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

ATOM Register(LPCWSTR name, WNDPROC proc, int extraBytes, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterSystemClass(wc);
}

}  // namespace

void RegisterDialogClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    // The dialog class is atom 0x8002, also reachable by the name "#32770".
    const bool ok =
        Register(WC_DIALOG, DialogClassProc, DLGWINDOWEXTRA, CS_DBLCLKS | CS_SAVEBITS) != 0 &&
        Register(u"Button", button::WindowProc, button::kExtraBytes, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW) != 0 &&
        Register(u"Static", statics::WindowProc, statics::kExtraBytes, CS_DBLCLKS) != 0;
    done = ok;
}

}  // namespace winapi
