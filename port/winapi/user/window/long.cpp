// Window longs, window text and properties.
#include "user/internal.h"

#include <algorithm>
#include <cstring>

namespace winapi {
namespace {

// Copies sizeof(T) bytes at byte offset index out of the window's extra bytes, and the whole span
// must lie inside them. With 8 extra bytes, a 4-byte read at index 4 succeeds and one at index 5
// fails. memcpy lets the offset be unaligned, and on failure out is left untouched.
template <typename T>
bool ReadExtra(const Window& w, int index, T& out) {
    // Negative indexes are rejected before the cast, so the cast cannot turn one into a large
    // offset that passes the size test.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(T) > w.extra.size()) {
        return false;
    }
    std::memcpy(&out, w.extra.data() + index, sizeof(T));
    return true;
}

// The mirror of ReadExtra with the same bounds rule. When it returns false the extra bytes are
// unchanged.
template <typename T>
bool WriteExtra(Window& w, int index, T value) {
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(T) > w.extra.size()) {
        return false;
    }
    std::memcpy(w.extra.data() + index, &value, sizeof(T));
    return true;
}

// Maps the special indexes to Window fields. known comes back false for any other index, and
// callers then treat that index as an offset into the extra bytes.
LONG_PTR GetSpecial(Window& w, int index, bool& known) {
    known = true;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w.instance);
    case GWLP_HWNDPARENT: {
        // A child reports its parent, and a window without a parent reports its owner. The result
        // is null when neither exists.
        Window* p = w.parent != nullptr ? w.parent : w.owner;
        return reinterpret_cast<LONG_PTR>(p != nullptr ? p->handle : nullptr);
    }
    case GWLP_ID: return w.id;
    // Going through LONG sign-extends into LONG_PTR, so a style with its top bit set reads back as
    // the same negative number from both the long and the long-pointer form.
    case GWL_STYLE: return static_cast<LONG>(w.style);
    case GWL_EXSTYLE: return static_cast<LONG>(w.exStyle);
    case GWLP_USERDATA: return w.userData;
    default: known = false; return 0;
    }
}

// The old value is read through GetSpecial before anything changes, so it can be returned and
// passed to WM_STYLECHANGING as styleOld. An index that is not special returns 0 with known false
// and writes nothing.
LONG_PTR SetSpecial(Window& w, int index, LONG_PTR value, bool& known) {
    bool dummy = false;
    const LONG_PTR old = GetSpecial(w, index, dummy);
    known = true;
    switch (index) {
    case GWLP_WNDPROC: w.proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w.instance = reinterpret_cast<HINSTANCE>(value); break;
    // Only a window without a parent takes a new owner, and the top-level ancestor of the named
    // window is stored. A handle that names no window clears the owner. For a child nothing
    // changes, but the old parent is still returned.
    case GWLP_HWNDPARENT:
        if (w.parent == nullptr) {
            Window* o = FindWindowObject(reinterpret_cast<HWND>(value), false);
            w.owner = o != nullptr ? TopLevelOf(o) : nullptr;
        }
        break;
    case GWLP_ID: w.id = value; break;
    case GWLP_USERDATA: w.userData = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The index itself goes out as wParam, so the handler can tell a style change from an
        // extended-style change.
        const WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        // The handler may rewrite ss.styleNew, and that edited value is what gets stored.
        SendToWindow(&w, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
        // If the handler destroyed the window, nothing is stored and WM_STYLECHANGED is not sent.
        if (w.destroyed) {
            return old;
        }
        if (index == GWL_STYLE) {
            w.style = ss.styleNew;
        } else {
            w.exStyle = ss.styleNew;
        }
        SendToWindow(&w, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
        break;
    }
    default: known = false; return 0;
    }
    return old;
}

// The long and long-pointer forms differ only in the width of what they read and write
// in the extra bytes (the special indexes are the same values, cut to the width asked
// for), and in that the pointer form clears the last error when it succeeds.
enum class LastErrorOnSuccess { Keep, Clear };

// Tries the special indexes first, then the extra bytes at the width of Value. A failed read
// returns 0 with ERROR_INVALID_INDEX. Since 0 is also a valid stored value, only the last error
// tells the two apart.
template <typename Value>
Value GetLong(HWND hWnd, int index) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    bool known = false;
    const LONG_PTR v = GetSpecial(*w, index, known);
    if (known) {
        return static_cast<Value>(v);
    }
    Value out = 0;
    if (ReadExtra(*w, index, out)) {
        return out;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

template <typename Value>
Value SetLong(HWND hWnd, int index, Value value, LastErrorOnSuccess onSuccess) {
    // The reference is held for the whole call, so the Window that w points at stays allocated
    // even if a style-change handler destroys it.
    WindowRef ref = RefWindow(hWnd);
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    bool known = false;
    const LONG_PTR old = SetSpecial(*w, index, value, known);
    Value prev = static_cast<Value>(old);
    // For extra bytes, the previous value is read before the write so it can be returned. Both
    // steps use the same bounds test, so they succeed or fail together.
    if (known || (ReadExtra(*w, index, prev) && WriteExtra(*w, index, value))) {
        if (onSuccess == LastErrorOnSuccess::Clear) {
            SetLastError(ERROR_SUCCESS);
        }
        return prev;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

// Builds the property map key. An integer-resource name becomes "#" plus its decimal value, so
// 49152 gives "#49152". A string is upper-cased for ASCII letters only, so "MyProp" and "MYPROP"
// name the same property.
std::u16string PropKey(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        std::u16string key = u"#";
        for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name))) {
            key += static_cast<char16_t>(c);
        }
        return key;
    }
    std::u16string key(name);
    for (char16_t& c : key) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return key;
}

}  // namespace
}  // namespace winapi

using namespace winapi;

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) { return GetLong<LONG_PTR>(hWnd, nIndex); }

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return SetLong<LONG_PTR>(hWnd, nIndex, dwNewLong, LastErrorOnSuccess::Clear);
}

LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) { return GetLong<LONG>(hWnd, nIndex); }

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    return SetLong<LONG>(hWnd, nIndex, dwNewLong, LastErrorOnSuccess::Keep);
}

// The text changes only through WM_SETTEXT, so the window procedure decides. The result reports
// whether it returned nonzero.
BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    return SendToWindow(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

// The buffer is emptied before the handle is checked, so a failed call still leaves an empty
// string. The count returned is whatever WM_GETTEXT replies.
int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (lpString != nullptr && nMaxCount > 0) {
        lpString[0] = 0;
    }
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpString == nullptr || nMaxCount <= 0) {
        return 0;
    }
    return static_cast<int>(
        SendToWindow(w, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    return static_cast<int>(SendToWindow(w, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SetWindowTextW(item, lpString) : FALSE;
}

// Like GetWindowTextW, a missing control still leaves an empty string and returns 0.
UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    if (lpString != nullptr && cchMax > 0) {
        lpString[0] = 0;
    }
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? static_cast<UINT>(GetWindowTextW(item, lpString, cchMax)) : 0;
}

// Setting an existing key overwrites its value. A null name fails with ERROR_INVALID_PARAMETER.
BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (lpString == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w->props[PropKey(lpString)] = hData;
    return TRUE;
}

// A property never set and one set to null both return null.
HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpString == nullptr) {
        return nullptr;
    }
    auto it = w->props.find(PropKey(lpString));
    return it == w->props.end() ? nullptr : it->second;
}

// Returns the stored value and erases the entry. A second call for the same name returns null.
HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpString == nullptr) {
        return nullptr;
    }
    auto it = w->props.find(PropKey(lpString));
    if (it == w->props.end()) {
        return nullptr;
    }
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}
