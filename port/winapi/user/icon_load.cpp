// LoadIconW and LoadImageW for the icons and cursors of the program's module: pick
// the group's best image for the size, then let CreateIconFromResourceEx build it.
#include <windows.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "gdi/dpi.h"
#include "res/icon_dir.h"
#include "res/module_resources.h"

namespace {

using winapi::res::ResourceEntry;

// The version of the icon resource format that CreateIconFromResourceEx expects.
constexpr DWORD kIconFormatVersion = 0x00030000;

// Shared icons (LoadIconW, LR_SHARED) are made once per name and size and live as
// long as the program, as the system's shared icons do; callers never destroy them.
struct SharedIcons {
    unsigned generation = 0;  // of the module's resources the icons were made from
    std::map<std::tuple<std::u16string, int, int, UINT>, HICON> icons;
};

SharedIcons& Shared() {
    static SharedIcons shared;
    return shared;
}

std::u16string Key(LPCWSTR name, bool icon) {
    std::u16string key = icon ? u"I:" : u"C:";
    if (IS_INTRESOURCE(name)) {
        std::string n = std::to_string(reinterpret_cast<ULONG_PTR>(name));
        key.append(n.begin(), n.end());
    } else {
        key.push_back(u'$');
        for (LPCWSTR p = name; *p; ++p) {
            key.push_back(*p >= u'a' && *p <= u'z' ? static_cast<char16_t>(*p - 32) : *p);
        }
    }
    return key;
}

HICON CreateFromGroup(LPCWSTR name, bool icon, int cx, int cy, UINT flags) {
    const ResourceEntry* group =
        winapi::res::Find(icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (group == nullptr) {
        return nullptr;
    }
    auto entries = winapi::res::ParseIconGroup(group->data, icon);
    if (!entries) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const int defaultSize = winapi::DefaultIconSize();
    const bool actualSize = (cx == 0 || cy == 0) && !(flags & LR_DEFAULTSIZE);
    const int wantX = cx != 0 ? cx : defaultSize;
    const int wantY = cy != 0 ? cy : defaultSize;
    auto chosen = winapi::res::ChooseIconImage(entries.value(), wantX, wantY, (flags & LR_MONOCHROME) ? 1 : 32);
    if (!chosen) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const auto& pick = entries.value()[*chosen];
    // The image in the group's own language, else any.
    const ResourceEntry* image =
        winapi::res::Find(icon ? RT_ICON : RT_CURSOR, MAKEINTRESOURCEW(pick.id), group->language);
    if (image == nullptr) {
        image = winapi::res::Find(icon ? RT_ICON : RT_CURSOR, MAKEINTRESOURCEW(pick.id), 0);
    }
    if (image == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const int outX = actualSize ? pick.width : wantX;
    const int outY = actualSize ? pick.height : wantY;
    return CreateIconFromResourceEx(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(image->data.data())),
                                    static_cast<DWORD>(image->data.size()), icon ? TRUE : FALSE, kIconFormatVersion,
                                    outX, outY, flags & LR_MONOCHROME);
}

HICON LoadShared(LPCWSTR name, bool icon, int cx, int cy, UINT flags) {
    auto& shared = Shared();
    if (shared.generation != winapi::res::ModuleGeneration()) {
        // Registered anew (tests do): the old icons stay valid but are no longer shared.
        shared.icons.clear();
        shared.generation = winapi::res::ModuleGeneration();
    }
    auto key = std::make_tuple(Key(name, icon), cx, cy, flags & (LR_MONOCHROME | LR_DEFAULTSIZE));
    if (auto it = shared.icons.find(key); it != shared.icons.end()) {
        return it->second;
    }
    HICON h = CreateFromGroup(name, icon, cx, cy, flags);
    if (h != nullptr) {
        shared.icons.emplace(std::move(key), h);
    }
    return h;
}

// The system's own icons are not drawn here: the application icon stands in for
// IDI_APPLICATION and IDI_WINLOGO (the program's first icon group, as a window
// without an icon of its own shows), the others do not exist.
LPCWSTR SystemIconName(LPCWSTR name) {
    if (name != IDI_APPLICATION && name != IDI_WINLOGO) {
        return nullptr;
    }
    for (const auto& e : winapi::res::ModuleEntries()) {
        if (e.type.isOrdinal && e.type.ordinal == 14 && e.name.isOrdinal) {
            return MAKEINTRESOURCEW(e.name.ordinal);
        }
    }
    return nullptr;
}

}  // namespace

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (lpIconName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hInstance == nullptr) {
        lpIconName = SystemIconName(lpIconName);
        if (lpIconName == nullptr) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
    } else if (!winapi::IsProgramModule(hInstance)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const int size = winapi::DefaultIconSize();
    return LoadShared(lpIconName, true, size, size, LR_DEFAULTCOLOR);
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    if (name == nullptr || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if ((type != IMAGE_ICON && type != IMAGE_CURSOR) || (fuLoad & LR_LOADFROMFILE)) {
        // Bitmaps and files are not among this program's resources.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const bool icon = type == IMAGE_ICON;
    if (hInst == nullptr) {
        name = icon ? SystemIconName(name) : nullptr;
        if (name == nullptr) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
    } else if (!winapi::IsProgramModule(hInst)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (fuLoad & LR_SHARED) {
        return LoadShared(name, icon, cx, cy, fuLoad);
    }
    return CreateFromGroup(name, icon, cx, cy, fuLoad);
}
