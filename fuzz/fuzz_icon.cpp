// Icon images (DIB of any depth, PNG) and icon or cursor directories, as resources hold
// them. The first byte chooses what the rest is:
//   bits 0-1  0 an icon image, 1 a cursor image (a hot spot, then the image), 2 a group
//   bit 2     for a group: a cursor group rather than an icon group
//   bits 3-4  the size asked for: the image's own, 16, 48 or 256 pixels
// An image must be refused with ERROR_INVALID_DATA, or become an icon of the size its
// header gives (or the size asked for); a directory must be refused, or list exactly the
// entries stored, and the image chosen from it must be one of the closest in size.
#include "fuzz_check.h"

#include "gdi/dpi.h"
#include "res/icon_dir.h"
#include "res/png_reader.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void CheckImage(const std::uint8_t* data, std::size_t size, bool icon, int asked) {
    // The API takes a writable pointer; the copy keeps the fuzzer's input untouched and
    // exactly sized, so any read past the end is caught.
    std::vector<BYTE> bytes(data, data + size);
    SetLastError(0);
    const HICON made = CreateIconFromResourceEx(size ? bytes.data() : nullptr, static_cast<DWORD>(size),
                                                icon ? TRUE : FALSE, 0x00030000, asked, asked, LR_DEFAULTCOLOR);
    if (made == nullptr) {
        const DWORD error = GetLastError();
        FUZZ_CHECK(error == ERROR_INVALID_DATA || (size == 0 && error == ERROR_INVALID_PARAMETER));
        return;
    }
    // The image's own size, from whichever header it has.
    const std::uint8_t* image = icon ? data : data + 4;
    const std::size_t imageSize = icon ? size : size - 4;
    long width = 0, height = 0;
    if (winapi::IsPng(image, imageSize)) {
        FUZZ_CHECK(imageSize >= 24);
        width = static_cast<long>(Be32(image + 16));
        height = static_cast<long>(Be32(image + 20));
        FUZZ_CHECK(width >= 1 && width <= 4096 && height >= 1 && height <= 4096);
    } else {
        FUZZ_CHECK(imageSize >= 40);
        width = static_cast<std::int32_t>(Le32(image + 4));
        height = static_cast<std::int32_t>(Le32(image + 8)) / 2;
        const std::uint32_t bpp = Le16(image + 14);
        FUZZ_CHECK(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32);
        FUZZ_CHECK(width >= 1 && width <= 1024 && height >= 1 && height <= 1024);
    }
    if (asked != 0) {
        width = height = asked;
    }

    ICONINFO info{};
    FUZZ_CHECK(GetIconInfo(made, &info));
    FUZZ_CHECK((info.fIcon != FALSE) == icon);
    BITMAP colour{}, mask{};
    FUZZ_CHECK(GetObjectW(info.hbmColor, sizeof colour, &colour) == sizeof colour);
    FUZZ_CHECK(GetObjectW(info.hbmMask, sizeof mask, &mask) == sizeof mask);
    FUZZ_CHECK(colour.bmWidth == width && colour.bmHeight == height);
    FUZZ_CHECK(mask.bmWidth == width && mask.bmHeight == height);
    FUZZ_CHECK(DeleteObject(info.hbmColor) && DeleteObject(info.hbmMask));
    FUZZ_CHECK(DestroyIcon(made));
}

long Distance(const winapi::res::IconGroupEntry& e, int cx, int cy) {
    return std::labs(static_cast<long>(e.width) - cx) + std::labs(static_cast<long>(e.height) - cy);
}

void CheckGroup(const std::uint8_t* data, std::size_t size, bool icon) {
    using winapi::res::Bytes;
    const auto group = winapi::res::ParseIconGroup(Bytes(reinterpret_cast<const std::byte*>(data), size), icon);
    if (!group) {
        FUZZ_CHECK(!group.error().what.empty() && group.error().offset <= size);
        return;
    }
    const auto& entries = group.value();
    FUZZ_CHECK(size >= 6 && Le16(data) == 0 && Le16(data + 2) == (icon ? 1u : 2u));
    const std::size_t count = Le16(data + 4);
    FUZZ_CHECK(count >= 1 && entries.size() == count && size >= 6 + 14 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* raw = data + 6 + 14 * i;
        const auto& e = entries[i];
        if (icon) {
            FUZZ_CHECK(e.width == (raw[0] ? raw[0] : 256) && e.height == (raw[1] ? raw[1] : 256));
            FUZZ_CHECK(e.colourCount == raw[2]);
        } else {
            FUZZ_CHECK(e.width == static_cast<int>(Le16(raw)) && e.height == static_cast<int>(Le16(raw + 2) / 2));
        }
        FUZZ_CHECK(e.planes == Le16(raw + 4) && e.bitCount == Le16(raw + 6) && e.bytesInRes == Le32(raw + 8) &&
                   e.id == Le16(raw + 12));
        FUZZ_CHECK(e.Depth() >= 1);
    }
    static constexpr int kSizes[] = {0, 1, 16, 32, 48, 256, 65535};
    static constexpr int kDepths[] = {1, 4, 8, 32};
    for (const int cx : kSizes) {
        for (const int depth : kDepths) {
            const auto chosen = winapi::res::ChooseIconImage(entries, cx, cx, depth);
            FUZZ_CHECK(chosen.has_value() && *chosen < entries.size());
            for (const auto& e : entries) {
                FUZZ_CHECK(Distance(entries[*chosen], cx, cx) <= Distance(e, cx, cx));
            }
        }
        // The API reads the directory by its count alone; here the count is known to fit.
        std::vector<BYTE> bytes(data, data + size);
        const int id = LookupIconIdFromDirectoryEx(bytes.data(), icon ? TRUE : FALSE, cx, cx, LR_DEFAULTCOLOR);
        const auto chosen = winapi::res::ChooseIconImage(entries, cx ? cx : winapi::DefaultIconSize(),
                                                         cx ? cx : winapi::DefaultIconSize(), 32);
        FUZZ_CHECK(id == entries[*chosen].id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    static constexpr int kAsked[] = {0, 16, 48, 256};
    const int asked = kAsked[(mode >> 3) & 3];
    switch (mode & 3) {
    case 0: CheckImage(data + 1, size - 1, true, asked); break;
    case 1: CheckImage(data + 1, size - 1, false, asked); break;
    case 2: CheckGroup(data + 1, size - 1, (mode & 4) == 0); break;
    default: break;
    }
    return 0;
}
