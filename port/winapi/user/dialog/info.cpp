// The table of dialog records and the small helpers shared by the dialog manager.
#include "user/dialog/info.h"

#include <memory>
#include <unordered_map>

namespace winapi {
namespace {

std::unordered_map<HWND, std::unique_ptr<DialogInfo>>& Table() {
    static std::unordered_map<HWND, std::unique_ptr<DialogInfo>> table;
    return table;
}

}  // namespace

DialogInfo* FindDialogInfo(HWND hwnd) {
    auto& table = Table();
    const auto it = table.find(hwnd);
    if (it == table.end()) {
        return nullptr;
    }
    if (!IsWindow(hwnd)) {
        // A handle value can come back for a new window; a stale record must not.
        table.erase(it);
        return nullptr;
    }
    return it->second.get();
}

DialogInfo& DialogInfoFor(HWND hwnd) {
    if (DialogInfo* info = FindDialogInfo(hwnd)) {
        return *info;
    }
    auto& slot = Table()[hwnd];
    slot = std::make_unique<DialogInfo>();
    return *slot;
}

void ForgetDialogInfo(HWND hwnd) { Table().erase(hwnd); }

INT_PTR CallDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    if (proc == nullptr) {
        return FALSE;
    }
    return proc(hwnd, message, wParam, lParam);
}

LRESULT DialogCodeOf(HWND control) { return SendMessageW(control, WM_GETDLGCODE, 0, 0); }

HWND DialogOfControl(HWND control) {
    if (control == nullptr || (GetWindowLongW(control, GWL_STYLE) & WS_CHILD) == 0) {
        return nullptr;
    }
    HWND parent = GetParent(control);
    return FindDialogInfo(parent) != nullptr ? parent : nullptr;
}

}  // namespace winapi
