#include "ccmdtarget.h"

namespace afx_detail {

const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, WPARAM wParam) noexcept {
    const UINT code = HIWORD(wParam);
    const UINT id = LOWORD(wParam);
    for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfnThunk != nullptr; ++entry) {
            if (entry->nMessage != message) {
                continue;
            }
            if (message != WM_COMMAND) {
                return entry;
            }
            if (entry->nCode == code && id >= entry->nID && id <= entry->nLastID) {
                return entry;
            }
        }
    }
    return nullptr;
}

}  // namespace afx_detail

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* entry = afx_detail::FindMessageEntry(GetMessageMap(), message, wParam);
    if (entry == nullptr) {
        return FALSE;
    }
    const LRESULT result = entry->pfnThunk(*this, wParam, lParam);
    if (pResult != nullptr) {
        *pResult = result;
    }
    return TRUE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) { return DispatchToMap(WM_COMMAND, MAKEWPARAM(nID, nCode), 0, nullptr); }
