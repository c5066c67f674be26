// Processing a batch must not allocate per record: the trail grows in blocks and the
// batch's text is reserved once. This binary replaces operator new to count.
#include "touch_test_util.h"

#include "replaced_new.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testalloc::g_allocations;
using testalloc::g_counting;

namespace {

// Allocations made by one batch of n moving contacts whose colours are already held.
long AllocationsForBatch(UINT n) {
    TouchState state;
    std::vector<TOUCHINPUT> records;
    for (UINT i = 0; i < n; ++i) {
        // IDs repeat over ten contacts, so the colour map is full after the first batch.
        records.push_back(Record(i % 10, 100000 + static_cast<LONG>(i) * 100, 50000, i == 0 ? kPrimary : kMove));
    }
    Process(state, records);
    for (TOUCHINPUT& record : records) {
        record.x += 100;
    }
    g_allocations = 0;
    g_counting = true;
    ProcessTouchBatch(state, records.data(), n, [](POINT& p) { p.x -= 10; });
    g_counting = false;
    EXPECT_EQ(state.m_trail.size(), 2u * n);
    return g_allocations;
}

TEST(TouchBatchAllocations, NotPerRecord) {
    for (const UINT n : {1u, 10u, 100u, 1000u}) {
        const long allocations = AllocationsForBatch(n);
        // The text once (or a few times as it doubles), plus a deque block per many points.
        EXPECT_LE(allocations, static_cast<long>(n / 8 + 4)) << n << " records";
        RecordProperty("allocations_" + std::to_string(n), static_cast<int>(allocations));
    }
}

}  // namespace
