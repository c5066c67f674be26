// ProcessTouchBatch on batches of moving contacts: one primary and the rest secondary,
// each moving a pixel per batch, so that every batch yields a new text (the common case
// while fingers slide). Items are records, so the figure reads as time per record.
#include "touch_batch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The trail grows by a point per record without limit; emptying it now and then keeps
// the figure about the batch, not about a deque of millions of points.
constexpr std::size_t kTrailLimit = 4096;

LONG StartX(UINT i) { return 50000 + static_cast<LONG>(i) * 10000; }

void BM_ProcessTouchBatch(benchmark::State& bench) {
    const auto count = static_cast<UINT>(bench.range(0));
    std::vector<TOUCHINPUT> records(count);
    for (UINT i = 0; i < count; ++i) {
        records[i] = TOUCHINPUT{};
        records[i].dwID = 100 + i;
        records[i].dwFlags = TOUCHEVENTF_MOVE | (i == 0 ? TOUCHEVENTF_PRIMARY : 0);
        records[i].x = StartX(i);
        records[i].y = 40000;
    }
    TouchState state;
    auto toClient = [](POINT& p) {
        p.x -= 120;
        p.y -= 80;
    };
    for (auto _ : bench) {
        for (TOUCHINPUT& record : records) {
            record.x += 100;  // one pixel to the right
        }
        ProcessTouchBatch(state, records.data(), count, toClient);
        benchmark::DoNotOptimize(state.m_infoText.GetString());
        if (state.m_trail.size() >= kTrailLimit) {
            state.m_trail.clear();
            for (UINT i = 0; i < count; ++i) {
                records[i].x = StartX(i);  // back to the left, to stay on a plausible screen
            }
        }
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * count);
}

BENCHMARK(BM_ProcessTouchBatch)->Arg(1)->Arg(2)->Arg(10);

}  // namespace
