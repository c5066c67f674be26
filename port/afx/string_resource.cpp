// CString::LoadString, apart from the rest of CString because it needs the program's
// string table (LoadStringW), which plain string users such as touch/ do not link.
#include "cstring.h"

BOOL CString::LoadString(UINT id) {
    // With a zero-sized buffer LoadStringW hands back a read-only pointer to the text in
    // the resource itself and its length, so any length is loaded without guessing.
    const WCHAR* text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) {
        // As in MFC, a missing string leaves this one as it was.
        return FALSE;
    }
    m_text.assign(text, static_cast<std::size_t>(length));
    return TRUE;
}
