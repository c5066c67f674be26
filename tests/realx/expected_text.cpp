#include "expected_text.h"

#include <windows.h>

#include "null/null_driver.h"
#include "resource.h"
#include "top_down_dib.h"

#include <cstring>
#include <stdexcept>

namespace realx {
namespace {

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The main dialog, made once from the program's template on the headless driver.
HWND MainDialog() {
    static HWND dialog = [] {
        winapi::null::Reset();
        winapi::SetDriver(winapi::null::NullDriver());
        HWND d = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(DLG_MAIN), nullptr, QuietProc, 0);
        if (d == nullptr) {
            throw std::runtime_error("the main dialog's template cannot be made into a dialog");
        }
        return d;
    }();
    return dialog;
}

HFONT DialogFont() { return reinterpret_cast<HFONT>(SendMessageW(MainDialog(), WM_GETFONT, 0, 0)); }

// The width of one line of text as the info text lays it out, tabs expanded.
int TextWidth(HDC dc, const std::u16string& text) {
    RECT r{0, 0, 10000, 1000};
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r,
              DT_EXPANDTABS | DT_CALCRECT);
    return r.right - r.left;
}

}  // namespace

const DialogLayout& MainLayout() {
    static const DialogLayout layout = [] {
        DialogLayout l;
        HWND d = MainDialog();
        RECT button{};
        GetWindowRect(GetDlgItem(d, BTN_CLEAR), &button);
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&button), 2);
        l.buttonRight = button.right;
        l.buttonBottom = button.bottom;
        l.textTop = button.bottom + 2;
        RECT client{};
        GetClientRect(d, &client);
        l.clientWidth = client.right;
        l.clientHeight = client.bottom;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, DialogFont());
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        l.lineHeight = tm.tmHeight;
        // A record row is "ID\tX\tY\tlabel": the label starts at the third tab stop
        // whatever the numbers are, as long as each fits in its column (screen
        // positions and small IDs do). Measured with the program's own text layout.
        l.labelLeft = TextWidth(dc, u"\t\t\t0") - TextWidth(dc, u"0");
        SelectObject(dc, old);
        DeleteDC(dc);
        return l;
    }();
    return layout;
}

std::vector<int> AboutUnitsToPixels(int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    MapDialogRect(MainDialog(), &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::vector<std::uint32_t> DrawLine(const std::u16string& text, int width) {
    const int height = MainLayout().lineHeight;
    const BITMAPINFO info = testdib::TopDown32(width, height);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr || bits == nullptr) {
        throw std::runtime_error("no memory bitmap for the expected text");
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, DialogFont());
    RECT all{0, 0, width, height};
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &all, DT_EXPANDTABS);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), bits, pixels.size() * sizeof(std::uint32_t));
    for (std::uint32_t& p : pixels) {
        p &= 0x00FFFFFFu;
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

}  // namespace realx
