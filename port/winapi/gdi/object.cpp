// The object table, stock objects, and the calls that work on any object kind.
#include "gdi/object.h"

#include "gdi/dpi.h"

#include <array>
#include <cstring>
#include <new>

namespace winapi {
namespace gdi {

// Constant-initialised, so using it costs no guard check.
constinit Table g_table;

namespace {

Table& TheTable() { return g_table; }

}  // namespace

namespace {

// A slot for a new object of `kind`, its counts updated; nullptr (and
// ERROR_NOT_ENOUGH_MEMORY) when the table is full.
MIREL_GDI_INLINE Object* TakeSlot(Kind kind, std::uint32_t* index) {
    Table& t = TheTable();
    if (t.firstFree != 0) {
        *index = t.firstFree - 1;
        t.firstFree = t[*index].nextFree;
    } else {
        if (t.size >= kMaxObjects) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        t.Grow();
        *index = static_cast<std::uint32_t>(t.size - 1);
    }
    Object& o = t[*index];
    o.kind = kind;
    // A freed slot is never stock and held by no DC; the stores are left out when they
    // change nothing, since a frame makes a brush per dot.
    if (o.stock) {
        o.stock = false;
    }
    if (o.selectCount != 0) {
        o.selectCount = 0;
    }
    return &o;
}

// Pens and brushes are plain values that a freed slot keeps (see Free), so a new one in
// a slot that held one of its kind is a plain copy: a frame makes one per dot.
template <typename T>
HGDIOBJ AllocateValue(Kind kind, const T& value) {
    std::uint32_t index = 0;
    Object* o = TakeSlot(kind, &index);
    if (!o) {
        return nullptr;
    }
    if (T* held = std::get_if<T>(&o->payload)) {
        *held = value;
    } else {
        o->payload.template emplace<T>(value);
    }
    return MakeHandle(index, o->generation);
}

}  // namespace

HGDIOBJ Allocate(Kind kind, Payload payload) {
    std::uint32_t index = 0;
    Object* o = TakeSlot(kind, &index);
    if (!o) {
        return nullptr;
    }
    o->payload = std::move(payload);
    return MakeHandle(index, o->generation);
}

HGDIOBJ Allocate(Kind kind, const BrushData& brush) { return AllocateValue(kind, brush); }

HGDIOBJ AllocateSolidBrushSlowly(UINT style, COLORREF colour) {
    BrushData b;
    b.style = style;
    b.colour = colour;
    return AllocateValue(Kind::Brush, b);
}
HGDIOBJ Allocate(Kind kind, const PenData& pen) { return AllocateValue(kind, pen); }

void FreeObject(Object& o, HGDIOBJ h) noexcept {
    if (o.stock) {
        return;
    }
    // What owns memory goes now; a pen's or brush's plain value stays for the slot's
    // next pen or brush to overwrite.
    if (!std::holds_alternative<PenData>(o.payload) && !std::holds_alternative<BrushData>(o.payload)) {
        o.payload = std::monostate{};
    }
    // A free slot is held by no DC, so that a new object in it starts with no count.
    o.selectCount = 0;
    FreePlainObject(o, h);
}

void Free(HGDIOBJ h) noexcept {
    if (Object* o = Lookup(h, Kind::Free)) {
        FreeObject(*o, h);
    }
}

void MarkStock(HGDIOBJ h) noexcept {
    if (Object* o = Lookup(h, Kind::Free)) {
        o->stock = true;
    }
}

namespace {

struct StockSet {
    std::array<HGDIOBJ, DC_PEN + 1> objects{};
    HBITMAP bitmap = nullptr;
};

HGDIOBJ MakeStock(Kind kind, Payload payload) {
    HGDIOBJ h = Allocate(kind, std::move(payload));
    MarkStock(h);
    return h;
}

HGDIOBJ StockBrush(UINT style, COLORREF colour) {
    BrushData b;
    b.style = style;
    b.colour = colour;
    return MakeStock(Kind::Brush, b);
}

HGDIOBJ StockPen(int style, COLORREF colour) {
    PenData p;
    p.style = style;
    p.colour = colour;
    return MakeStock(Kind::Pen, p);
}

HGDIOBJ StockFont(const char16_t* face, LONG height, LONG weight) {
    auto data = std::make_unique<FontData>();
    data->logFont.lfHeight = height;
    data->logFont.lfWeight = weight;
    data->logFont.lfCharSet = DEFAULT_CHARSET;
    std::size_t n = 0;
    for (; face[n] && n + 1 < LF_FACESIZE; ++n) {
        data->logFont.lfFaceName[n] = face[n];
    }
    return MakeStock(Kind::Font, std::move(data));
}

StockSet& Stocks() {
    static StockSet set = [] {
        StockSet s;
        s.objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        s.objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        s.objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        s.objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        s.objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        s.objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        s.objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        s.objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        s.objects[NULL_PEN] = StockPen(PS_NULL, 0);
        // Pixel heights of the fonts Windows ships as stock objects, at 96 DPI; the GUI
        // font follows the system DPI (8 points), as it does on Windows.
        const LONG guiHeight = -((8 * SystemDpi() + 36) / 72);
        s.objects[OEM_FIXED_FONT] = StockFont(u"Terminal", 12, FW_NORMAL);
        s.objects[ANSI_FIXED_FONT] = StockFont(u"Courier", 13, FW_NORMAL);
        s.objects[ANSI_VAR_FONT] = StockFont(u"MS Sans Serif", 13, FW_NORMAL);
        s.objects[SYSTEM_FONT] = StockFont(u"System", 16, FW_BOLD);
        s.objects[DEVICE_DEFAULT_FONT] = StockFont(u"System", 16, FW_BOLD);
        s.objects[SYSTEM_FIXED_FONT] = StockFont(u"Fixedsys", 15, FW_NORMAL);
        s.objects[DEFAULT_GUI_FONT] = StockFont(u"MS Shell Dlg", guiHeight, FW_NORMAL);
        BrushData dcBrush;
        dcBrush.style = BS_SOLID;
        dcBrush.sysColourIndex = -2;  // marks the DC brush: its colour is the DC's
        s.objects[DC_BRUSH] = MakeStock(Kind::Brush, dcBrush);
        PenData dcPen;
        dcPen.width = -2;  // marks the DC pen
        s.objects[DC_PEN] = MakeStock(Kind::Pen, dcPen);

        auto bitmap = std::make_unique<BitmapData>();
        bitmap->surface = Surface::Create(1, 1);
        if (bitmap->surface) {
            bitmap->surface->Pixels()[0] = 0;
        }
        bitmap->bitsPerPixel = 1;
        s.bitmap = static_cast<HBITMAP>(MakeStock(Kind::Bitmap, std::move(bitmap)));
        return s;
    }();
    return set;
}

}  // namespace

HGDIOBJ Stock(int index) noexcept {
    if (index < 0 || index > DC_PEN) {
        return nullptr;
    }
    return Stocks().objects[static_cast<std::size_t>(index)];
}

HBITMAP StockBitmap() noexcept { return Stocks().bitmap; }

}  // namespace gdi

namespace {

// Counted when asked, not kept up to date at every creation and deletion: only leak
// checks ask, and a frame creates and deletes a brush per dot.
std::size_t CountLive(bool icons) noexcept {
    gdi::Table& t = gdi::TheTable();
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < t.size; ++i) {
        const gdi::Object& o = t[i];
        if (o.kind != gdi::Kind::Free && !o.stock && (o.kind == gdi::Kind::Icon) == icons) {
            ++n;
        }
    }
    return n;
}

}  // namespace

std::size_t LiveGdiObjectCount() noexcept { return CountLive(false); }
std::size_t LiveIconCount() noexcept { return CountLive(true); }

}  // namespace winapi

using winapi::gdi::Kind;

HGDIOBJ WINAPI GetStockObject(int i) {
    HGDIOBJ h = winapi::gdi::Stock(i);
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return h;
}

int WINAPI GetObjectType(HGDIOBJ h) {
    winapi::gdi::Object* o = winapi::gdi::Lookup(h, Kind::Free);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc: {
        auto* dc = std::get_if<std::unique_ptr<winapi::gdi::DcData>>(&o->payload);
        return dc && *dc && (*dc)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    case Kind::Icon:
    case Kind::Free: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

namespace {

// Every case of DeleteObject but the one it takes first.
[[gnu::noinline]] BOOL DeleteOtherObject(winapi::gdi::Object* o, HGDIOBJ h) {
    if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects are shared by every DC; deleting one is harmless and does nothing.
    if (o->stock) {
        return TRUE;
    }
    // An object still selected into a DC is not freed: the DC would draw with freed
    // memory. The caller must select the old object back first.
    if (o->selectCount > 0) {
        return FALSE;
    }
    winapi::gdi::FreeObject(*o, h);
    return TRUE;
}

}  // namespace

BOOL WINAPI DeleteObject(HGDIOBJ h) {
    // A pen or a brush that no DC holds first, as a frame deletes a brush per dot.
    winapi::gdi::Object* o = winapi::gdi::Lookup(h, Kind::Free);
    if (o && (o->kind == Kind::Brush || o->kind == Kind::Pen) && o->selectCount == 0 && !o->stock) {
        winapi::gdi::FreePlainObject(*o, h);
        return TRUE;
    }
    return DeleteOtherObject(o, h);
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
    using namespace winapi::gdi;
    Object* o = Lookup(h, Kind::Free);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto copyOut = [&](const void* data, int size) -> int {
        if (!pv) {
            return size;
        }
        if (c < size) {
            // GDI copies what fits for fonts; for the fixed structures a short buffer fails.
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(pv, data, static_cast<std::size_t>(size));
        return size;
    };
    switch (o->kind) {
    case Kind::Pen: {
        const auto& p = std::get<PenData>(o->payload);
        LOGPEN lp{static_cast<UINT>(p.style), POINT{p.width < 0 ? 1 : p.width, 0}, p.colour};
        return copyOut(&lp, sizeof lp);
    }
    case Kind::Brush: {
        const auto& b = std::get<BrushData>(o->payload);
        LOGBRUSH lb{b.style, b.colour, 0};
        return copyOut(&lb, sizeof lb);
    }
    case Kind::Font: {
        const auto& f = *std::get<std::unique_ptr<FontData>>(o->payload);
        return copyOut(&f.logFont, sizeof f.logFont);
    }
    case Kind::Bitmap: {
        const auto& b = *std::get<std::unique_ptr<BitmapData>>(o->payload);
        BITMAP bm{};
        if (b.surface) {
            bm.bmWidth = b.surface->Width();
            bm.bmHeight = b.surface->Height();
        }
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b.bitsPerPixel);
        bm.bmWidthBytes = b.bitsPerPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
        return copyOut(&bm, sizeof bm);
    }
    default: break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}
