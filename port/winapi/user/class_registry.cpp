// Window classes: RegisterClass(Ex)W, UnregisterClassW, GetClassInfo(Ex)W, class longs.
//
// There is one module in the process, so instance handles only tell classes apart
// when two are registered under the same name with different instances; a lookup
// prefers the class of the given instance and otherwise takes any class of that name,
// as Windows does for global classes.
#include "user/class_registry.h"
#include "user/dialog/info.h"
#include "user/internal.h"

#include <algorithm>

namespace winapi {
namespace {

// FindClass hands out shared_ptr copies, so a class erased from this vector stays alive for as
// long as any copy does.
std::vector<std::shared_ptr<WindowClass>>& Classes() {
    static std::vector<std::shared_ptr<WindowClass>> classes;
    // The dialog class and the standard controls exist from the first use of the
    // registry on, as they do from process start on Windows, so that a "Button" can be
    // created before any dialog and with or without a driver. The flag is set first:
    // registering them comes back here.
    static bool systemClasses = false;
    if (!systemClasses) {
        systemClasses = true;
        RegisterDialogClasses();
    }
    return classes;
}

// Classes registered by name get atoms starting at 0xC000, rising by one for each registration.
ATOM g_nextAtom = 0xC000;

char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Walks b up to its terminator. Example: "button" matches "BUTTON", while "Butt" fails the final
// length test because 4 is not 6.
bool SameName(const std::u16string& a, LPCWSTR b) {
    std::size_t i = 0;
    for (; b[i] != 0; ++i) {
        if (i >= a.size() || Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return i == a.size();
}

// "#32770" names the atom 32770, as in Win32.
bool AtomFromName(LPCWSTR name, ATOM& atom) {
    // A lone "#" and any non-digit are refused. The check after each digit keeps v from
    // overflowing and refuses values such as "#65536".
    if (name[0] != u'#' || name[1] == 0) {
        return false;
    }
    unsigned long v = 0;
    for (LPCWSTR p = name + 1; *p != 0; ++p) {
        if (*p < u'0' || *p > u'9') {
            return false;
        }
        v = v * 10 + static_cast<unsigned long>(*p - u'0');
        if (v > 0xFFFF) {
            return false;
        }
    }
    atom = static_cast<ATOM>(v);
    return true;
}

// A class can be named three ways: an integer atom compared with its atom, "#n" for a class
// registered by atom only, or a name compared without regard to ASCII case. For a named class, "#"
// plus its atom is compared as plain text against the name.
bool Matches(const WindowClass& cls, LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        return cls.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    }
    ATOM atom = 0;
    if (cls.name.empty() && AtomFromName(name, atom)) {
        return cls.atom == atom;
    }
    return SameName(cls.name, name);
}

ATOM Register(const WNDCLASSEXW& wc) {
    // Refuses a null name or procedure, negative extra sizes, and more than 40000 extra bytes. An
    // empty string name is refused just below.
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!IS_INTRESOURCE(wc.lpszClassName) && wc.lpszClassName[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A name conflicts with a class of the same instance, and with any system or CS_GLOBALCLASS
    // class whatever its instance. Otherwise the same name may be registered under another
    // instance, and FindClass then tells the two apart.
    for (const auto& c : Classes()) {
        if (Matches(*c, wc.lpszClassName) &&
            (c->instance == wc.hInstance || c->system || (c->style & CS_GLOBALCLASS) != 0)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto cls = std::make_shared<WindowClass>();
    // An integer name becomes the atom itself and the class keeps no name. A string name is stored
    // and given the next atom.
    if (IS_INTRESOURCE(wc.lpszClassName)) {
        cls->atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wc.lpszClassName));
    } else {
        cls->name = FromWide(wc.lpszClassName);
        cls->atom = g_nextAtom++;
    }
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->cbClsExtra = wc.cbClsExtra;
    cls->cbWndExtra = wc.cbWndExtra;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->iconSmall = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    // Only a string menu name is kept; an integer one leaves menuName empty.
    if (wc.lpszMenuName != nullptr && !IS_INTRESOURCE(wc.lpszMenuName)) {
        cls->menuName = FromWide(wc.lpszMenuName);
    }
    // The class extra bytes, cbClsExtra of them, start zeroed. GetClassLongPtrW and
    // SetClassLongPtrW reach them by byte offset.
    cls->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
    Classes().push_back(cls);
    return cls->atom;
}

}  // namespace

// Example: with "Edit" registered for instances A and B, a lookup with B returns B's class. A
// lookup with C returns A's class, the first one registered.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance) {
    if (name == nullptr) {
        return nullptr;
    }
    std::shared_ptr<WindowClass> any;
    for (const auto& c : Classes()) {
        if (!Matches(*c, name)) {
            continue;
        }
        if (c->instance == instance) {
            return c;
        }
        if (!any) {
            any = c;
        }
    }
    return any;
}

// A second call for the same name returns the first atom. The copy is marked CS_GLOBALCLASS, and
// back() is the class just added, because push_back is the last change Register makes.
ATOM RegisterSystemClass(const WNDCLASSEXW& wc) {
    for (const auto& c : Classes()) {
        if (c->system && Matches(*c, wc.lpszClassName)) {
            return c->atom;
        }
    }
    WNDCLASSEXW copy = wc;
    copy.style |= CS_GLOBALCLASS;
    const ATOM atom = Register(copy);
    if (atom != 0) {
        Classes().back()->system = true;
    }
    return atom;
}

// The count never goes below zero, and UnregisterClassW refuses while it is above zero.
void ReleaseClassWindow(WindowClass& cls) {
    if (cls.windows > 0) {
        --cls.windows;
    }
}

}  // namespace winapi

using namespace winapi;

ATOM WINAPI RegisterClassExW(CONST WNDCLASSEXW* lpwcx) {
    // cbSize must be exactly the size of WNDCLASSEXW.
    if (lpwcx == nullptr || lpwcx->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*lpwcx);
}

ATOM WINAPI RegisterClassW(CONST WNDCLASSW* lpWndClass) {
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // wc is zero-initialised, so a class registered this way has a null small icon.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = lpWndClass->style;
    wc.lpfnWndProc = lpWndClass->lpfnWndProc;
    wc.cbClsExtra = lpWndClass->cbClsExtra;
    wc.cbWndExtra = lpWndClass->cbWndExtra;
    wc.hInstance = lpWndClass->hInstance;
    wc.hIcon = lpWndClass->hIcon;
    wc.hCursor = lpWndClass->hCursor;
    wc.hbrBackground = lpWndClass->hbrBackground;
    wc.lpszMenuName = lpWndClass->lpszMenuName;
    wc.lpszClassName = lpWndClass->lpszClassName;
    return Register(wc);
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        // System classes are never removed, and only the first class that passes both tests is
        // acted on.
        if (!Matches(**it, lpClassName) || (*it)->system) {
            continue;
        }
        // A class of another instance is removed only when it is global or the caller passes no
        // instance.
        if ((*it)->instance != hInstance && ((*it)->style & CS_GLOBALCLASS) == 0 && hInstance != nullptr) {
            continue;
        }
        if ((*it)->windows > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
    if (lpwcx == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto cls = FindClass(lpszClass, hInstance);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    lpwcx->style = cls->style;
    lpwcx->lpfnWndProc = cls->proc;
    lpwcx->cbClsExtra = cls->cbClsExtra;
    lpwcx->cbWndExtra = cls->cbWndExtra;
    lpwcx->hInstance = cls->instance;
    lpwcx->hIcon = cls->icon;
    lpwcx->hIconSm = cls->iconSmall;
    lpwcx->hCursor = cls->cursor;
    lpwcx->hbrBackground = cls->background;
    // Both strings point into the class object's own storage rather than a copy. For a class
    // registered by atom, the caller's own argument is handed back.
    lpwcx->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    lpwcx->lpszClassName = cls->name.empty() ? lpszClass : cls->name.c_str();
    // Like Windows, the result is the class atom, returned through BOOL.
    return cls->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Goes through the Ex form, then copies every field except the small icon, which WNDCLASSW
    // lacks.
    BOOL ok = GetClassInfoExW(hInstance, lpClassName, &wc);
    if (!ok) {
        return FALSE;
    }
    lpWndClass->style = wc.style;
    lpWndClass->lpfnWndProc = wc.lpfnWndProc;
    lpWndClass->cbClsExtra = wc.cbClsExtra;
    lpWndClass->cbWndExtra = wc.cbWndExtra;
    lpWndClass->hInstance = wc.hInstance;
    lpWndClass->hIcon = wc.hIcon;
    lpWndClass->hCursor = wc.hCursor;
    lpWndClass->hbrBackground = wc.hbrBackground;
    lpWndClass->lpszMenuName = wc.lpszMenuName;
    lpWndClass->lpszClassName = wc.lpszClassName;
    return ok;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    if (lpClassName == nullptr || nMaxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A class without a name reports "#" followed by its atom.
    std::u16string name = w->cls->name;
    if (name.empty()) {
        // A class registered by atom only: its name is "#number".
        const std::string digits = "#" + std::to_string(w->cls->atom);
        name.assign(digits.begin(), digits.end());
    }
    // Example: "Button" with nMaxCount 4 copies "But" and returns 3; the count leaves out the
    // terminator.
    const int n = std::min(static_cast<int>(name.size()), nMaxCount - 1);
    std::copy_n(name.begin(), n, lpClassName);
    lpClassName[n] = 0;
    return n;
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    WindowClass& c = *w->cls;
    // The GCL and GCLP indices are negative in Win32, so any index that is not negative is taken
    // below as a byte offset into the class extra bytes.
    switch (nIndex) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.cbClsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default: break;
    }
    // Example on 64-bit with 16 extra bytes: index 8 reads bytes 8 to 15, while index 12 would
    // need 20 bytes and fails with ERROR_INVALID_INDEX.
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) + sizeof(ULONG_PTR) <= c.extra.size()) {
        ULONG_PTR v = 0;
        std::copy_n(c.extra.data() + nIndex, sizeof(v), reinterpret_cast<std::uint8_t*>(&v));
        return v;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

ULONG_PTR WINAPI SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    WindowClass& c = *w->cls;
    // The old value is read before anything changes, so every case returns what was there. For an
    // out-of-range offset, this read also sets ERROR_INVALID_INDEX before the one below does.
    const ULONG_PTR old = GetClassLongPtrW(hWnd, nIndex);
    // The module handle, the extra sizes and the atom are not in this switch. Their negative
    // indices fail the offset test and return 0.
    switch (nIndex) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(dwNewLong); return old;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(dwNewLong); return old;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(dwNewLong); return old;
    case GCLP_HICONSM: c.iconSmall = reinterpret_cast<HICON>(dwNewLong); return old;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(dwNewLong); return old;
    case GCL_STYLE: c.style = static_cast<UINT>(dwNewLong); return old;
    default: break;
    }
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) <= c.extra.size()) {
        std::copy_n(reinterpret_cast<const std::uint8_t*>(&dwNewLong), sizeof(dwNewLong), c.extra.data() + nIndex);
        return old;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}
