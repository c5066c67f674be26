// Dialog-initialisation data.
#include "res_dlginit.h"

#include <string>

namespace winapi::res {

Parsed<std::vector<DlgInitEntry>> ParseDlgInit(Bytes data) {
    std::vector<DlgInitEntry> out;
    ByteReader in(data);
    for (;;) {
        std::size_t at = in.pos();
        auto id = in.u16();
        if (!id) return Fail(at, "dialog-init data ends without its terminating zero");
        if (*id == 0) break;
        auto message = in.u16();
        auto length = in.u32();
        if (!length) return Fail(at, "truncated dialog-init entry for control " + std::to_string(*id));
        auto bytes = in.take(*length);
        if (!bytes) {
            return Fail(at, "dialog-init entry for control " + std::to_string(*id) + " claims " + std::to_string(*length) +
                                " bytes, " + std::to_string(in.remaining()) + " remain");
        }
        out.push_back(DlgInitEntry{*id, *message, *bytes});
    }
    return out;
}

}  // namespace winapi::res
