// One batch on a fresh touch state: the text it yields and the trail it leaves.
#include "cstring_printer.h"
#include "touch_test_util.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr LONG kLongMin = std::numeric_limits<LONG>::min();
constexpr LONG kLongMax = std::numeric_limits<LONG>::max();
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kOlive = 0x00007C7C;

struct BatchCase {
    const char* name;
    std::vector<TOUCHINPUT> records;
    const WCHAR* text;
    std::vector<TrailPoint> trail;
};

class BatchTable : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchTable, TextAndTrail) {
    const BatchCase& c = GetParam();
    TouchState state;
    state.m_redrawPending = FALSE;
    Process(state, c.records);
    EXPECT_EQ(state.m_infoText, CString(c.text));
    EXPECT_EQ(TrailOf(state), c.trail);
    // Every case yields a text different from the empty start, so it asks for a redraw.
    EXPECT_EQ(state.m_redrawPending, TRUE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTable,
    testing::Values(
        BatchCase{"WorkedExample",
                  {Record(3, 250, 999, kDown | kPrimary)},
                  _T("共 1 点 \n ID\tX\tY\n3\t2\t9\t主触摸点\n"),
                  {{2, 9, kBlack}}},
        // Signed division truncates toward zero.
        BatchCase{"NegativeTruncatesTowardZero",
                  {Record(1, -150, -199, kMove | kPrimary)},
                  _T("共 1 点 \n ID\tX\tY\n1\t-1\t-1\t主触摸点\n"),
                  {{-1, -1, kBlack}}},
        BatchCase{"ExtremeCoordinates",
                  {Record(1, kLongMin, kLongMax, kPrimary)},
                  _T("共 1 点 \n ID\tX\tY\n1\t-21474836\t21474836\t主触摸点\n"),
                  {{-21474836, 21474836, kBlack}}},
        // IDs print as signed 32-bit numbers.
        BatchCase{"HighIdsPrintNegative",
                  {Record(0x80000000, 100, 100, kPrimary), Record(0xFFFFFFFF, 200, 200, kDown)},
                  _T("共 2 点 \n ID\tX\tY\n-2147483648\t1\t1\t主触摸点\n-1\t2\t2\t\n"),
                  {{1, 1, kBlack}, {2, 2, kRed}}},
        BatchCase{"PrimaryAndSecondary",
                  {Record(1, 1000, 2000, kDown | kPrimary), Record(2, 3000, 4000, kDown)},
                  _T("共 2 点 \n ID\tX\tY\n1\t10\t20\t主触摸点\n2\t30\t40\t\n"),
                  {{10, 20, kBlack}, {30, 40, kRed}}},
        // The empty label leaves a tab directly before the line feed.
        BatchCase{"SecondaryLineEndsWithTab",
                  {Record(5, 100, 200, kMove)},
                  _T("共 1 点 \n ID\tX\tY\n5\t1\t2\t\n"),
                  {{1, 2, kRed}}},
        // Any record without the release flag is a position record, whatever else it has.
        BatchCase{"NoFlagsIsPosition",
                  {Record(5, 100, 200, 0), Record(6, 100, 200, TOUCHEVENTF_INRANGE | TOUCHEVENTF_PALM)},
                  _T("共 2 点 \n ID\tX\tY\n5\t1\t2\t\n6\t1\t2\t\n"),
                  {{1, 2, kRed}, {1, 2, kOlive}}},
        // The header counts release records too, and they add a line of their own.
        BatchCase{"PositionAndReleaseCountTwo",
                  {Record(1, 500, 600, kMove | kPrimary), Record(2, 700, 800, kUp)},
                  _T("共 2 点 \n ID\tX\tY\n1\t5\t6\t主触摸点\n2\t7\t8\t删除\n"),
                  {{5, 6, kBlack}}},
        BatchCase{"ReleaseOnly",
                  {Record(1, 500, 600, kUp | kPrimary), Record(2, -150, 800, kUp)},
                  _T("共 2 点 \n ID\tX\tY\n1\t5\t6\t删除\n2\t-1\t8\t删除\n"),
                  {}},
        // A record with both down and up flags is a release.
        BatchCase{"UpWinsOverDown", {Record(4, 100, 100, kDown | kUp)}, _T("共 1 点 \n ID\tX\tY\n4\t1\t1\t删除\n"), {}},
        // A contact released and touching again in one batch gets the colour afresh.
        BatchCase{"ReleaseThenNewInOneBatch",
                  {Record(1, 100, 100, kDown), Record(1, 100, 100, kUp), Record(2, 300, 300, kDown)},
                  _T("共 3 点 \n ID\tX\tY\n1\t1\t1\t\n1\t1\t1\t删除\n2\t3\t3\t\n"),
                  {{1, 1, kRed}, {3, 3, kRed}}}),
    [](const testing::TestParamInfo<BatchCase>& p) { return p.param.name; });

TEST(ProcessTouchBatch, ConversionAppliedToTrailNotText) {
    TouchState state;
    const std::vector<TOUCHINPUT> records = {Record(1, 25000, 36000, kPrimary), Record(2, 100, 100, kDown)};
    int calls = 0;
    // A window whose client area starts at screen (100, 50).
    auto toClient = [&calls](POINT& p) {
        ++calls;
        p.x -= 100;
        p.y -= 50;
    };
    ProcessTouchBatch(state, records.data(), 2, toClient);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(TrailOf(state), (std::vector<TrailPoint>{{150, 310, kBlack}, {-99, -49, kRed}}));
    EXPECT_EQ(state.m_infoText, CString(_T("共 2 点 \n ID\tX\tY\n1\t250\t360\t主触摸点\n2\t1\t1\t\n")));
}

TEST(ProcessTouchBatch, ConversionNotCalledForReleases) {
    TouchState state;
    const std::vector<TOUCHINPUT> records = {Record(1, 100, 100, kUp)};
    int calls = 0;
    ProcessTouchBatch(state, records.data(), 1, [&calls](POINT&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(ProcessTouchBatch, NullRecordsCountAsEmpty) {
    TouchState state;
    state.m_infoText = _T("old");
    state.m_redrawPending = FALSE;
    ProcessTouchBatch(state, nullptr, 5, Identity);
    EXPECT_TRUE(state.m_infoText.IsEmpty());
    EXPECT_EQ(state.m_redrawPending, TRUE);
    EXPECT_TRUE(state.m_trail.empty());
}

}  // namespace
