// Dialog-initialisation data (resource type 240, named after its dialog): a list of
// entries, each a control ID (WORD), a message (WORD), a data length (DWORD) and that
// many bytes, ended by a zero WORD where the next control ID would be. Entries follow
// one another without padding.
//
// The reader is header-only and uses nothing of the platform, so that the framework
// reads the data with the same checks on both targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "neutral/byte_reader.h"
#include "neutral/parse_result.h"

namespace neutral {

struct DlgInitEntry {
    std::uint16_t controlId = 0;
    std::uint16_t message = 0;
    Bytes data;  // points into the resource
};

// Walks the whole list. The terminating zero is required: without it the data may
// have been cut off.
inline Parsed<std::vector<DlgInitEntry>> ParseDlgInit(Bytes data) {
    std::vector<DlgInitEntry> out;
    ByteReader in(data);
    for (;;) {
        std::size_t at = in.pos();
        auto id = in.u16();
        if (!id) {
            return Fail(at, "dialog-init data ends without its terminating zero");
        }
        if (*id == 0) {
            break;
        }
        auto message = in.u16();
        auto length = in.u32();
        if (!length) {
            return Fail(at, "truncated dialog-init entry for control " + std::to_string(*id));
        }
        auto bytes = in.take(*length);
        if (!bytes) {
            return Fail(at, "dialog-init entry for control " + std::to_string(*id) + " claims " +
                                std::to_string(*length) + " bytes, " + std::to_string(in.remaining()) + " remain");
        }
        out.push_back(DlgInitEntry{*id, *message, *bytes});
    }
    return out;
}

}  // namespace neutral
