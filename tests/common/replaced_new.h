// A replacement for the global operator new that tests can count and make fail. Include
// it in exactly one source file of a test binary: it defines operator new and delete for
// the whole program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace testalloc {

// While set, every allocation is counted in g_allocations.
inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};
// When set, asked about each allocation's size; true makes that allocation throw
// std::bad_alloc.
inline std::atomic<bool (*)(std::size_t)> g_shouldFail{nullptr};

}  // namespace testalloc

void* operator new(std::size_t size) {
    if (testalloc::g_counting.load(std::memory_order_relaxed)) {
        testalloc::g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (auto shouldFail = testalloc::g_shouldFail.load(std::memory_order_relaxed); shouldFail && shouldFail(size)) {
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// GCC sees free() on memory from operator new; here operator new is malloc, so it matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

// The other forms do what the standard library's own do, on top of the replacement: the
// array and non-throwing forms call the plain operator new, so they are counted and can
// fail too. Replacing them matters under AddressSanitizer, which would otherwise hand
// out their memory from its own allocator and then see it given back to free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
