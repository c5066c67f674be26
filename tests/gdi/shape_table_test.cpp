// The shape table: each shape below is drawn into a 32-bit DIB section and compared,
// pixel for pixel, with the picture that the real GDI (Wine's, in our runs) drew for the
// same calls. The expected pictures live in shape_table.inc: per case the canvas size,
// a hash of the exact colours and a run-length table of the rows (see shape_picture.h).
//
// The same source runs on our layer (Linux) and on the real API (the Windows build,
// under Wine), so the table checks both implementations.
//
// To regenerate the table after adding or changing a case, run the Windows build of
// this test under Wine with MIREL_SHAPE_TABLE_OUT naming the file to write:
//
//   tests/gdi/make_shape_table.sh build-windows64
//
// which runs, in effect, with MIREL_SHAPE_TABLE_OUT=tests/gdi/shape_table.inc:
//   tests/windows_build/wine-run.sh build-windows64/tests/gdi/gdi_conformance_test.exe --gtest_filter='GdiShapeTable.*'
// Only a table written by the real GDI is a reference; never write it from our layer.
#include "shape_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace shape_picture;

struct TableEntry {
    const char* name;
    int width;
    int height;
    unsigned long long hash;
    const char* rows;
};

const TableEntry kShapeTable[] = {
#include "shape_table.inc"
};

struct ShapeCase {
    std::string family;
    std::string name;
    int width = 0, height = 0;  // of the canvas
    std::function<void(HDC)> draw;
};

enum class Outline { Pen, NoPen, Hollow };  // default pen and red brush, null pen, null brush

const char* OutlineName(Outline o) {
    switch (o) {
    case Outline::Pen: return "pen";
    case Outline::NoPen: return "no pen";
    case Outline::Hollow: return "hollow";
    }
    return "";
}

// Selects the pen and brush of an outline style for the life of the object.
class Tools {
public:
    Tools(HDC dc, Outline outline, COLORREF brushColour = kBrush) : m_dc(dc) {
        m_brush = CreateSolidBrush(brushColour);
        m_oldBrush = SelectObject(dc, outline == Outline::Hollow ? GetStockObject(NULL_BRUSH) : m_brush);
        m_oldPen = SelectObject(dc, outline == Outline::NoPen ? GetStockObject(NULL_PEN) : GetStockObject(BLACK_PEN));
    }
    ~Tools() {
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(m_brush);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

private:
    HDC m_dc;
    HBRUSH m_brush;
    HGDIOBJ m_oldBrush, m_oldPen;
};

// A canvas of 2w + 6 by 2h + 6 holds nine copies of a w x h figure that do not touch:
// one inside, one across each edge and one across each corner.
SIZE NineCanvas(int w, int h) { return SIZE{2 * w + 6, 2 * h + 6}; }
std::vector<POINT> NinePlaces(int w, int h) {
    const SIZE c = NineCanvas(w, h);
    const int xs[3] = {-(w / 2), (c.cx - w) / 2, c.cx - (w + 1) / 2};
    const int ys[3] = {-(h / 2), (c.cy - h) / 2, c.cy - (h + 1) / 2};
    std::vector<POINT> places;
    for (int y : ys) {
        for (int x : xs) {
            places.push_back(POINT{x, y});
        }
    }
    return places;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// A figure drawn at the nine places; `draw` gets the box of one copy.
ShapeCase NineCase(const std::string& family, const std::string& name, int w, int h,
                   std::function<void(HDC, const RECT&)> draw) {
    const SIZE c = NineCanvas(w, h);
    return ShapeCase{family, name, c.cx, c.cy, [w, h, draw](HDC dc) {
                         for (const POINT& p : NinePlaces(w, h)) {
                             draw(dc, RECT{p.x, p.y, p.x + w, p.y + h});
                         }
                     }};
}

void AddEllipse(std::vector<ShapeCase>& cases, const std::string& family, int w, int h, Outline outline) {
    cases.push_back(
        NineCase(family, "Ellipse " + Size(w, h) + " " + OutlineName(outline), w, h, [outline](HDC dc, const RECT& r) {
            Tools tools(dc, outline);
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
        }));
}

std::vector<ShapeCase> EllipseCases() {
    std::vector<ShapeCase> cases;
    // Without a pen, Wine fills the same figure as with one; only boxes of at most two
    // pixels on a side lose their right column and bottom row. Windows documents the
    // one-pixel-smaller figure for a rectangle without a pen, not for an ellipse: we have
    // no Windows run of these cases, so this is Wine's word until one is made.
    for (Outline outline : {Outline::Pen, Outline::NoPen}) {
        for (int w = 1; w <= 16; ++w) {
            for (int h = 1; h <= 16; ++h) {
                AddEllipse(cases, "Ellipse", w, h, outline);
            }
        }
    }
    for (Outline outline : {Outline::Pen, Outline::NoPen}) {
        for (SIZE s :
             {SIZE{17, 17}, SIZE{21, 21}, SIZE{33, 9}, SIZE{50, 40}, SIZE{100, 3}, SIZE{3, 100}, SIZE{200, 150}}) {
            AddEllipse(cases, "EllipseLarge", static_cast<int>(s.cx), static_cast<int>(s.cy), outline);
        }
    }
    for (int w : {1, 2, 3, 4, 7, 10, 13, 16}) {
        for (int h : {1, 2, 3, 4, 7, 10, 13, 16}) {
            AddEllipse(cases, "EllipseHollow", w, h, Outline::Hollow);
        }
    }
    // Corners given the other way round describe the same box.
    for (SIZE s : {SIZE{10, 10}, SIZE{7, 5}}) {
        const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
        cases.push_back(
            NineCase("EllipseLarge", "Ellipse " + Size(w, h) + " corners reversed", w, h, [](HDC dc, const RECT& r) {
                Tools tools(dc, Outline::Pen);
                Ellipse(dc, r.right, r.bottom, r.left, r.top);
            }));
    }
    // The program's dots: 10 x 10 around each point, black for the primary contact and a
    // colour for the others, in overlapping runs, alone, and across every edge and corner.
    cases.push_back(ShapeCase{"EllipseLarge", "Trail of dots", 60, 40, [](HDC dc) {
                                  const POINT points[] = {{10, 10}, {12, 11}, {14, 12}, {17, 12}, {19, 14},
                                                          {20, 17}, {30, 20}, {44, 8},  {45, 8},  {0, 20},
                                                          {59, 20}, {30, 0},  {30, 39}, {0, 0},   {59, 0},
                                                          {0, 39},  {59, 39}, {44, 28}, {47, 30}, {50, 31}};
                                  int i = 0;
                                  for (const POINT& p : points) {
                                      Tools tools(dc, Outline::Pen, i++ % 3 == 0 ? kPen : kBrush);
                                      Ellipse(dc, p.x - 5, p.y - 5, p.x + 5, p.y + 5);
                                  }
                              }});
    return cases;
}

std::vector<ShapeCase> FillCases() {
    std::vector<ShapeCase> cases;
    const SIZE sizes[] = {{1, 1}, {2, 2}, {3, 3}, {1, 6}, {6, 1}, {2, 7}, {10, 10}, {16, 9}};
    for (Outline outline : {Outline::Pen, Outline::NoPen, Outline::Hollow}) {
        for (SIZE s : sizes) {
            const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
            cases.push_back(NineCase("Rectangle", "Rectangle " + Size(w, h) + " " + OutlineName(outline), w, h,
                                     [outline](HDC dc, const RECT& r) {
                                         Tools tools(dc, outline);
                                         Rectangle(dc, r.left, r.top, r.right, r.bottom);
                                     }));
        }
    }
    // A box of one pixel with a pen draws nothing under Wine (the 1x1 cases above).
    cases.push_back(NineCase("Rectangle", "Rectangle 7x5 corners reversed", 7, 5, [](HDC dc, const RECT& r) {
        Tools tools(dc, Outline::Pen);
        Rectangle(dc, r.right, r.bottom, r.left, r.top);
    }));
    for (SIZE s : {SIZE{1, 1}, SIZE{3, 2}, SIZE{10, 10}}) {
        const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
        cases.push_back(NineCase("FillRect", "FillRect " + Size(w, h), w, h, [](HDC dc, const RECT& r) {
            HBRUSH brush = CreateSolidBrush(kBrush);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }));
    }
    // Empty boxes, and boxes whose corners are given the other way round.
    cases.push_back(ShapeCase{"FillRect", "FillRect empty and reversed", 16, 12, [](HDC dc) {
                                  HBRUSH brush = CreateSolidBrush(kBrush);
                                  for (RECT r : {RECT{2, 2, 2, 8}, RECT{4, 3, 9, 3}, RECT{9, 2, 5, 6},
                                                 RECT{2, 10, 6, 8}, RECT{14, 11, 11, 9}}) {
                                      FillRect(dc, &r, brush);
                                  }
                                  DeleteObject(brush);
                              }});
    for (SIZE s : {SIZE{1, 1}, SIZE{6, 5}}) {
        const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
        cases.push_back(NineCase("PatBlt", "PatBlt PATCOPY " + Size(w, h), w, h, [](HDC dc, const RECT& r) {
            Tools tools(dc, Outline::Pen);
            PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
        }));
    }
    // The other pattern operations, overlapping so that inversion shows, and negative
    // sizes, which extend to the left of and above the given point.
    cases.push_back(ShapeCase{"PatBlt", "PatBlt operations and negative sizes", 24, 16, [](HDC dc) {
                                  Tools tools(dc, Outline::Pen);
                                  PatBlt(dc, 1, 1, 6, 6, PATCOPY);
                                  PatBlt(dc, 4, 4, 6, 6, PATINVERT);
                                  PatBlt(dc, 12, 1, 5, 4, BLACKNESS);
                                  PatBlt(dc, 13, 2, 2, 5, WHITENESS);
                                  PatBlt(dc, 14, 3, 6, 3, DSTINVERT);
                                  PatBlt(dc, 6, 15, -4, -3, PATCOPY);
                                  PatBlt(dc, 23, 10, -3, 4, PATCOPY);
                                  PatBlt(dc, 12, 0, 0, 5, BLACKNESS);
                              }});
    for (SIZE s : {SIZE{1, 1}, SIZE{7, 4}}) {
        const int w = static_cast<int>(s.cx), h = static_cast<int>(s.cy);
        cases.push_back(
            NineCase("ExtTextOut", "ExtTextOut opaque no text " + Size(w, h), w, h, [](HDC dc, const RECT& r) {
                SetBkColor(dc, kBrush);
                ExtTextOutW(dc, r.left, r.top, ETO_OPAQUE, &r, nullptr, 0, nullptr);
                SetBkColor(dc, kPaper);
            }));
    }
    cases.push_back(ShapeCase{"ExtTextOut", "ExtTextOut opaque no text empty and reversed", 16, 12, [](HDC dc) {
                                  SetBkColor(dc, kBrush);
                                  for (RECT r : {RECT{2, 2, 2, 8}, RECT{9, 2, 5, 6}, RECT{2, 10, 6, 8}}) {
                                      ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
                                  }
                                  SetBkColor(dc, kPaper);
                              }});
    return cases;
}

// ExcludeClipRect on the target, then a copy of a whole black source over it: the
// holes are what stays white.
std::vector<ShapeCase> ClipBlitCases() {
    struct Holes {
        const char* name;
        POINT viewport;
        std::vector<RECT> holes;
        RECT blit;  // destination box; the source is read from (0, 0)
    };
    const Holes all[] = {
        {"one inside", {0, 0}, {{5, 4, 11, 9}}, {0, 0, 24, 18}},
        {"across the left edge", {0, 0}, {{-3, 5, 4, 10}}, {0, 0, 24, 18}},
        {"across the bottom right corner", {0, 0}, {{20, 14, 30, 30}}, {0, 0, 24, 18}},
        {"two overlapping", {0, 0}, {{3, 3, 10, 8}, {7, 6, 14, 12}}, {0, 0, 24, 18}},
        {"covering everything", {0, 0}, {{-1, -1, 25, 19}}, {0, 0, 24, 18}},
        {"empty", {0, 0}, {{5, 5, 5, 12}, {8, 8, 14, 8}}, {0, 0, 24, 18}},
        {"reversed", {0, 0}, {{12, 10, 6, 4}}, {0, 0, 24, 18}},
        {"one pixel", {0, 0}, {{7, 7, 8, 8}}, {0, 0, 24, 18}},
        {"after moving the viewport", {3, 2}, {{0, 0, 4, 4}}, {-3, -2, 21, 16}},
        {"under a part copy", {0, 0}, {{6, 6, 12, 9}}, {4, 3, 17, 13}},
    };
    std::vector<ShapeCase> cases;
    for (const Holes& h : all) {
        cases.push_back(
            ShapeCase{"ExcludeClipRect", std::string("ExcludeClipRect then BitBlt, ") + h.name, 24, 18, [h](HDC dc) {
                          Canvas source(24, 18, kPen);
                          SetViewportOrgEx(dc, h.viewport.x, h.viewport.y, nullptr);
                          for (const RECT& r : h.holes) {
                              ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
                          }
                          BitBlt(dc, h.blit.left, h.blit.top, h.blit.right - h.blit.left, h.blit.bottom - h.blit.top,
                                 source.dc(), 0, 0, SRCCOPY);
                          SelectClipRgn(dc, nullptr);
                          SetViewportOrgEx(dc, 0, 0, nullptr);
                      }});
    }
    return cases;
}

std::vector<ShapeCase> AllCases() {
    std::vector<ShapeCase> cases = EllipseCases();
    for (auto* more : {&FillCases, &ClipBlitCases}) {
        for (ShapeCase& c : more()) {
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Writes the table from this run's pictures. Long row tables are split into string
// pieces so that no line of the file grows too long.
bool WriteTable(const char* path, const std::vector<ShapeCase>& cases) {
    FILE* f = std::fopen(path, "w");
    if (!f) {
        return false;
    }
    std::fprintf(f,
                 "// Expected pictures of the shape table (shape_table_test.cpp), written by the real GDI.\n"
                 "// Generated by tests/gdi/make_shape_table.sh: do not edit by hand.\n");
    for (const ShapeCase& c : cases) {
        Canvas canvas(c.width, c.height, kPaper);
        c.draw(canvas.dc());
        GdiFlush();
        const std::string rows = Encode(Rows(canvas));
        std::fprintf(f, "{%s, %d, %d, 0x%016llxULL,\n", Quoted(c.name).c_str(), c.width, c.height,
                     static_cast<unsigned long long>(Hash(canvas)));
        for (std::size_t i = 0; i < rows.size(); i += 100) {
            std::fprintf(f, " \"%s\"\n", rows.substr(i, 100).c_str());
        }
        std::fprintf(f, "},\n");
    }
    return std::fclose(f) == 0;
}

// Expected and actual rows side by side, with the differing rows marked.
std::string Diff(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    std::ostringstream out;
    int pixels = 0;
    for (std::size_t y = 0; y < expected.size() && y < actual.size(); ++y) {
        for (std::size_t x = 0; x < expected[y].size() && x < actual[y].size(); ++x) {
            pixels += expected[y][x] != actual[y][x];
        }
    }
    out << pixels << " pixel(s) differ ('.' paper, '#' pen, 'o' brush, 'c' inverted, '?' other)\n";
    out << "expected | actual\n";
    const bool wide = !expected.empty() && expected[0].size() > 60;
    for (std::size_t y = 0; y < expected.size() || y < actual.size(); ++y) {
        const std::string e = y < expected.size() ? expected[y] : "";
        const std::string a = y < actual.size() ? actual[y] : "";
        if (wide && e == a) {
            continue;  // large pictures: only the rows that differ
        }
        out << e << (e == a ? " | " : " * ") << a;
        if (wide) {
            out << "   row " << y;
        }
        out << '\n';
    }
    return out.str();
}

#ifdef _WIN32
// True if the pictures differ only in rows that come out as one run of brush across the
// whole surface where the expected row holds no brush at all.
bool OnlyStrayBrushRows(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    if (expected.size() != actual.size()) {
        return false;
    }
    bool any = false;
    for (std::size_t y = 0; y < expected.size(); ++y) {
        if (expected[y] == actual[y]) {
            continue;
        }
        if (actual[y].find_first_not_of('o') != std::string::npos || expected[y].find('o') != std::string::npos) {
            return false;
        }
        any = true;
    }
    return any;
}
#endif

void CheckFamily(const std::string& family) {
    const std::vector<ShapeCase> cases = AllCases();
    std::map<std::string, const TableEntry*> table;
    for (const TableEntry& e : kShapeTable) {
        table[e.name] = &e;
    }
    std::vector<std::string> differing;
    for (const ShapeCase& c : cases) {
        if (c.family != family) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const auto it = table.find(c.name);
        if (it == table.end()) {
            ADD_FAILURE() << "no picture in shape_table.inc: regenerate it (see shape_table_test.cpp)";
            continue;
        }
        const TableEntry& e = *it->second;
        ASSERT_EQ(c.width, e.width) << "the table is stale: regenerate it";
        ASSERT_EQ(c.height, e.height) << "the table is stale: regenerate it";
        Canvas canvas(c.width, c.height, kPaper);
        c.draw(canvas.dc());
        GdiFlush();
        const std::vector<std::string> expected = Decode(e.rows);
        const std::vector<std::string> actual = Rows(canvas);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.height)) << "malformed row table";
        if (Hash(canvas) == e.hash && expected == actual) {
            continue;
        }
#ifdef _WIN32
        // Wine's GDI, depending on what the process did before, fills a whole row of the
        // surface with the brush where a thin ellipse leaves a row of its box empty (the
        // cut-off tips of 3 x 9 and 3 x 14 with a pen); the table's run drew those rows
        // empty. That is a fault of Wine's, not another shape, so it is reported and
        // passed over here. Our layer gets no such allowance.
        if (OnlyStrayBrushRows(expected, actual)) {
            std::printf("note: %s: Wine filled empty rows of the box with the brush\n", c.name.c_str());
            continue;
        }
#endif
        differing.push_back(c.name);
        if (expected == actual) {
            ADD_FAILURE() << "same classes of colour but different colours (hash differs)";
        } else {
            ADD_FAILURE() << Diff(expected, actual);
        }
    }
    if (!differing.empty()) {
        std::string list;
        for (const std::string& n : differing) {
            list += "  " + n + "\n";
        }
        ADD_FAILURE() << differing.size() << " shape(s) of " << family << " differ:\n" << list;
    }
}

class GdiShapeTable : public ::testing::Test {
protected:
    void SetUp() override {
        const char* out = std::getenv("MIREL_SHAPE_TABLE_OUT");
        if (!out || !*out) {
            return;
        }
        // Generator mode: one test writes the whole table, the others have nothing to do.
        static bool written = false;
        if (!written) {
            ASSERT_TRUE(WriteTable(out, AllCases())) << "cannot write " << out;
            written = true;
        }
        GTEST_SKIP() << "wrote the shape table to " << out;
    }
};

}  // namespace

TEST_F(GdiShapeTable, EveryCaseHasOneUniqueName) {
    std::map<std::string, int> seen;
    for (const ShapeCase& c : AllCases()) {
        EXPECT_EQ(++seen[c.name], 1) << c.name;
    }
    for (const TableEntry& e : kShapeTable) {
        EXPECT_EQ(seen.count(e.name), 1u) << "stale table entry: " << e.name;
    }
}

TEST_F(GdiShapeTable, RowTablesRoundTrip) {
    const std::vector<std::string> rows = {"..##oooo##..", "..##oooo##..", "", "????", "c"};
    EXPECT_EQ(Decode(Encode(rows)), rows);
    EXPECT_EQ(Encode(rows), "2.2#4o2#2./=//4?/c");
    for (const char* bad : {"3", "=", "2/x", "1/2="}) {
        EXPECT_TRUE(Decode(bad).empty()) << bad;
    }
}

TEST_F(GdiShapeTable, Ellipse) { CheckFamily("Ellipse"); }
TEST_F(GdiShapeTable, EllipseLarge) { CheckFamily("EllipseLarge"); }
TEST_F(GdiShapeTable, EllipseHollow) { CheckFamily("EllipseHollow"); }
TEST_F(GdiShapeTable, Rectangle) { CheckFamily("Rectangle"); }
TEST_F(GdiShapeTable, FillRect) { CheckFamily("FillRect"); }
TEST_F(GdiShapeTable, PatBlt) { CheckFamily("PatBlt"); }
TEST_F(GdiShapeTable, OpaqueTextBox) { CheckFamily("ExtTextOut"); }
TEST_F(GdiShapeTable, ExcludeClipRect) { CheckFamily("ExcludeClipRect"); }
