// The GDI object table: every HGDIOBJ (and HICON) is an index into one table plus a
// generation count and the slot's kind, so that a stale handle, or a handle of the
// wrong kind, is detected and refused instead of being followed.
//
// Slots are reused through a free list and pens and brushes live inside the slot, so
// the brush-per-dot pattern of frame drawing costs no heap allocation.
//
// GDI is used from the user-interface thread only, as this program does; the table has
// no lock.
#pragma once

#include <windows.h>

#include "gdi/region.h"
#include "gdi/surface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

namespace winapi {

class FontInstance;

namespace gdi {

enum class Kind : std::uint8_t { Free, Pen, Brush, Font, Bitmap, Region, Dc, Icon };

struct PenData {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct BrushData {
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int sysColourIndex = -1;  // >= 0 for GetSysColorBrush brushes
};

struct BitmapData {
    std::shared_ptr<Surface> surface;
    int bitsPerPixel = 32;  // 1 (monochrome: pixels are black or white) or 32
    HDC selectedInto = nullptr;
};

struct RegionData {
    Rgn rgn;
};

struct FontData {
    LOGFONTW logFont{};
    std::shared_ptr<FontInstance> instance;  // resolved on first use
};

struct IconData {
    int width = 0;
    int height = 0;
    bool isIcon = true;
    POINT hotspot{0, 0};
    std::vector<std::uint32_t> premultiplied;  // a8r8g8b8, premultiplied alpha
};

// What SaveDC saves and RestoreDC brings back.
struct DcState {
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    // What the selected brush and pen are, copied when they are selected: a pen or a
    // brush never changes, and cannot be deleted while selected, so drawing reads them
    // here instead of looking the handles up for every shape.
    BrushData brushValue;
    PenData penValue;
    COLORREF bkColour = 0x00FFFFFF;
    COLORREF textColour = 0;
    COLORREF dcBrushColour = 0x00FFFFFF;
    COLORREF dcPenColour = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_TOP | TA_LEFT;
    POINT viewportOrg{0, 0};
    POINT penPos{0, 0};
    bool hasClip = false;
    Rgn clip;  // device coordinates, meaningful when hasClip
};

struct DcData {
    bool memory = true;
    bool monochrome = false;           // the selected bitmap is monochrome
    std::shared_ptr<Surface> surface;  // the selected bitmap's, or the window's
    POINT origin{0, 0};                // device (0,0) on the surface
    bool hasVisible = false;
    Rgn visible;  // surface coordinates, window DCs only
    DcState state;
    std::vector<DcState> saved;
    // The region drawing may touch, in surface coordinates; rebuilt when dirty.
    bool compositeDirty = true;
    Rgn composite;
    RECT compositeBox{0, 0, 0, 0};
    bool compositeIsBox = true;
};

using Payload = std::variant<std::monostate, PenData, BrushData, std::unique_ptr<FontData>, std::unique_ptr<BitmapData>,
                             std::unique_ptr<RegionData>, std::unique_ptr<DcData>, std::unique_ptr<IconData>>;

struct Object {
    Kind kind = Kind::Free;
    std::uint16_t generation = 1;
    bool stock = false;
    std::uint32_t selectCount = 0;  // DCs that hold it selected
    std::uint32_t nextFree = 0;     // while free: the next free slot's index + 1, or 0
    Payload payload;
};

// A handle is (generation << 20) | (index + 1): 12 bits of generation, so that a stale
// handle is refused until its slot has been reused 4096 times.
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = 0xFFF;
constexpr std::size_t kMaxObjects = kIndexMask - 1;

// Slots live in fixed blocks, so their addresses stay put while the table grows and
// finding one is a shift and a mask. The first block is part of the table itself: the
// objects a program keeps using (its DCs, and a frame's brushes, which reuse the slots
// freed last) sit there, and finding one of them follows no pointer at all; the other
// blocks' pointers sit in the table too, so that a lookup follows one pointer, not two.
constexpr std::uint32_t kBlockBits = 10;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
constexpr std::size_t kMaxBlocks = (kMaxObjects + kBlockSize - 1) / kBlockSize;

struct Table {
    std::array<Object, kBlockSize> first{};
    std::array<std::unique_ptr<Object[]>, kMaxBlocks> blocks{};  // [0] unused
    std::size_t size = 0;
    // The free slots, latest freed first, chained through their nextFree.
    std::uint32_t firstFree = 0;  // index + 1, or 0 for none

    Object& operator[](std::uint32_t index) noexcept {
        return index < kBlockSize ? first[index] : blocks[index >> kBlockBits][index & (kBlockSize - 1)];
    }
    void Grow() {
        if (size >= kBlockSize && size % kBlockSize == 0) {
            blocks[size / kBlockSize] = std::make_unique<Object[]>(kBlockSize);
        }
        ++size;
    }
};
extern Table g_table;

// What the calls a frame makes per dot use is inlined always.
#define MIREL_GDI_INLINE [[gnu::always_inline]] inline

// Allocates a slot; returns nullptr (and sets ERROR_NOT_ENOUGH_MEMORY) when full.
[[nodiscard]] HGDIOBJ Allocate(Kind kind, Payload payload);
// The same for a pen or a brush, without building a Payload on the way.
[[nodiscard]] HGDIOBJ Allocate(Kind kind, const BrushData& brush);
[[nodiscard]] HGDIOBJ Allocate(Kind kind, const PenData& pen);

// The live object behind `h` if it is of `kind` (Kind::Free accepts any live kind);
// otherwise nullptr. The pointer stays valid until the object is freed. Inlined always:
// every GDI call makes a few of these, and a frame makes a few calls per dot.
//
// A slot's generation is always in [1, 0xFFF], so comparing it with all the bits above
// the index also refuses a handle with bits set beyond the 32 a handle has; and index 0
// (a null handle) wraps around to an index beyond the table's size.
[[nodiscard]] MIREL_GDI_INLINE Object* Lookup(HGDIOBJ h, Kind kind) noexcept {
    const auto value = reinterpret_cast<std::uintptr_t>(h);
    const std::uint32_t index = (static_cast<std::uint32_t>(value) & kIndexMask) - 1;
    if (index >= g_table.size) {
        return nullptr;
    }
    Object& o = g_table[index];
    if (o.generation != (value >> kIndexBits)) {
        return nullptr;
    }
    if (kind == Kind::Free ? o.kind == Kind::Free : o.kind != kind) {
        return nullptr;
    }
    return &o;
}
// The slot's index of a handle that Lookup has accepted.
[[nodiscard]] MIREL_GDI_INLINE std::uint32_t IndexOf(HGDIOBJ h) noexcept {
    return (static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)) & kIndexMask) - 1;
}
// The handle of slot `index` at `generation`.
[[nodiscard]] MIREL_GDI_INLINE HGDIOBJ MakeHandle(std::uint32_t index, std::uint16_t generation) noexcept {
    const std::uint32_t value = (static_cast<std::uint32_t>(generation) << kIndexBits) | (index + 1);
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(value));
}
// The generation a slot takes when it is freed: a stale handle is refused until the
// slot has been reused 4095 times.
[[nodiscard]] MIREL_GDI_INLINE std::uint16_t NextGeneration(std::uint16_t generation) noexcept {
    return generation >= kGenerationMask ? std::uint16_t{1} : static_cast<std::uint16_t>(generation + 1);
}
// Frees a live pen or brush that is neither stock nor selected, as DeleteObject does
// for the brush of each dot of a frame: the slot keeps its plain value for the next pen
// or brush, and goes first in line for reuse.
MIREL_GDI_INLINE void FreePlainObject(Object& o, HGDIOBJ h) noexcept {
    o.kind = Kind::Free;
    o.generation = NextGeneration(o.generation);
    o.nextFree = g_table.firstFree;
    g_table.firstFree = IndexOf(h) + 1;
}
// A plain brush (no system colour), as CreateSolidBrush makes one per dot of a frame:
// in the slot freed last when that slot held a pen or a brush (a frame's brushes take
// turns in two slots), otherwise the general way.
[[nodiscard]] HGDIOBJ AllocateSolidBrushSlowly(UINT style, COLORREF colour);
[[nodiscard]] MIREL_GDI_INLINE HGDIOBJ AllocateSolidBrush(UINT style, COLORREF colour) {
    Table& t = g_table;
    const std::uint32_t free = t.firstFree;
    if (free != 0) {
        Object& o = t[free - 1];
        // A free slot is never stock and held by no DC (see FreeObject).
        if (BrushData* held = std::get_if<BrushData>(&o.payload)) {
            t.firstFree = o.nextFree;
            o.kind = Kind::Brush;
            // The style and the colour in one store, as SelectObject copies them in one
            // load: a load that takes its bytes from two stores cannot have them
            // forwarded and waits until those stores reach the cache (the earlier way,
            // a copy of a brush built on the stack, hit the same wall).
            static_assert(offsetof(BrushData, style) == 0 && offsetof(BrushData, colour) == 4);
            const std::uint64_t styleAndColour = style | (static_cast<std::uint64_t>(colour) << 32);
            std::memcpy(static_cast<void*>(held), &styleAndColour, sizeof styleAndColour);
            held->sysColourIndex = -1;
            return MakeHandle(free - 1, o.generation);
        }
    }
    return AllocateSolidBrushSlowly(style, colour);
}
// Frees the slot; the handle becomes stale.
void Free(HGDIOBJ h) noexcept;
// The same for the live object `o` that `h` names.
void FreeObject(Object& o, HGDIOBJ h) noexcept;
// Makes a live object permanent: never freed, not counted as live.
void MarkStock(HGDIOBJ h) noexcept;

template <typename T>
[[nodiscard]] MIREL_GDI_INLINE T* Get(HGDIOBJ h, Kind kind) noexcept {
    Object* o = Lookup(h, kind);
    if (!o) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, PenData> || std::is_same_v<T, BrushData>) {
        return std::get_if<T>(&o->payload);
    } else {
        auto* p = std::get_if<std::unique_ptr<T>>(&o->payload);
        return p ? p->get() : nullptr;
    }
}

[[nodiscard]] MIREL_GDI_INLINE DcData* GetDc(HDC hdc) noexcept { return Get<DcData>(hdc, Kind::Dc); }

// Stock objects, created on first use and never freed.
[[nodiscard]] HGDIOBJ Stock(int index) noexcept;
[[nodiscard]] HBITMAP StockBitmap() noexcept;  // the 1x1 monochrome default of memory DCs

// Rebuilds the DC's composite clip; see CompositeClip.
void RebuildCompositeClip(DcData& dc) noexcept;
// Hands the DC's composite clip back, rebuilding it first if needed.
MIREL_GDI_INLINE const Rgn& CompositeClip(DcData& dc) noexcept {
    if (dc.compositeDirty) {
        RebuildCompositeClip(dc);
    }
    return dc.composite;
}
// The DC whose dots go straight into the dot batch (see gdi/dot_batch.h), or none: it is
// forgotten whenever anything changes that its dots depend on (the clip, the pen, the
// origin, the bitmap) or the DC goes away.
// Its handle too, so that the calls of a frame find it without looking the handle up.
extern const DcData* g_dotOwner;
extern HDC g_dotOwnerHandle;
inline void ClearDotOwner() noexcept {
    g_dotOwner = nullptr;
    g_dotOwnerHandle = nullptr;
}
inline void ForgetDotOwner(const DcData& dc) noexcept {
    if (g_dotOwner == &dc) {
        ClearDotOwner();
    }
}
// The DC behind `hdc`, or nullptr: the dot batch's owner without a lookup.
[[nodiscard]] MIREL_GDI_INLINE DcData* GetDrawingDc(HDC hdc) noexcept {
    if (hdc == g_dotOwnerHandle && hdc != nullptr) {
        return const_cast<DcData*>(g_dotOwner);
    }
    return GetDc(hdc);
}
inline void InvalidateClip(DcData& dc) noexcept {
    dc.compositeDirty = true;
    ForgetDotOwner(dc);
}

// Colour conversion for drawing: monochrome bitmaps hold black or white only.
[[nodiscard]] inline bool IsMonochrome(const DcData& dc) noexcept { return dc.monochrome; }
[[nodiscard]] MIREL_GDI_INLINE std::uint32_t ToPixel(const DcData& dc, COLORREF colour) noexcept {
    const std::uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (IsMonochrome(dc)) {
        // The nearest of the two colours a monochrome bitmap holds.
        const std::uint32_t toBlack = r * r + g * g + b * b;
        const std::uint32_t toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
        return toWhite <= toBlack ? 0x00FFFFFFu : 0u;
    }
    return (r << 16) | (g << 8) | b;
}
[[nodiscard]] inline COLORREF FromPixel(std::uint32_t p) noexcept {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// How many system colours there are, and the one at `index` (below that count).
inline constexpr std::size_t kSysColourCount = 31;
[[nodiscard]] COLORREF SysColour(int index) noexcept;

// The colour of a brush handle (solid, system colour, DC brush); false for a null
// brush or an invalid handle.
[[nodiscard]] MIREL_GDI_INLINE bool BrushColour(const DcData& dc, HBRUSH brush, COLORREF* colour) noexcept {
    // FillRect and friends accept a system colour index plus one in place of a brush.
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= kSysColourCount) {
        *colour = SysColour(static_cast<int>(value - 1));
        return true;
    }
    const BrushData* b = Get<BrushData>(brush, Kind::Brush);
    if (!b || b->style == BS_NULL) {
        return false;
    }
    *colour = b->sysColourIndex == -2 ? dc.state.dcBrushColour : b->colour;
    return true;
}
// The colour of the selected pen; false for a null pen.
[[nodiscard]] MIREL_GDI_INLINE bool PenColour(const DcData& dc, COLORREF* colour) noexcept {
    const PenData& p = dc.state.penValue;
    if (p.style == PS_NULL) {
        return false;
    }
    *colour = p.width == -2 ? dc.state.dcPenColour : p.colour;
    return true;
}
// The colour of the selected brush; false for a null brush.
[[nodiscard]] MIREL_GDI_INLINE bool SelectedBrushColour(const DcData& dc, COLORREF* colour) noexcept {
    const BrushData& b = dc.state.brushValue;
    if (b.style == BS_NULL) {
        return false;
    }
    *colour = b.sysColourIndex == -2 ? dc.state.dcBrushColour : b.colour;
    return true;
}

}  // namespace gdi

// Live GDI objects (pens, brushes, fonts, bitmaps, regions, DCs), stock objects not
// counted; for leak tests.
[[nodiscard]] std::size_t LiveGdiObjectCount() noexcept;
// Live icons and cursors, counted apart as Windows counts user objects apart.
[[nodiscard]] std::size_t LiveIconCount() noexcept;
// Makes `count` brush creations fail, after the next `after` have succeeded, for tests
// of the failure paths (a frame whose second dot cannot get its brush, say).
void FailNextBrushCreations(int count, int after = 0) noexcept;
// Makes the next `count` CreateCompatibleDC calls fail.
void FailNextDcCreations(int count) noexcept;

}  // namespace winapi
