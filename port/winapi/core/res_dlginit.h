// Dialog-initialisation data (resource type 240, named after its dialog): a list of
// entries, each a control ID (WORD), a message (WORD), a data length (DWORD) and that
// many bytes, ended by a zero WORD where the next control ID would be. Entries follow
// one another without padding.
#pragma once

#include <windows.h>

#include <vector>

#include "res_reader.h"
#include "res_result.h"

namespace winapi::res {

struct DlgInitEntry {
    WORD controlId = 0;
    WORD message = 0;
    Bytes data;  // points into the resource
};

// Walks the whole list. The terminating zero is required: without it the data may
// have been cut off.
Parsed<std::vector<DlgInitEntry>> ParseDlgInit(Bytes data);

}  // namespace winapi::res
