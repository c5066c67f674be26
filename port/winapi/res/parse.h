// What every resource reader parses with: the byte reader and the parse result are
// port/neutral's, shared with the framework, and named here once for the whole library.
#pragma once

#include "neutral/byte_reader.h"
#include "neutral/parse_result.h"

namespace winapi::res {

using neutral::ByteReader;
using neutral::Bytes;
using neutral::Fail;
using neutral::Parsed;

}  // namespace winapi::res
