// The dialog-init data of a template: resource type 240 with the template's ID, a list of
// entries (control ID: 16 bits, message: 16 bits, length: 32 bits, then that many bytes)
// ended by a 16-bit zero. The entries need not be aligned.
//
// The data comes from a file: an entry is sent to its control only if it is one of the
// few the framework defines (the link control's settings, a string for a list box or a
// combo box that ends inside its entry). Anything else would hand a control a message of
// the file's choosing with a pointer into the resource, so the whole block is refused
// before any of it is sent.
#include "afx_state.h"
#include "cdialog.h"
#include "cwinapp.h"
#include "mfclink.h"

#include "neutral/dlginit.h"

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

// The codes resource compilers write for list and combo box strings: the messages'
// numbers in 16-bit Windows, which are not those of the 32-bit API.
constexpr WORD kResListAddString = 0x0401;
constexpr WORD kResComboAddString = 0x0403;

// The string an entry adds: its bytes up to the first zero, which must lie inside the
// entry. Only ASCII is taken, since the data does not say which code page the rest is in.
bool EntryString(neutral::Bytes data, std::basic_string<WCHAR>& out) {
    out.clear();
    for (const std::byte b : data) {
        const auto c = std::to_integer<unsigned>(b);
        if (c == 0) {
            return true;
        }
        if (c >= 0x80) {
            return false;
        }
        out += static_cast<WCHAR>(c);
    }
    return false;
}

void ReportRefused(UINT nIDTemplate, const std::string& why) {
    char what[320];
    std::snprintf(what, sizeof what, "dialog-init data of dialog %u is refused: %s", nIDTemplate, why.c_str());
    afx_detail::AfxReport(what);
}

}  // namespace

BOOL CDialog::ExecuteDlgInit(UINT nIDTemplate) {
    const HINSTANCE hInstance = AfxGetResourceHandle();
    const HRSRC hResource = ::FindResourceW(hInstance, MAKEINTRESOURCEW(nIDTemplate), MAKEINTRESOURCEW(240));
    if (hResource == nullptr) {
        return TRUE;  // no init data: nothing to do
    }
    const HGLOBAL hData = ::LoadResource(hInstance, hResource);
    const auto* data = hData != nullptr ? static_cast<const std::byte*>(::LockResource(hData)) : nullptr;
    const DWORD size = ::SizeofResource(hInstance, hResource);
    if (data == nullptr) {
        afx_detail::AfxReport("dialog-init data: cannot be loaded");
        return FALSE;
    }

    const auto parsed = neutral::ParseDlgInit(std::span(data, size));
    if (!parsed) {
        ReportRefused(nIDTemplate, parsed.error().Describe());
        return FALSE;
    }
    // Every entry is checked before any is sent; the strings are decoded once, here.
    std::vector<std::basic_string<WCHAR>> strings(parsed->size());
    for (std::size_t i = 0; i < parsed->size(); ++i) {
        const neutral::DlgInitEntry& entry = (*parsed)[i];
        const bool known = entry.message == AFX_WM_MFCLINK_INIT ||
                           ((entry.message == kResListAddString || entry.message == kResComboAddString) &&
                            EntryString(entry.data, strings[i]));
        if (!known) {
            char why[128];
            std::snprintf(why, sizeof why,
                          "the entry for control %u (message 0x%04X, %zu bytes) is not one it may hold",
                          entry.controlId, entry.message, entry.data.size());
            ReportRefused(nIDTemplate, why);
            return FALSE;
        }
    }
    for (std::size_t i = 0; i < parsed->size(); ++i) {
        const neutral::DlgInitEntry& entry = (*parsed)[i];
        const int id = static_cast<short>(entry.controlId);
        if (entry.message == AFX_WM_MFCLINK_INIT) {
            ::SendDlgItemMessageW(m_hWnd, id, AFX_WM_MFCLINK_INIT, static_cast<WPARAM>(entry.data.size()),
                                  reinterpret_cast<LPARAM>(entry.data.data()));
            continue;
        }
        ::SendDlgItemMessageW(m_hWnd, id, entry.message == kResListAddString ? LB_ADDSTRING : CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(strings[i].c_str()));
    }
    return TRUE;
}
