// Temporary wrappers for handles that no C++ object owns (FromHandle on a stock
// object, the previous object SelectObject hands back, the HDC of WM_ERASEBKGND).
//
// Each wrapper type keeps a per-thread ring of 64 reusable wrappers. Asking again for a
// handle that is in the ring gives the same wrapper; a wrapper stays valid for at least
// the next 63 temporaries made after its last use (a clock sweep passes it over once
// when it was used). Finding or replacing a wrapper costs a constant few steps and no
// allocation once the ring is full, so drawing code may select thousands of objects per
// frame. Keep the handle, not the wrapper, across long loops.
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
        for (Entry& e : m_entries) {
            if (e.wrapper) {
                e.wrapper->DetachTemporary();
            }
        }
    }

    Wrapper* Get(Handle handle) {
        if (!handle) {
            return nullptr;
        }
        std::uint8_t& slot = m_index[Hash(handle)];
        Entry& hit = m_entries[slot];
        if (hit.wrapper && hit.handle == handle) {
            hit.used = true;
            return hit.wrapper.get();
        }
        // Second chance: a wrapper used since the hand last passed is skipped once.
        while (m_entries[m_hand].used) {
            m_entries[m_hand].used = false;
            m_hand = (m_hand + 1) % kSize;
        }
        const std::size_t victim = m_hand;
        m_hand = (m_hand + 1) % kSize;
        Entry& e = m_entries[victim];
        if (!e.wrapper) {
            e.wrapper = std::make_unique<Wrapper>();
        } else {
            e.wrapper->DetachTemporary();
        }
        e.wrapper->AttachTemporary(handle);
        e.handle = handle;
        e.used = true;
        slot = static_cast<std::uint8_t>(victim);
        return e.wrapper.get();
    }

private:
    struct Entry {
        Handle handle{};
        std::unique_ptr<Wrapper> wrapper;
        bool used = false;
    };
    static constexpr std::size_t kSize = 64;
    static constexpr std::size_t kIndexSize = 256;
    // Where a handle's wrapper sits, by a hash of the handle; a handle whose slot was
    // taken by another simply gets a new wrapper the next time.
    static std::size_t Hash(Handle handle) {
        const auto v = reinterpret_cast<std::uintptr_t>(handle);
        return (v ^ (v >> 8) ^ (v >> 20)) % kIndexSize;
    }
    std::array<Entry, kSize> m_entries{};
    std::array<std::uint8_t, kIndexSize> m_index{};
    std::size_t m_hand = 0;
};
