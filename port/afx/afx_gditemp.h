// Temporary wrappers for handles that no C++ object owns (FromHandle on a stock
// object, the previous object SelectObject hands back, the HDC of WM_ERASEBKGND).
//
// Each wrapper type keeps a per-thread ring of reusable wrappers: asking again for the
// same handle gives the same wrapper, and a wrapper stays valid until 63 other handles
// have been wrapped after its last use. Nothing is allocated once the ring is full, so
// drawing code may select thousands of objects per frame without heap traffic. Keep
// the handle, not the wrapper, across long loops.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

template <typename Wrapper, typename Handle>
class AfxTempRing {
public:
    AfxTempRing() = default;
    AfxTempRing(const AfxTempRing&) = delete;
    AfxTempRing& operator=(const AfxTempRing&) = delete;
    ~AfxTempRing() {
        // Temporaries never own their handles.
        for (Entry& e : m_entries)
            if (e.wrapper) e.wrapper->DetachTemporary();
    }

    Wrapper* Get(Handle handle) {
        if (!handle) return nullptr;
        ++m_clock;
        Entry* oldest = &m_entries[0];
        for (Entry& e : m_entries) {
            if (e.wrapper && e.handle == handle) {
                e.lastUse = m_clock;
                return e.wrapper.get();
            }
            if (e.lastUse < oldest->lastUse) oldest = &e;
        }
        if (!oldest->wrapper) {
            oldest->wrapper = std::make_unique<Wrapper>();
        } else {
            oldest->wrapper->DetachTemporary();
        }
        oldest->wrapper->AttachTemporary(handle);
        oldest->handle = handle;
        oldest->lastUse = m_clock;
        return oldest->wrapper.get();
    }

private:
    struct Entry {
        Handle handle{};
        std::unique_ptr<Wrapper> wrapper;
        std::uint64_t lastUse = 0;
    };
    static constexpr std::size_t kSize = 64;
    std::array<Entry, kSize> m_entries{};
    std::uint64_t m_clock = 0;
};
