// LookupIconIdFromDirectory(Ex): the image of an icon or cursor directory that suits a
// size, which is the system's icon size unless the caller names one.
#include <windows.h>

#include "gdi/dpi.h"
#include "res/icon_dir.h"

int WINAPI LookupIconIdFromDirectoryEx(BYTE* presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT Flags) {
    using namespace winapi::res;
    if (presbits == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The API takes no length: like the system, trust the count in the header and read
    // that many entries.
    const WORD count = static_cast<WORD>(presbits[4] | (presbits[5] << 8));
    std::size_t size = kIconDirHeader + kIconDirEntry * count;
    auto group = ParseIconGroup(Bytes(reinterpret_cast<const std::byte*>(presbits), size), fIcon != FALSE);
    if (!group) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    int size0 = winapi::DefaultIconSize();
    int cx = cxDesired != 0 ? cxDesired : size0;
    int cy = cyDesired != 0 ? cyDesired : size0;
    int depth = (Flags & LR_MONOCHROME) ? 1 : 32;
    auto chosen = ChooseIconImage(group.value(), cx, cy, depth);
    return chosen ? group.value()[*chosen].id : 0;
}

int WINAPI LookupIconIdFromDirectory(BYTE* presbits, BOOL fIcon) {
    return LookupIconIdFromDirectoryEx(presbits, fIcon, 0, 0, LR_DEFAULTCOLOR);
}
