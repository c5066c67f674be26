// The frame: white background, dots in trail order with GDI's ellipse rules, text 2
// pixels below the button from the left edge, the button's pixels left alone.
#include "frame_fixture.h"

#include <cstdlib>

namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

Trail Points(std::initializer_list<TrailPoint> points) { return Trail(points); }
}  // namespace

TEST_F(FrameTest, EmptyStateShowsWhiteFrameWithHintBelowTheButton) {
    ASSERT_TRUE(Compose(Trail()));
    const int top = m_button.bottom + 2;
    const int lh = LineHeight();
    // Nothing but white outside the button above the text.
    EXPECT_EQ(InkCount(RECT{m_button.right, 0, m_client.right, top}), 0);
    EXPECT_EQ(InkCount(RECT{0, m_button.bottom, m_client.right, top}), 0);
    // Ink in each of the four hint lines, and none after them.
    for (int line = 0; line < 4; ++line) {
        EXPECT_GT(InkCount(RECT{0, top + line * lh, m_client.right, top + (line + 1) * lh}), 0) << line;
    }
    EXPECT_EQ(InkCount(RECT{0, top + 4 * lh, m_client.right, m_client.bottom}), 0);
    // The first line starts at the window's left edge.
    int first = -1;
    for (int x = 0; x < m_client.right && first < 0; ++x) {
        for (int y = top; y < top + lh; ++y) {
            if (At(x, y) != kWhite) {
                first = x;
                break;
            }
        }
    }
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 2);
    // The text is black, the memory DC's default, with grey anti-aliased edges.
    const RECT firstLine{0, top, m_client.right, top + lh};
    const int area = m_client.right * lh;
    EXPECT_GT(area - InkCount(firstLine, kBlack), 0);  // some pixels are fully black
}

TEST_F(FrameTest, ButtonRectangleKeepsItsOwnPixels) {
    ASSERT_TRUE(Compose(Points({{20, 10, kRed}, {25, 12, kBlack}})));
    for (int y = m_button.top; y < m_button.bottom; ++y) {
        for (int x = m_button.left; x < m_button.right; ++x) {
            ASSERT_EQ(At(x, y), kMarker) << x << "," << y;
        }
    }
    EXPECT_EQ(At(m_button.right, 0), kWhite);
    EXPECT_EQ(At(0, m_button.bottom), kWhite);
    EXPECT_EQ(InkCount(m_client, kMarker), m_client.Width() * m_client.Height() - m_button.Width() * m_button.Height());
}

// A themed button asks its parent to paint the background into the button's own DC and
// then draws itself there: the frame must hand the DC back with the clip it came with.
TEST_F(FrameTest, TheTargetKeepsItsClipForWhatIsDrawnAfter) {
    const HDC hdc = m_target.GetSafeHdc();
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "with a clip region" : "without a clip region");
        const HRGN before = CreateRectRgn(0, 0, m_client.right, m_client.bottom - 1);
        ASSERT_NE(SelectClipRgn(hdc, clipped ? before : nullptr), ERROR);
        ASSERT_TRUE(Compose(Trail()));
        const HRGN after = CreateRectRgn(0, 0, 0, 0);
        ASSERT_EQ(GetClipRgn(hdc, after), clipped ? 1 : 0);
        if (clipped) {
            EXPECT_TRUE(EqualRgn(before, after));
        }
        // The button, drawn after the frame, reaches its pixels.
        const HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(hdc, &m_button, blue);
        EXPECT_EQ(At(m_button.left, m_button.top), kBlue);
        EXPECT_EQ(At(m_button.right - 1, m_button.bottom - 1), kBlue);
        DeleteObject(blue);
        DeleteObject(after);
        DeleteObject(before);
        SelectClipRgn(hdc, nullptr);
    }
}

TEST_F(FrameTest, OneDotHasTheExactMask) {
    ASSERT_TRUE(Compose(Points({{200, 100, kRed}}), CString(_T(" "))));
    std::string picture;
    for (int y = 94; y < 106; ++y) {
        for (int x = 194; x < 206; ++x) {
            const COLORREF c = At(x, y);
            picture += c == kBlack ? '#' : c == kRed ? 'r' : c == kWhite ? '.' : '?';
        }
        picture += '\n';
    }
    EXPECT_EQ(picture,
              "............\n"
              "....####....\n"
              "...#rrrr#...\n"
              "..#rrrrrr#..\n"
              ".#rrrrrrrr#.\n"
              ".#rrrrrrrr#.\n"
              ".#rrrrrrrr#.\n"
              ".#rrrrrrrr#.\n"
              "..#rrrrrr#..\n"
              "...#rrrr#...\n"
              "....####....\n"
              "............\n");
}

TEST_F(FrameTest, PrimaryBlackDotIsSolid) {
    ASSERT_TRUE(Compose(Points({{200, 100, kBlack}}), CString(_T(" "))));
    for (int y = 97; y < 103; ++y) {
        for (int x = 197; x < 203; ++x) {
            EXPECT_EQ(At(x, y), kBlack) << x << "," << y;
        }
    }
    EXPECT_EQ(At(195, 95), kWhite);
    EXPECT_EQ(At(205, 100), kWhite);
}

TEST_F(FrameTest, LaterDotsCoverEarlierOnes) {
    ASSERT_TRUE(Compose(Points({{200, 100, kRed}, {203, 100, kBlue}}), CString(_T(" "))));
    EXPECT_EQ(At(200, 100), kBlue);   // inside the second dot
    EXPECT_EQ(At(196, 100), kRed);    // only the first dot
    EXPECT_EQ(At(198, 100), kBlack);  // the second dot's outline crosses the first
}

TEST_F(FrameTest, DotsAreClippedAtTheEdges) {
    const LONG r = m_client.right, b = m_client.bottom;
    ASSERT_TRUE(Compose(Points({{r, b, kRed}, {r - 1, 150, kRed}, {0, b + 4, kRed}, {-100, -100, kRed}})));
    EXPECT_EQ(At(r - 3, b - 3), kRed);
    EXPECT_EQ(At(r - 1, b - 5), kBlack);
    EXPECT_EQ(At(r - 1, 150), kRed);
    EXPECT_EQ(At(1, b - 1), kBlack);
}

TEST_F(FrameTest, DotUnderTheButtonDoesNotReachTheWindow) {
    ASSERT_TRUE(Compose(Points({{m_button.right - 3, 10, kRed}})));
    EXPECT_EQ(At(m_button.right - 3, 10), kMarker);
    // The part of the dot outside the button shows.
    EXPECT_EQ(At(m_button.right + 1, 10), kBlack);
}

TEST_F(FrameTest, InfoTextReplacesTheHintAndStartsTwoPixelsBelowTheButton) {
    CString info(_T("共 10 点 \n ID\tX\tY\n"));
    for (int id = 1; id <= 10; ++id) {
        info.AppendFormat(_T("%d\t%d\t%d\t%s\n"), id, 100 * id, 50 * id, id == 1 ? _T("主触摸点") : _T(""));
    }
    ASSERT_TRUE(Compose(Trail(), info));
    const int top = m_button.bottom + 2;
    const int lh = LineHeight();
    EXPECT_EQ(InkCount(RECT{0, m_button.bottom, m_client.right, top}), 0);
    EXPECT_GT(InkCount(RECT{0, top, m_client.right, top + lh}), 0);
    const int lines = (m_client.bottom - top) / lh;
    for (int line = 0; line < std::min(lines, 12); ++line) {
        EXPECT_GT(InkCount(RECT{0, top + line * lh, m_client.right, top + (line + 1) * lh}), 0) << line;
    }
}

TEST_F(FrameTest, TabColumnsLineUp) {
    ASSERT_TRUE(Compose(Trail(), CString(_T("1\t7\n12345\t7\n"))));
    const int top = m_button.bottom + 2;
    const int lh = LineHeight();
    CFont* old = m_target.SelectObject(&m_font);
    TEXTMETRICW tm{};
    m_target.GetTextMetrics(&tm);
    const CSize digits = m_target.GetTextExtent(CString(_T("12345")));
    m_target.SelectObject(old);
    // Default tab stops: every eight average character widths.
    const int stop = 8 * tm.tmAveCharWidth;
    ASSERT_LT(digits.cx, stop - 2);
    const auto inkFrom = [&](int line) {
        for (int x = stop - 2; x < m_client.right; ++x) {
            if (InkCount(RECT{x, top + line * lh, x + 1, top + (line + 1) * lh}) > 0) {
                return x;
            }
        }
        return -1;
    };
    const int a = inkFrom(0), b = inkFrom(1);
    EXPECT_EQ(a, b);
    EXPECT_GE(a, stop - 1);
    EXPECT_LE(a, stop + 3);
}

TEST_F(FrameTest, LongLinesAndExtraLinesAreCutAtTheWindowEdges) {
    MakeTarget(120, 80);
    CString info;
    for (int i = 0; i < 20; ++i) {
        info += _T("共 10 点 ID X Y 很长的一行文字一直写到窗口外面\n");
    }
    ASSERT_TRUE(Compose(Trail(), info));
    const int top = m_button.bottom + 2;
    // The text reaches the right and bottom edges and nothing breaks.
    EXPECT_GT(InkCount(RECT{110, top, 120, top + LineHeight()}), 0);
    EXPECT_GT(InkCount(RECT{0, 70, 120, 80}), 0);
}

TEST_F(FrameTest, AfterClearTheFrameIsWhiteWithTheHint) {
    Trail trail;
    for (int i = 0; i < 200; ++i) {
        trail.push_back({(i * 37) % 320, 30 + (i * 53) % 200, kBlue});
    }
    ASSERT_TRUE(Compose(trail, CString(_T("共 1 点 \n"))));
    ASSERT_GT(InkCount(RECT{0, 100, 320, 240}), 0);
    ASSERT_TRUE(Compose(Trail()));
    const int top = m_button.bottom + 2;
    EXPECT_EQ(InkCount(RECT{0, top + 4 * LineHeight(), 320, 240}), 0);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_NE(At(x, y), kBlue);
        }
    }
}

TEST_F(FrameTest, ThousandsOfFramesLeaveNoGdiObjectsBehind) {
    Trail trail;
    for (int i = 0; i < 50; ++i) {
        trail.push_back({i * 5, 100 + i, static_cast<COLORREF>(i * 0x010203)});
    }
    const std::size_t before = winapi::LiveGdiObjectCount();
    for (int frame = 0; frame < 3000; ++frame) {
        ASSERT_TRUE(Compose(trail, frame % 2 ? CString(_T("x\n")) : CString()));
    }
    EXPECT_EQ(winapi::LiveGdiObjectCount(), before);
}

// Not a check: with MIREL_FRAME_SNAPSHOTS set to a folder, writes the hint frame and a
// frame with ten contacts there, for people to look at.
TEST_F(FrameTest, SnapshotsForReview) {
    const char* dir = std::getenv("MIREL_FRAME_SNAPSHOTS");
    if (!dir) {
        GTEST_SKIP() << "MIREL_FRAME_SNAPSHOTS not set";
    }
    MakeTarget(640, 400);
    m_button = CRect(0, 0, 55, 27);
    ASSERT_TRUE(Compose(Trail()));
    ASSERT_TRUE(winapi::WritePng(m_bitmap, (std::string(dir) + "/frame_hint.png").c_str()));

    static const COLORREF palette[10] = {0x00000000, 0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00,
                                         0x00FF0000, 0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC};
    Trail trail;
    CString info(_T("共 10 点 \n ID\tX\tY\n"));
    for (int f = 0; f < 10; ++f) {
        const int x0 = 80 + 50 * f, y0 = 120 + (f % 3) * 60;
        for (int i = 0; i < 40; ++i) {
            trail.push_back({x0 + i * 2 / 3, y0 + i * 3 + (i % 7), palette[f]});
        }
        info.AppendFormat(_T("%d\t%d\t%d\t%s\n"), 11 + f, 700 + x0, 300 + y0 + 117, f == 0 ? _T("主触摸点") : _T(""));
    }
    ASSERT_TRUE(Compose(trail, info));
    ASSERT_TRUE(winapi::WritePng(m_bitmap, (std::string(dir) + "/frame_ten_contacts.png").c_str()));
}
