// Random text into the evemu reader: a device description before the first NUL byte, if
// there is one, read as a separate .desc file, and the rest as the recording; whatever it
// accepts is decoded and reported (fuzz_recording.h).
#include "fuzz_recording.h"

#include "recording/evemu_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view desc;
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        desc = text.substr(0, nul);
        text.remove_prefix(nul + 1);
    }
    recording::Recording rec;
    recording::ReadError error;
    if (!recording::ReadEvemu(desc, "fuzz.desc", rec, error, true) ||
        !recording::ReadEvemu(text, "fuzz.evemu", rec, error, false, !desc.empty())) {
        FUZZ_CHECK(!error.message.empty() && !error.file.empty());
        return 0;
    }
    fuzz::CheckDecodedRecording(rec);
    return 0;
}
