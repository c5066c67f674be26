/*
 * Reads a recording from files or from text into one Recording, with an optional separate evemu
 * description. The description is read first into the output, and its device is kept aside. The
 * events file is then read into the same Recording. For an evemu events file, the kept device then
 * replaces whatever the events file set.
 */
#include "read_recording.h"

#include "evemu_reader.h"
#include "libinput_reader.h"

#include <fstream>
#include <sstream>

namespace recording {
namespace {

// Recordings are text of a few megabytes at most; anything far larger is not one.
constexpr std::streamoff kMaxFileBytes = std::streamoff{512} << 20;

// Reads the whole file as raw bytes. The size is taken from the end position before anything is
// copied, so an oversized file fails without being loaded.
bool Slurp(const std::string& path, std::string& text, ReadError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ReadError{path, 0, "cannot open the file"};
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > kMaxFileBytes) {
        error = ReadError{path, 0, "the file is too large for a recording"};
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = ReadError{path, 0, "cannot read the file"};
        return false;
    }
    text = buffer.str();
    return true;
}

}  // namespace

bool ReadRecordingText(std::string_view text, const std::string& file, std::string_view descText,
                       const std::string& descFile, Recording& out, ReadError& error) {
    // Starts from an empty Recording so that nothing from an earlier read survives when out is
    // reused.
    out = Recording{};
    const bool haveDesc = !descFile.empty();
    if (haveDesc && !ReadEvemu(descText, descFile, out, error, true)) {
        return false;
    }
    // A description file that parses but declares no device is refused, and the error points at
    // that file.
    if (haveDesc && !out.device.described) {
        error = ReadError{descFile, 0, "no device description in the file"};
        return false;
    }
    const Device device = out.device;
    bool ok = false;
    if (LooksLikeEvemu(text)) {
        ok = ReadEvemu(text, file, out, error, false, haveDesc);
    } else {
        if (haveDesc) {
            out.notes.push_back("a libinput record file describes its device itself; " + descFile + " is not used");
        }
        ok = ReadLibinputRecord(text, file, out, error);
    }
    // Only evemu events take the description's device; a libinput file keeps its own, as the note
    // above says.
    if (ok && haveDesc && out.format == "evemu") {
        out.device = device;
    }
    return ok;
}

bool ReadRecordingFile(const std::string& path, const std::string& descPath, Recording& out, ReadError& error) {
    std::string text;
    std::string desc;
    if (!Slurp(path, text, error) || (!descPath.empty() && !Slurp(descPath, desc, error))) {
        return false;
    }
    return ReadRecordingText(text, path, desc, descPath, out, error);
}

}  // namespace recording
