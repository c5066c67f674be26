// Conveniences on dialog controls by ID that the window functions do not provide:
// numbers as control text and button check states.
#include <windows.h>

#include <string>

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
    const std::string digits = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
    if (lpTranslated != nullptr) {
        *lpTranslated = FALSE;
    }
    WCHAR buffer[64] = {};
    const UINT length = GetDlgItemTextW(hDlg, nIDDlgItem, buffer, 64);
    std::size_t i = 0;
    while (i < length && (buffer[i] == u' ' || buffer[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (bSigned && i < length && buffer[i] == u'-') {
        negative = true;
        ++i;
    }
    // The value must fit: an unsigned one in 32 bits, a signed one in INT range.
    const unsigned long long limit = bSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
    unsigned long long value = 0;
    std::size_t digits = 0;
    while (i < length && buffer[i] >= u'0' && buffer[i] <= u'9') {
        value = value * 10 + static_cast<unsigned>(buffer[i] - u'0');
        if (value > limit) {
            return 0;
        }
        ++i;
        ++digits;
    }
    // Translation stops at the first character that is no digit, as documented.
    if (digits == 0) {
        return 0;
    }
    if (lpTranslated != nullptr) {
        *lpTranslated = TRUE;
    }
    const long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    return static_cast<UINT>(signedValue);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND button = GetDlgItem(hDlg, nIDButton);
    if (button == nullptr) {
        return FALSE;
    }
    SendMessageW(button, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND button = GetDlgItem(hDlg, nIDButton);
    if (button == nullptr) {
        return 0;
    }
    return static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0));
}
