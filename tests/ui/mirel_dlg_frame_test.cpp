// The frame that CMirelDlg draws when its background is erased, read back from a memory
// canvas sent with WM_ERASEBKGND, as the window's own erase hands over its DC: the
// button keeps its pixels, the hint is the four lines in the window's font 2 pixels
// below the button, and the text is drawn over the dots without erasing them.
#include "canvas.h"
#include "probe_dlg.h"

#include "render/site.h"

#include <memory>

namespace {

using uitest::CProbeDlg;
using uitest::Text;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMarker = RGB(255, 0, 255);  // what the window showed before
constexpr COLORREF kDot = RGB(255, 0, 0);

CString HintText() {
    CString hint =
        Text(u"请触摸屏幕，这里会显示触摸点信息\n轻轻滑动，显示触摸轨迹\n每个触摸点用不同的颜色显示\n官网：");
    hint += kSiteHost;
    return hint;
}

CString InfoText() { return Text(u"共 2 点 \n ID\tX\tY\n7\t400\t260\t主触摸点\n8\t1400\t900\t\n"); }

// The window is moved away from the screen's origin first, so that screen and client
// coordinates differ.
void MoveAway(CProbeDlg& d) {
    ::SetWindowPos(d.m_hWnd, nullptr, 230, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    ::GetClientRect(d.m_hWnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(d.m_hWnd, &origin);
    ASSERT_NE(origin.x, 0);
    ASSERT_NE(origin.y, 0);
}

// The dialog's erase of a canvas as large as its client area.
std::unique_ptr<Canvas> Erase(CProbeDlg& d, COLORREF before) {
    RECT client{};
    ::GetClientRect(d.m_hWnd, &client);
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom, before);
    EXPECT_NE(canvas->bitmap(), nullptr);
    EXPECT_NE(d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas->dc())), 0) << "the erase must count";
    ::GdiFlush();
    return canvas;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(MirelDlgFrame, TheButtonKeepsItsPixelsAndTheFrameSurroundsIt) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        MoveAway(d);
        d.Touch().m_trail.push_back(TrailPoint{20, 12, kDot});  // partly under the button
        const RECT button = d.ButtonInClient();
        ASSERT_GT(button.right, button.left);
        ASSERT_GT(button.bottom, button.top);
        const auto frame = Erase(d, kMarker);
        int wrong = 0;
        for (int y = 0; y < frame->height(); ++y) {
            for (int x = 0; x < frame->width(); ++x) {
                const bool kept = frame->At(x, y) == kMarker;
                if (kept != Inside(button, x, y)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels where the button should keep its own, or the frame should draw, and not so";
        // Just outside the button's right and bottom edges the frame is white.
        for (int x = button.right; x < button.right + 3; ++x) {
            EXPECT_EQ(frame->At(x, button.bottom - 1), kWhite);
        }
        for (int y = button.bottom; y < button.bottom + 2; ++y) {
            EXPECT_EQ(frame->At(button.left, y), kWhite);
        }
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The hint, drawn as the frame's text is drawn: DrawText with tab expansion only, in the
// window's font, black on white, in the client area from 2 pixels below the button.
TEST(MirelDlgFrame, TheHintIsTheFourLinesInTheWindowFontTwoPixelsBelowTheButton) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        MoveAway(d);
        const RECT button = d.ButtonInClient();
        const auto frame = Erase(d, kMarker);

        Canvas expected(frame->width(), frame->height(), kWhite);
        const auto font = reinterpret_cast<HFONT>(d.SendMessage(WM_GETFONT));
        ASSERT_NE(font, nullptr);
        const HGDIOBJ oldFont = ::SelectObject(expected.dc(), font);
        ::SetBkMode(expected.dc(), TRANSPARENT);
        RECT textRect{0, button.bottom + 2, frame->width(), frame->height()};
        const CString hint = HintText();
        ::DrawTextW(expected.dc(), hint, -1, &textRect, DT_EXPANDTABS);
        ::SelectObject(expected.dc(), oldFont);

        int ink = 0;
        int differing = 0;
        int firstDifferingRow = -1;
        for (int y = 0; y < frame->height(); ++y) {
            for (int x = 0; x < frame->width(); ++x) {
                if (Inside(button, x, y)) {
                    continue;
                }
                ink += expected.At(x, y) != kWhite;
                if (frame->At(x, y) != expected.At(x, y)) {
                    ++differing;
                    if (firstDifferingRow < 0) {
                        firstDifferingRow = y;
                    }
                }
            }
        }
        ASSERT_GT(ink, 0);
        EXPECT_EQ(differing, 0) << "the frame's text differs from the hint from row " << firstDifferingRow
                                << " (the button ends at row " << button.bottom << ")";
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The text is drawn last and transparently: where it has ink, the ink covers a dot;
// between its strokes, inside the text's lines, the dot shows. Both for the hint and for
// the list of a touch batch.
TEST(MirelDlgFrame, TheTextIsDrawnOverTheDotsAndTheDotsShowBetweenItsStrokes) {
    struct Case {
        const char* name;
        CString info;
    };
    const Case cases[] = {{"hint", CString()}, {"info text", InfoText()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeDlg dialog;
        dialog.m_script = [&c](CProbeDlg& d) {
            const RECT button = d.ButtonInClient();
            d.Touch().m_infoText = c.info;
            const auto text = Erase(d, kMarker);
            // In the first text line, away from the edges: a pixel of solid ink and a
            // pixel of paper between strokes, right of some ink.
            const int top = button.bottom + 2;
            POINT ink{-1, -1};
            POINT paper{-1, -1};
            for (int y = top + 2; y < text->height() - 6 && y < top + 14; ++y) {
                bool inkToTheLeft = false;
                for (int x = 6; x < text->width() - 6; ++x) {
                    const COLORREF p = text->At(x, y);
                    if (p == kBlack && ink.x < 0) {
                        ink = POINT{x, y};
                    }
                    if (p != kWhite) {
                        inkToTheLeft = true;
                    }
                    if (p == kWhite && inkToTheLeft && paper.x < 0 && text->At(x + 1, y) != kWhite) {
                        paper = POINT{x, y};
                    }
                }
            }
            ASSERT_GE(ink.x, 0) << "no solid ink in the first line";
            ASSERT_GE(paper.x, 0) << "no paper between strokes in the first line";

            d.Touch().m_trail.assign({TrailPoint{ink.x, ink.y, kDot}});
            EXPECT_EQ(Erase(d, kMarker)->At(ink.x, ink.y), kBlack) << "the text is under the dot";
            d.Touch().m_trail.assign({TrailPoint{paper.x, paper.y, kDot}});
            EXPECT_EQ(Erase(d, kMarker)->At(paper.x, paper.y), kDot) << "the text erased the dot between its strokes";
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

}  // namespace
