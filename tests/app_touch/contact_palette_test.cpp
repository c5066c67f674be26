// Colour assignment: first free colour in table order, held until release.
#include "contact_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr COLORREF kBlack = 0x00000000;

TEST(ContactPalette, TableAsPublished) {
    const COLORREF expected[10] = {0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00, 0x00FF0000,
                                   0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC, 0x00000000};
    ASSERT_EQ(kContactPalette.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(kContactPalette[i], expected[i]) << "index " << i;
    }
    // Distinct entries: the map's no-shared-colour rule depends on it.
    EXPECT_EQ(std::set<COLORREF>(kContactPalette.begin(), kContactPalette.end()).size(), 10u);
}

// A sequence of operations on one map, and the colour each ColourForContact answers.
struct Step {
    enum Kind { Ask, Release } kind;
    DWORD id;
    COLORREF expected;  // for Ask
};

struct PaletteCase {
    const char* name;
    std::vector<Step> steps;
    ContactColourMap finalMap;
};

class ColourForContactTable : public testing::TestWithParam<PaletteCase> {};

TEST_P(ColourForContactTable, Sequence) {
    ContactColourMap colours;
    int n = 0;
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Ask) {
            EXPECT_EQ(ColourForContact(colours, step.id), step.expected) << "step " << n << ", id " << step.id;
        } else {
            ReleaseContact(colours, step.id);
        }
        ++n;
    }
    EXPECT_EQ(colours, GetParam().finalMap);
}

Step A(DWORD id, COLORREF c) { return Step{Step::Ask, id, c}; }
Step R(DWORD id) { return Step{Step::Release, id, 0}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourForContactTable,
    testing::Values(
        PaletteCase{"FirstContactRed", {A(7, 0x000000FF)}, {{7, 0x000000FF}}},
        PaletteCase{"InTableOrder",
                    {A(7, 0x000000FF), A(8, 0x00007C7C), A(9, 0x00867C00)},
                    {{7, 0x000000FF}, {8, 0x00007C7C}, {9, 0x00867C00}}},
        PaletteCase{"SameContactTwiceUnchanged",
                    {A(7, 0x000000FF), A(8, 0x00007C7C), A(7, 0x000000FF), A(8, 0x00007C7C)},
                    {{7, 0x000000FF}, {8, 0x00007C7C}}},
        // The freed red goes to the next new contact, not the next unused teal.
        PaletteCase{"FreedColourFirst",
                    {A(1, 0x000000FF), A(2, 0x00007C7C), R(1), A(3, 0x000000FF)},
                    {{2, 0x00007C7C}, {3, 0x000000FF}}},
        // With red and teal freed, the lower index (red) comes back first, whatever the
        // order of the releases.
        PaletteCase{
            "LowestFreedFirst",
            {A(1, 0x000000FF), A(2, 0x00007C7C), A(3, 0x00867C00), R(3), R(1), A(4, 0x000000FF), A(5, 0x00867C00)},
            {{2, 0x00007C7C}, {4, 0x000000FF}, {5, 0x00867C00}}},
        PaletteCase{"ReleaseUnknownChangesNothing", {A(1, 0x000000FF), R(99), R(0), R(0xFFFFFFFF)}, {{1, 0x000000FF}}},
        PaletteCase{"ReleaseTwice", {A(1, 0x000000FF), R(1), R(1)}, {}},
        // Colours depend on which are held, not on the IDs: large IDs sort last but are
        // served in the order they come.
        PaletteCase{"HighIdsUnsignedOrder",
                    {A(0xFFFFFFFF, 0x000000FF), A(0x80000000, 0x00007C7C), A(0, 0x00867C00)},
                    {{0, 0x00867C00}, {0x80000000, 0x00007C7C}, {0xFFFFFFFF, 0x000000FF}}}),
    [](const testing::TestParamInfo<PaletteCase>& p) { return p.param.name; });

TEST(ColourForContact, HighIdsSortAfterLowOnes) {
    ContactColourMap colours;
    ColourForContact(colours, 0x80000000);
    ColourForContact(colours, 5);
    ColourForContact(colours, 0x7FFFFFFF);
    std::vector<DWORD> keys;
    for (const auto& entry : colours) {
        keys.push_back(entry.first);
    }
    EXPECT_EQ(keys, (std::vector<DWORD>{5, 0x7FFFFFFF, 0x80000000}));
}

class TenHeld : public testing::Test {
protected:
    // Ten contacts hold the whole table, the tenth its black (index 9) as its own.
    void SetUp() override {
        for (DWORD id = 100; id < 110; ++id) {
            EXPECT_EQ(ColourForContact(m_colours, id), kContactPalette[id - 100]);
        }
        ASSERT_EQ(m_colours.size(), 10u);
    }
    ContactColourMap m_colours;
};

TEST_F(TenHeld, EleventhGetsBlackNotEnteredThenFirstFreed) {
    EXPECT_EQ(ColourForContact(m_colours, 200), kBlack);
    EXPECT_EQ(m_colours.count(200), 0u);
    EXPECT_EQ(m_colours.size(), 10u);
    // Still nothing free: it keeps asking and keeps getting black.
    EXPECT_EQ(ColourForContact(m_colours, 200), kBlack);
    EXPECT_EQ(m_colours.count(200), 0u);
    // The contact with the olive colour lifts; the eleventh gets olive on its next record.
    ReleaseContact(m_colours, 101);
    EXPECT_EQ(ColourForContact(m_colours, 200), 0x00007C7C);
    EXPECT_EQ(m_colours.at(200), 0x00007C7C);
    EXPECT_EQ(m_colours.size(), 10u);
}

TEST_F(TenHeld, ReleaseOfAnUnheldContactFreesNothing) {
    ReleaseContact(m_colours, 200);
    EXPECT_EQ(m_colours.size(), 10u);
    EXPECT_EQ(ColourForContact(m_colours, 201), kBlack);
}

}  // namespace
