// The touch state across batches: redraw requests, colours that outlive batches, and the
// clear command.
#include "cstring_printer.h"
#include "touch_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kOlive = 0x00007C7C;

TEST(TouchState, StartsEmptyWithRedrawPending) {
    const TouchState state;
    EXPECT_EQ(state.m_redrawPending, TRUE);
    EXPECT_TRUE(state.m_contactColours.empty());
    EXPECT_TRUE(state.m_trail.empty());
    EXPECT_TRUE(state.m_infoText.IsEmpty());
}

// A state with some text shown and the pending flag already turned into a redraw.
class AfterOneBatch : public testing::Test {
protected:
    void SetUp() override {
        Process(m_state, {Record(1, 100, 100, kDown | kPrimary), Record(2, 200, 200, kDown)});
        ASSERT_FALSE(m_state.m_infoText.IsEmpty());
        m_state.m_redrawPending = FALSE;  // the timer has redrawn
    }
    TouchState m_state;
};

TEST(ZeroRecordBatch, EmptyTextStaysEmptyWithoutRedraw) {
    TouchState state;
    state.m_redrawPending = FALSE;
    Process(state, {});
    EXPECT_TRUE(state.m_infoText.IsEmpty());
    EXPECT_EQ(state.m_redrawPending, FALSE);
}

TEST_F(AfterOneBatch, ZeroRecordBatchEmptiesTextAndRequestsRedraw) {
    Process(m_state, {});
    EXPECT_TRUE(m_state.m_infoText.IsEmpty());
    EXPECT_EQ(m_state.m_redrawPending, TRUE);
    // The trail and the colours outlive the text.
    EXPECT_EQ(m_state.m_trail.size(), 2u);
    EXPECT_EQ(m_state.m_contactColours.size(), 1u);
}

TEST_F(AfterOneBatch, EqualTextRequestsNoRedrawButAppendsPoints) {
    const CString before = m_state.m_infoText;
    Process(m_state, {Record(1, 100, 100, kMove | kPrimary), Record(2, 200, 200, kMove)});
    EXPECT_EQ(m_state.m_infoText, before);
    EXPECT_EQ(m_state.m_redrawPending, FALSE);
    EXPECT_EQ(TrailOf(m_state), (std::vector<TrailPoint>{{1, 1, kBlack}, {2, 2, kRed}, {1, 1, kBlack}, {2, 2, kRed}}));
}

TEST_F(AfterOneBatch, DifferentTextRequestsRedraw) {
    Process(m_state, {Record(1, 100, 199, kMove | kPrimary), Record(2, 200, 200, kMove)});
    EXPECT_EQ(m_state.m_redrawPending, FALSE) << "199 hundredths are still pixel 1";
    Process(m_state, {Record(1, 100, 200, kMove | kPrimary), Record(2, 200, 200, kMove)});
    EXPECT_EQ(m_state.m_redrawPending, TRUE);
}

TEST_F(AfterOneBatch, PendingFlagIsOnlyEverSetHere) {
    // A batch never clears a pending request that the timer has not served yet.
    m_state.m_redrawPending = TRUE;
    Process(m_state, {Record(1, 100, 100, kMove | kPrimary), Record(2, 200, 200, kMove)});
    EXPECT_EQ(m_state.m_redrawPending, TRUE);
}

TEST_F(AfterOneBatch, SecondaryKeepsColourAcrossBatchesAndPassesItOnAfterRelease) {
    Process(m_state, {Record(3, 300, 300, kDown)});
    Process(m_state, {Record(2, 400, 400, kMove), Record(3, 500, 500, kMove)});
    EXPECT_EQ(m_state.m_trail[3].colour, kRed);    // contact 2 still red
    EXPECT_EQ(m_state.m_trail[4].colour, kOlive);  // contact 3 olive
    Process(m_state, {Record(2, 400, 400, kUp)});
    EXPECT_EQ(m_state.m_contactColours.count(2), 0u);
    Process(m_state, {Record(4, 600, 600, kDown)});
    EXPECT_EQ(m_state.m_trail.back().colour, kRed);  // red freed by 2 goes to the new contact
}

TEST_F(AfterOneBatch, ReleaseOfLastFingerKeepsTheReleaseLines) {
    Process(m_state, {Record(1, 100, 100, kUp | kPrimary), Record(2, 200, 200, kUp)});
    EXPECT_EQ(m_state.m_infoText, CString(_T("共 2 点 \n ID\tX\tY\n1\t1\t1\t删除\n2\t2\t2\t删除\n")));
    EXPECT_TRUE(m_state.m_contactColours.empty());
    EXPECT_EQ(m_state.m_trail.size(), 2u);
    // The hint comes back with a batch of zero records.
    Process(m_state, {});
    EXPECT_TRUE(m_state.m_infoText.IsEmpty());
}

TEST_F(AfterOneBatch, ClearWithFingersDownKeepsColoursAndFlag) {
    const ContactColourMap colours = m_state.m_contactColours;
    ClearTouchState(m_state);
    EXPECT_TRUE(m_state.m_trail.empty());
    EXPECT_TRUE(m_state.m_infoText.IsEmpty());
    EXPECT_EQ(m_state.m_contactColours, colours);
    EXPECT_EQ(m_state.m_redrawPending, FALSE);

    m_state.m_redrawPending = TRUE;
    ClearTouchState(m_state);
    EXPECT_EQ(m_state.m_redrawPending, TRUE);

    // The next batch writes a new text and points; the fingers keep their colours.
    m_state.m_redrawPending = FALSE;
    Process(m_state, {Record(1, 700, 700, kMove | kPrimary), Record(2, 800, 800, kMove)});
    EXPECT_EQ(m_state.m_infoText, CString(_T("共 2 点 \n ID\tX\tY\n1\t7\t7\t主触摸点\n2\t8\t8\t\n")));
    EXPECT_EQ(m_state.m_redrawPending, TRUE);
    EXPECT_EQ(TrailOf(m_state), (std::vector<TrailPoint>{{7, 7, kBlack}, {8, 8, kRed}}));
}

TEST(TouchState, ElevenSecondaryContactsInOneBatch) {
    TouchState state;
    std::vector<TOUCHINPUT> records;
    for (DWORD id = 10; id < 21; ++id) {
        records.push_back(Record(id, 100, 100, kDown));
    }
    Process(state, records);
    ASSERT_EQ(state.m_trail.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(state.m_trail[i].colour, kContactPalette[i]) << i;
    }
    EXPECT_EQ(state.m_trail[10].colour, kBlack);
    EXPECT_EQ(state.m_contactColours.size(), 10u);
    EXPECT_EQ(state.m_contactColours.count(20), 0u);
    // Contact 11 (olive) lifts in the same batch as contact 20 moves: 20 gets olive.
    Process(state, {Record(11, 100, 100, kUp), Record(20, 100, 100, kMove)});
    EXPECT_EQ(state.m_trail.back().colour, kOlive);
    EXPECT_EQ(state.m_contactColours.at(20), kOlive);
}

}  // namespace
