// Random text into the libinput record reader (its YAML included); whatever it accepts
// is decoded and reported (fuzz_recording.h).
#include "fuzz_recording.h"

#include "recording/libinput_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    recording::Recording rec;
    recording::ReadError error;
    if (!recording::ReadLibinputRecord(text, "fuzz.yml", rec, error)) {
        FUZZ_CHECK(!error.message.empty() && error.file == "fuzz.yml");
        return 0;
    }
    fuzz::CheckDecodedRecording(rec);
    return 0;
}
