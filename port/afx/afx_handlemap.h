// The per-thread maps from Win32 handles to the framework's wrapper objects.
//
// Permanent entries are objects that the program owns and bound to a handle; the map only
// points at them. Temporary entries are wrappers that the map creates on demand for
// unbound handles and owns itself, one per handle, so their number is bounded by the
// number of distinct handles asked for; AfxDeleteTempMaps frees them.
#pragma once

#include <windows.h>

#include <memory>
#include <unordered_map>

namespace afx_detail {

template <typename Handle, typename Object, Handle Object::*HandleMember>
class HandleMap {
public:
    [[nodiscard]] Object* FindPermanent(Handle handle) const {
        const auto found = m_permanent.find(handle);
        return found == m_permanent.end() ? nullptr : found->second;
    }

    // The permanent object, else a temporary wrapper (created now if need be).
    [[nodiscard]] Object* FromHandle(Handle handle) {
        if (handle == nullptr) {
            return nullptr;
        }
        if (Object* permanent = FindPermanent(handle)) {
            return permanent;
        }
        std::unique_ptr<Object>& temporary = m_temporary[handle];
        if (!temporary) {
            temporary = std::make_unique<Object>();
            temporary.get()->*HandleMember = handle;
        }
        return temporary.get();
    }

    void SetPermanent(Handle handle, Object* object) {
        // A temporary wrapper of the same handle may still be in use by a caller; it
        // stays until the next clean-up, and lookups now find the bound object first.
        m_permanent[handle] = object;
    }
    void RemovePermanent(Handle handle) { m_permanent.erase(handle); }

    void DeleteTemporaries() {
        // The wrappers do not own their handles: unbind before destroying them.
        for (auto& entry : m_temporary) {
            entry.second.get()->*HandleMember = nullptr;
        }
        m_temporary.clear();
    }

    [[nodiscard]] bool IsTemporary(const Object* object) const {
        for (const auto& entry : m_temporary) {
            if (entry.second.get() == object) {
                return true;
            }
        }
        return false;
    }

private:
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, std::unique_ptr<Object>> m_temporary;
};

}  // namespace afx_detail
