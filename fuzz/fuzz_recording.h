// What both recording readers' fuzz targets check once a reader has taken an input: the
// decoder's promises (every contact begins once and ends once, in that order, at a
// position on the screen when its axis has a range; one report per SYN_REPORT), and that
// the report and the coverage picture can be made from whatever was read.
#pragma once

#include "fuzz_check.h"

#include "recording/coverage.h"
#include "recording/evdev_decoder.h"
#include "recording/panel_report.h"

#include <cstddef>
#include <vector>

namespace fuzz {

inline void CheckDecodedRecording(const recording::Recording& rec) {
    // A small screen keeps the coverage picture small, so that the run is spent on the
    // readers and the decoder rather than on filling pixels.
    constexpr int kWidth = 64;
    constexpr int kHeight = 40;
    recording::Decoded d;
    recording::ReadError error;
    if (!recording::Decode(rec, kWidth, kHeight, d, error)) {
        FUZZ_CHECK(!error.message.empty());
        return;
    }
    std::vector<int> state(d.contacts, 0);  // 0 not yet down, 1 down, 2 ended
    std::size_t fromSyn = 0;
    for (const recording::Report& r : d.reports) {
        fromSyn += r.madeUp ? 0 : 1;
        for (const recording::Sample& s : r.samples) {
            FUZZ_CHECK(s.contact < d.contacts);
            int& st = state[s.contact];
            if (s.phase == recording::Phase::Begin) {
                FUZZ_CHECK(st == 0);
                st = 1;
            } else {
                FUZZ_CHECK(st == 1);
                st = s.phase == recording::Phase::End ? 2 : 1;
            }
            if (d.axisX.minimum < d.axisX.maximum) {
                FUZZ_CHECK(s.x >= 0 && s.x < kWidth * 100);
            }
            if (d.axisY.minimum < d.axisY.maximum) {
                FUZZ_CHECK(s.y >= 0 && s.y < kHeight * 100);
            }
        }
    }
    FUZZ_CHECK(fromSyn == d.synReports);
    for (const int st : state) {
        FUZZ_CHECK(st == 2);
    }
    const recording::PanelReport report = recording::MakeReport(rec, d, {});
    FUZZ_CHECK(report.panel.contacts == d.contacts);
    FUZZ_CHECK(report.panel.mostAtOnce <= d.contacts);
    FUZZ_CHECK(!recording::ReportJson(report).empty());
    FUZZ_CHECK(!recording::ReportText(report).empty());
    const recording::CoveragePicture pic = recording::MakeCoverage(d);
    FUZZ_CHECK(pic.pixels.size() == static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height));
}

}  // namespace fuzz
