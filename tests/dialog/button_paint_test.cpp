// Pixel probes of the classic push button and static text, painted through
// WM_PRINTCLIENT into a 32-bit bitmap: frame lines, the default frame, the pressed
// look with its caption offset, the focus rectangle, and the static's background.
#include "dialog_fixture.h"
#include "top_down_dib.h"

#ifndef PRF_CLIENT
// WM_PRINTCLIENT is sent with this flag so that each control paints only its client area into the
// canvas's DC.
#define PRF_CLIENT 0x00000004L
#endif

using namespace dlgtest;

namespace {

// A 32-bit DIB section selected into a memory DC.
class Canvas {
public:
    // The top-down 32-bit DIB puts row 0 at the top, so At(x, y) reads the same coordinates the
    // control painted. Selecting the bitmap sends painting through Dc() into it; m_old keeps the
    // DC's first bitmap for the destructor.
    Canvas(int w, int h) {
        m_dc = CreateCompatibleDC(nullptr);
        const BITMAPINFO bi = testdib::TopDown32(w, h);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    // The original bitmap is selected back before DeleteObject, because GDI does not delete a
    // bitmap that is still selected into a DC.
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    // Masking drops the top byte, so the results compare with RGB values and with Sys().
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0x00FFFFFF; }
    // The box around pixels that differ from `background`, in [left, right) form.
    RECT InkBox(const RECT& area, COLORREF background) const {
        // The box starts inside out, with left at area.right and right at area.left, so the first
        // differing pixel sets all four sides. If no pixel differs, left >= right and top >=
        // bottom, which the tests read as no ink. One odd pixel at (5, 7) gives {5, 7, 6, 8}.
        RECT box{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (At(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// Masked like Canvas::At so that system colours and read pixels compare equal.
COLORREF Sys(int index) { return GetSysColor(index) & 0x00FFFFFF; }

class ButtonPaintTest : public DialogTest {
protected:
    // Probe 1 is the only tab stop, so it takes the first focus and neither button shows focus
    // dots. Both buttons are 40x14 dialog units, so button 5's size fits the canvas for button 6
    // as well. More than 12 pixels leaves room for Inner's 3-pixel margin and for the probes at 4
    // to 6.
    void SetUp() override {
        DialogTest::SetUp();
        DialogTemplateFields d;
        d.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        d.items = {Probe(TEXT("focus"), 1, WS_TABSTOP), Button(TEXT("Plain"), 5, 0),
                   Button(TEXT("Default"), 6, BS_DEFPUSHBUTTON), TextLabel(TEXT("Label"), 7)};
        ASSERT_NE(Create(d), nullptr);
        RECT r{};
        GetClientRect(GetDlgItem(m_dialog, 5), &r);
        m_w = r.right;
        m_h = r.bottom;
        ASSERT_GT(m_w, 12);
        ASSERT_GT(m_h, 12);
    }
    // Painting through WM_PRINTCLIENT into the canvas gives the same pixels whether or not the
    // window is covered on screen.
    void Paint(int id, Canvas& c) {
        SendMessageW(GetDlgItem(m_dialog, id), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(c.Dc()), PRF_CLIENT);
    }
    // Cuts 3 pixels from each side, where the frame lines are, so InkBox sees only what is drawn
    // inside them.
    RECT Inner() const { return RECT{3, 3, m_w - 3, m_h - 3}; }
    int m_w = 0, m_h = 0;
};

TEST_F(ButtonPaintTest, PlainButtonHasTheRaisedEdge) {
    Canvas c(m_w, m_h);
    Paint(5, c);
    // The raised edge has highlight at the top left, dark shadow on the outer bottom and right
    // lines, and shadow one pixel in.
    EXPECT_EQ(c.At(0, 0), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(m_w - 1, m_h - 1), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.At(m_w / 2, m_h - 1), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.At(m_w - 2, m_h / 2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(c.At(2, 2), Sys(COLOR_BTNFACE));
    // The caption is drawn, and inside the edges.
    const RECT ink = c.InkBox(Inner(), Sys(COLOR_BTNFACE));
    EXPECT_LT(ink.left, ink.right);
    EXPECT_LT(ink.top, ink.bottom);
}

TEST_F(ButtonPaintTest, DefaultButtonHasTheDarkFrame) {
    Canvas c(m_w, m_h);
    Paint(6, c);
    // The default button adds a frame-coloured ring outside the raised edge, which moves the
    // highlight to (1, 1).
    EXPECT_EQ(c.At(0, 0), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(c.At(m_w - 1, m_h / 2), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(c.At(m_w / 2, m_h - 1), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(c.At(1, 1), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(m_w - 2, m_h - 2), Sys(COLOR_3DDKSHADOW));
}

TEST_F(ButtonPaintTest, PressedDefaultIsFlatWithItsCaptionMovedByOnePixel) {
    HWND button = GetDlgItem(m_dialog, 6);
    Canvas up(m_w, m_h);
    // Painted before BM_SETSTATE, so `up` and `down` show the same button in its two states.
    Paint(6, up);
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    Canvas down(m_w, m_h);
    Paint(6, down);
    EXPECT_EQ(down.At(0, 0), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(down.At(1, 1), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(down.At(m_w - 2, m_h - 2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(down.At(2, 2), Sys(COLOR_BTNFACE));
    const RECT a = up.InkBox(Inner(), Sys(COLOR_BTNFACE));
    const RECT b = down.InkBox(Inner(), Sys(COLOR_BTNFACE));
    // All four sides move by +1: the caption moves down and right by one pixel and keeps its size,
    // e.g. {10, 4, 30, 12} becomes {11, 5, 31, 13}.
    EXPECT_EQ(b.left, a.left + 1);
    EXPECT_EQ(b.top, a.top + 1);
    EXPECT_EQ(b.right, a.right + 1);
    EXPECT_EQ(b.bottom, a.bottom + 1);
}

TEST_F(ButtonPaintTest, FocusRectangleIsDottedFourPixelsIn) {
    HWND button = GetDlgItem(m_dialog, 5);
    // With lParam TRUE, wParam is the handle of the control that takes the focus.
    SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    // The push button the dialog manager focused has taken the default look.
    ASSERT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    Canvas c(m_w, m_h);
    Paint(5, c);
    const COLORREF face = Sys(COLOR_BTNFACE);
    // The test expects the dots to invert the face on alternate pixels: (4, 4) and (6, 4) are
    // inverted and (5, 4) between them is not.
    const COLORREF inverted = face ^ 0x00FFFFFF;
    EXPECT_EQ(c.At(4, 4), inverted);
    EXPECT_EQ(c.At(5, 4), face);
    EXPECT_EQ(c.At(6, 4), inverted);
    EXPECT_EQ(c.At(4, 6), inverted);
    EXPECT_EQ(c.At(3, 4), face);  // nothing between the edge and the dots
    // Without the focus there are no dots.
    SetFocus(GetDlgItem(m_dialog, 1));
    Canvas plain(m_w, m_h);
    Paint(5, plain);
    EXPECT_EQ(plain.At(4, 4), face);
    EXPECT_EQ(plain.At(6, 4), face);
}

TEST_F(ButtonPaintTest, DisabledCaptionIsGrey) {
    HWND button = GetDlgItem(m_dialog, 5);
    EnableWindow(button, FALSE);
    Canvas c(m_w, m_h);
    Paint(5, c);
    const RECT ink = c.InkBox(Inner(), Sys(COLOR_BTNFACE));
    // An ASSERT, because an empty box would let the scan below pass with nothing checked.
    ASSERT_LT(ink.left, ink.right);
    bool sawBlack = false;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            // Compares with COLOR_BTNTEXT whatever that colour is: a disabled caption must not use
            // the normal text colour on any pixel.
            sawBlack = sawBlack || c.At(x, y) == Sys(COLOR_BTNTEXT);
        }
    }
    EXPECT_FALSE(sawBlack);
}

// A global, so the hook lambda can return it without capturing anything.
HBRUSH g_red = nullptr;

TEST_F(ButtonPaintTest, StaticUsesTheParentsBrushElseTheFace) {
    HWND label = GetDlgItem(m_dialog, 7);
    RECT r{};
    GetClientRect(label, &r);
    Canvas c(r.right, r.bottom);
    SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(c.Dc()), PRF_CLIENT);
    // The bottom-right corner of a left-aligned label is background, which is the face colour
    // while the dialog procedure returns no brush.
    EXPECT_EQ(c.At(r.right - 1, r.bottom - 1), Sys(COLOR_BTNFACE));
    g_red = CreateSolidBrush(RGB(255, 0, 0));
    DialogHook() = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
        // A dialog procedure answers WM_CTLCOLORSTATIC with a brush handle cast to INT_PTR; any
        // other message gets FALSE and default handling.
        return m == WM_CTLCOLORSTATIC ? reinterpret_cast<INT_PTR>(g_red) : FALSE;
    };
    SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(c.Dc()), PRF_CLIENT);
    EXPECT_EQ(c.At(r.right - 1, r.bottom - 1), RGB(255, 0, 0));
    // The hook is cleared before the brush is deleted, so no later paint can get a deleted brush.
    DialogHook() = nullptr;
    DeleteObject(g_red);
}

}  // namespace
