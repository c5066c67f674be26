/*
 * Reads a libinput record YAML file into a Recording. The text becomes a YAML tree, and the first
 * device's evdev description gives the name, axis ranges and EV_KEY codes. Each evdev frame under
 * events: then appends its events in time order. Errors carry the file and the line of the
 * offending node, and the first one stops the read. Numbers go through one range-checked helper
 * that also enforces each flow list's exact length.
 */
#include "libinput_reader.h"

#include "text_lines.h"
#include "yaml_tree.h"

#include <limits>

namespace recording {
namespace {

using Kind = YamlNode::Kind;

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

class LibinputReader {
public:
    LibinputReader(const std::string& file, Recording& out, ReadError& error)
        : m_file(file), m_out(out), m_error(error) {}

    bool Read(const YamlNode& root) {
        const YamlNode* devices = root.kind == Kind::Map ? root.Get("devices") : nullptr;
        if (devices == nullptr || devices->kind != Kind::Seq) {
            return Fail(devices != nullptr ? devices->line : 0, "no 'devices:' list (not a libinput record file?)");
        }
        if (devices->seq.empty()) {
            return Fail(devices->line, "the 'devices:' list is empty");
        }
        if (devices->seq.size() > 1) {
            m_out.notes.push_back("the recording has " + std::to_string(devices->seq.size()) +
                                  " devices; the first one is replayed");
        }
        const YamlNode& device = *devices->seq.front();
        if (device.kind != Kind::Map) {
            return Fail(device.line, "a device must be a mapping");
        }
        const YamlNode* evdev = device.Get("evdev");
        if (evdev == nullptr || evdev->kind != Kind::Map) {
            return Fail(device.line, "the device has no 'evdev:' description");
        }
        if (!Description(*evdev)) {
            return false;
        }
        const YamlNode* events = device.Get("events");
        // A missing events: key, or one with no value, means a recording with no events, not an
        // error.
        if (events == nullptr || (events->kind == Kind::Scalar && events->scalar.empty())) {
            return true;  // a recording stopped before anything happened
        }
        if (events->kind != Kind::Seq) {
            return Fail(events->line, "'events:' must be a list");
        }
        for (const auto& item : events->seq) {
            if (item->kind != Kind::Map) {
                return Fail(item->line, "an item of 'events:' must be a mapping (- evdev: ...)");
            }
            const YamlNode* frame = item->Get("evdev");
            // Items with no evdev key are skipped rather than rejected.
            if (frame == nullptr) {
                continue;  // libinput's own events, or anything else the tool added
            }
            if (frame->kind != Kind::Seq) {
                return Fail(frame->line, "'evdev:' must be a list of [sec, usec, type, code, value]");
            }
            for (const auto& e : frame->seq) {
                if (!EventItem(*e)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    bool Fail(int line, std::string message) {
        m_error = ReadError{m_file, line, std::move(message)};
        return false;
    }

    bool Numbers(const YamlNode& node, std::size_t count, const char* what, std::int64_t* out, const std::int64_t* min,
                 const std::int64_t* max) {
        // min and max give a separate range per position, so each field of an entry has its own
        // bounds.
        if (node.kind != Kind::Flow || node.flow.size() != count) {
            return Fail(node.line, std::string(what) + " must be a list of " + std::to_string(count) + " numbers");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto n = ParseDecimal(node.flow[i], min[i], max[i]);
            if (!n) {
                return Fail(node.line, std::string(what) + " has a bad number '" + node.flow[i] + "'");
            }
            out[i] = *n;
        }
        return true;
    }

    bool Description(const YamlNode& evdev) {
        Device& device = m_out.device;
        // The device counts as described once an evdev map exists, even if name, absinfo and codes
        // are all absent.
        device.described = true;
        if (const YamlNode* name = evdev.Get("name"); name != nullptr && name->kind == Kind::Scalar) {
            device.name = name->scalar;
        }
        if (const YamlNode* absinfo = evdev.Get("absinfo"); absinfo != nullptr && absinfo->kind == Kind::Map) {
            for (const auto& [key, value] : absinfo->map) {
                const auto code = ParseDecimal(key, 0, ev::kAbsCount - 1);
                if (!code) {
                    return Fail(value->line, "absinfo has a bad axis code '" + key + "'");
                }
                // An absinfo entry is [min, max, fuzz, flat, resolution], each within int32, keyed
                // by its decimal axis code.
                const std::int64_t min[5] = {kInt32Min, kInt32Min, kInt32Min, kInt32Min, kInt32Min};
                const std::int64_t max[5] = {kInt32Max, kInt32Max, kInt32Max, kInt32Max, kInt32Max};
                std::int64_t n[5] = {};
                if (!Numbers(*value, 5, "an absinfo entry", n, min, max)) {
                    return false;
                }
                device.abs[static_cast<std::size_t>(*code)] = AbsAxis{true,
                                                                      static_cast<std::int32_t>(n[0]),
                                                                      static_cast<std::int32_t>(n[1]),
                                                                      static_cast<std::int32_t>(n[2]),
                                                                      static_cast<std::int32_t>(n[3]),
                                                                      static_cast<std::int32_t>(n[4])};
            }
        }
        if (const YamlNode* codes = evdev.Get("codes"); codes != nullptr && codes->kind == Kind::Map) {
            for (const auto& [key, value] : codes->map) {
                // Only the entry keyed by EV_KEY's number is read; other types, or an EV_KEY entry
                // that is not a flow list, are skipped.
                if (ParseDecimal(key, ev::kKey, ev::kKey) && value->kind == Kind::Flow) {
                    for (const std::string& c : value->flow) {
                        const auto code = ParseDecimal(c, 0, ev::kKeyCount - 1);
                        if (!code) {
                            return Fail(value->line, "codes has a bad key code '" + c + "'");
                        }
                        device.keys.insert(static_cast<int>(*code));
                    }
                }
            }
        }
        return true;
    }

    bool EventItem(const YamlNode& e) {
        const std::int64_t min[5] = {0, 0, 0, 0, kInt32Min};
        // With at most 10^12 seconds the microsecond total stays near 10^18, below the int64
        // limit.
        const std::int64_t max[5] = {1'000'000'000'000, 999'999, 0xFFFF, 0xFFFF, kInt32Max};
        std::int64_t n[5] = {};
        if (!Numbers(e, 5, "an evdev event", n, min, max)) {
            return false;
        }
        // Example: [3, 250000, 3, 53, 700] gives 3250000 µs. Equal times are accepted; only an
        // earlier one fails.
        const std::int64_t time = n[0] * 1'000'000 + n[1];
        if (!m_out.events.empty() && time < m_out.events.back().timeUs) {
            return Fail(e.line, "the event goes back in time");
        }
        m_out.events.push_back(
            Event{time, static_cast<int>(n[2]), static_cast<int>(n[3]), static_cast<std::int32_t>(n[4]), e.line});
        return true;
    }

    const std::string& m_file;
    Recording& m_out;
    ReadError& m_error;
};

}  // namespace

bool ReadLibinputRecord(std::string_view text, const std::string& file, Recording& out, ReadError& error) {
    // out is not cleared, and its file and format are set even if parsing then fails.
    out.file = file;
    out.format = "libinput";
    YamlNode root;
    if (!ParseYaml(text, file, root, error)) {
        return false;
    }
    LibinputReader reader(file, out, error);
    return reader.Read(root);
}

}  // namespace recording
