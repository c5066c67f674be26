// Reading dialog templates: the main dialog's template, and broken ones that claim the
// largest item count in a few bytes, as damaged or hostile data does. The broken ones
// must cost about what their bytes do, not what their claim would: each figure comes
// with the largest single allocation one parse made (largest_alloc), which a plain
// allocator hands out lazily but a sanitizer's, as the fuzzers run, has to prepare.
#include <benchmark/benchmark.h>

#include "res/dialog_template.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<std::size_t> g_largestAlloc{0};
}  // namespace

// Every allocation of this program goes through here, so that the largest can be seen.
// GCC takes the free() in these replacements for a mismatch with operator new; they are
// the pair, so the warning does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    std::size_t seen = g_largestAlloc.load(std::memory_order_relaxed);
    while (size > seen && !g_largestAlloc.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutText(std::vector<std::uint8_t>& out, const char16_t* s) {
    for (; *s; ++s) {
        Put16(out, *s);
    }
    Put16(out, 0);
}

// An extended template with the main dialog's header and `items` push buttons, but a
// header that claims `claimed` items.
std::vector<std::uint8_t> Template(unsigned claimed, unsigned items) {
    std::vector<std::uint8_t> out;
    Put16(out, 1);
    Put16(out, 0xFFFF);
    Put32(out, 0);           // help ID
    Put32(out, 0x00040000);  // extended style
    Put32(out, 0x90CD0048);  // style, with DS_SETFONT
    Put16(out, claimed);
    for (int v : {0, 0, 320, 200}) {
        Put16(out, static_cast<unsigned>(v));
    }
    Put16(out, 0);  // no menu
    Put16(out, 0);  // the dialog class
    PutText(out, u"Mirel");
    Put16(out, 9);
    Put16(out, 0);
    out.push_back(0);
    out.push_back(1);
    PutText(out, u"MS Shell Dlg");
    for (unsigned i = 0; i < items; ++i) {
        while (out.size() % 4) {
            out.push_back(0);
        }
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0x50010000);
        for (int v : {0, 0, 33, 14}) {
            Put16(out, static_cast<unsigned>(v));
        }
        Put32(out, 1001 + i);
        Put16(out, 0xFFFF);
        Put16(out, 0x0080);
        PutText(out, u"\u6e05\u5c4f");
        Put16(out, 0);
    }
    return out;
}

void Parse(benchmark::State& state, const std::vector<std::uint8_t>& bytes, bool ok) {
    std::size_t largest = 0;
    for (auto _ : state) {
        g_largestAlloc.store(0, std::memory_order_relaxed);
        const auto result = winapi::ParseDialogTemplate(bytes.data(), bytes.size());
        if (result.Ok() != ok) {
            state.SkipWithError("unexpected parse result");
        }
        benchmark::DoNotOptimize(result);
        largest = std::max(largest, g_largestAlloc.load(std::memory_order_relaxed));
    }
    state.counters["largest_alloc"] = static_cast<double>(largest);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_MainDialogTemplate(benchmark::State& state) { Parse(state, Template(1, 1), true); }
BENCHMARK(BM_MainDialogTemplate);

// The header claims 65 535 items; the data holds `range` of them.
void BM_TemplateClaiming65535Items(benchmark::State& state) {
    Parse(state, Template(65535, static_cast<unsigned>(state.range(0))), false);
}
BENCHMARK(BM_TemplateClaiming65535Items)->Arg(0)->Arg(1)->Arg(64);

// The same claim where the caller gave no size, only the generous bound.
void BM_UnsizedTemplateClaiming65535Items(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = Template(65535, 1);
    bytes.resize(winapi::kMaxUnsizedTemplateBytes, 0);
    Parse(state, bytes, false);
}
BENCHMARK(BM_UnsizedTemplateClaiming65535Items);

}  // namespace
