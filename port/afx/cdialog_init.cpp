// The dialog-init data of a template: resource type 240 with the template's ID, a list of
// entries (control ID: 16 bits, message: 16 bits, length: 32 bits, then that many bytes)
// ended by a 16-bit zero. The entries need not be aligned.
#include "afx_state.h"
#include "cdialog.h"
#include "cwinapp.h"

#include <cstdio>
#include <cstring>

namespace {

template <typename T>
T ReadUnaligned(const BYTE* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

BOOL CDialog::ExecuteDlgInit(UINT nIDTemplate) {
    const HINSTANCE hInstance = AfxGetResourceHandle();
    const HRSRC hResource = ::FindResourceW(hInstance, MAKEINTRESOURCEW(nIDTemplate), MAKEINTRESOURCEW(240));
    if (hResource == nullptr) {
        return TRUE;  // no init data: nothing to do
    }
    const HGLOBAL hData = ::LoadResource(hInstance, hResource);
    const auto* data = hData != nullptr ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    const DWORD size = ::SizeofResource(hInstance, hResource);
    if (data == nullptr) {
        afx_detail::AfxReport("dialog-init data: cannot be loaded");
        return FALSE;
    }

    DWORD offset = 0;
    for (;;) {
        if (size - offset < sizeof(WORD)) {
            // A list without its end marker is taken as ending here.
            return TRUE;
        }
        const WORD controlId = ReadUnaligned<WORD>(data + offset);
        if (controlId == 0) {
            return TRUE;
        }
        if (size - offset < 8) {
            break;
        }
        const WORD message = ReadUnaligned<WORD>(data + offset + 2);
        const DWORD length = ReadUnaligned<DWORD>(data + offset + 4);
        offset += 8;
        if (length > size - offset) {
            break;
        }
        ::SendDlgItemMessageW(m_hWnd, static_cast<short>(controlId), message, static_cast<WPARAM>(length),
                              reinterpret_cast<LPARAM>(data + offset));
        offset += length;
    }
    char what[96];
    std::snprintf(what, sizeof what, "dialog-init data of dialog %u is truncated", nIDTemplate);
    afx_detail::AfxReport(what);
    return FALSE;
}
