// A recording played through the main dialog, and the five files it leaves.
#include "recording_run.h"

#include "contact_feed.h"
#include "replay_dlg.h"

#include "gdi/png_writer.h"
#include "neutral/utf.h"
#include "null/null_driver.h"
#include "recording/coverage.h"
#include "recording/read_recording.h"
#include "user/driver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace replay {
namespace {

namespace nd = winapi::null;

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;
constexpr int kExitCannotWrite = 5;
constexpr int kMinScreen = 64;
constexpr int kMaxScreen = 16384;
// The window settles (maximised, painted) before the first report, and the last report's
// text is on the screen (the refresh timer ticks every 100 ms) before the picture.
constexpr std::uint64_t kSettleMs = 100;
constexpr std::uint64_t kAfterLastMs = 300;

bool ParseScreen(const std::string& s, int& w, int& h) {
    unsigned a = 0;
    unsigned b = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(s.c_str(), "%u%c%u%c", &a, &x, &b, &extra) != 3 || x != 'x') {
        return false;
    }
    if (a < kMinScreen || b < kMinScreen || a > kMaxScreen || b > kMaxScreen) {
        return false;
    }
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::ostream& errors) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        errors << "mirel-replay: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool WritePicture(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels, int w, int h,
                  std::ostream& errors) {
    if (pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        errors << "mirel-replay: cannot write " << path.string() << ": no picture was taken\n";
        return false;
    }
    if (auto written = winapi::WritePng(pixels.data(), w, h, static_cast<std::size_t>(w), path.string().c_str());
        !written) {
        errors << "mirel-replay: cannot write " << path.string() << ": " << written.error << "\n";
        return false;
    }
    return true;
}

// Plays the decoded reports into the dialog; returns the screen as it was at the end.
std::vector<std::uint32_t> Play(const RecordingOptions& options, const recording::Decoded& decoded, ContactFeed& feed,
                                std::u16string& list, bool& listAtEnd) {
    std::vector<std::uint32_t> picture;
    CReplayDlg dialog;
    dialog.m_onRecord = [&feed](const TOUCHINPUT& r) { feed.Received(r); };
    dialog.m_onShown = [&] {
        const std::uint64_t base = nd::Now() + kSettleMs;
        const std::int64_t first = decoded.reports.empty() ? 0 : decoded.reports.front().timeUs;
        std::uint64_t last = base;
        for (const recording::Report& report : decoded.reports) {
            if (report.samples.empty()) {
                continue;
            }
            const recording::Report* r = &report;
            if (options.fast) {
                nd::ScheduleWhenIdle(base, [&feed, r] { feed.Send(*r); });
            } else {
                last = base + static_cast<std::uint64_t>((report.timeUs - first) / 1000);
                nd::Schedule(last, [&feed, r] { feed.Send(*r); });
            }
        }
        nd::ScheduleWhenIdle(last + kAfterLastMs, [&] {
            picture = nd::Snapshot();
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    };
    // The dialog is the program's main window, as the application makes it.
    std::optional<CWinApp> ownApp;
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        app = &ownApp.emplace();
    }
    app->m_pMainWnd = &dialog;
    dialog.DoModal();
    app->m_pMainWnd = nullptr;
    list = dialog.m_lastList;
    listAtEnd = dialog.m_listShownAtEnd;
    return picture;
}

}  // namespace

bool ParseRecordingOptions(int argc, char** argv, RecordingOptions& options, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--recording" && hasValue) {
            options.recording = argv[++i];
        } else if (arg == "--desc" && hasValue) {
            options.desc = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (arg == "--screen" && hasValue) {
            if (!ParseScreen(argv[++i], options.screenWidth, options.screenHeight)) {
                error = "--screen needs WIDTHxHEIGHT, each from " + std::to_string(kMinScreen) + " to " +
                        std::to_string(kMaxScreen) + " (not '" + std::string(argv[i]) + "')";
                return false;
            }
        } else {
            error = "unknown or incomplete argument '" + arg + "'";
            return false;
        }
    }
    if (options.recording.empty() || options.outDir.empty()) {
        error = "--recording FILE and --out DIR are needed";
        return false;
    }
    return true;
}

int RunRecording(const RecordingOptions& options, std::ostream& errors, RecordingRun* run) {
    recording::Recording rec;
    recording::ReadError error;
    recording::Decoded decoded;
    if (!recording::ReadRecordingFile(options.recording, options.desc, rec, error) ||
        !recording::Decode(rec, options.screenWidth, options.screenHeight, decoded, error)) {
        errors << "mirel-replay: " << error.Text() << "\n";
        return kExitBadInput;
    }
    const std::filesystem::path out(options.outDir);
    std::error_code made;
    std::filesystem::create_directories(out, made);
    if (!std::filesystem::is_directory(out)) {
        errors << "mirel-replay: cannot make the folder " << options.outDir << "\n";
        return kExitCannotWrite;
    }

    nd::Reset(options.screenWidth, options.screenHeight);
    winapi::SetDriver(nd::NullDriver());
    ContactFeed feed;
    std::u16string list;
    bool listAtEnd = false;
    const std::vector<std::uint32_t> picture = Play(options, decoded, feed, list, listAtEnd);

    recording::PanelReport report = recording::MakeReport(rec, decoded, feed.WindowsIds(decoded.contacts));
    std::string unseen;
    for (std::size_t i = 0; i < report.contacts.size(); ++i) {
        if (!report.contacts[i].windowsId) {
            unseen += (unseen.empty() ? "" : ", ") + std::to_string(i + 1);
        }
    }
    if (!unseen.empty()) {
        report.notes.push_back("contact(s) " + unseen +
                               " reached the window in no WM_TOUCH: a first finger that lands on the clear "
                               "button presses it, as a click, instead of drawing");
    }
    if (!listAtEnd && !list.empty()) {
        report.notes.push_back(
            "the window shows its hint at the end (every contact has lifted); list.txt has the "
            "last list it showed");
    }
    const recording::CoveragePicture coverage = recording::MakeCoverage(decoded);
    bool ok = WritePicture(out / "picture.png", picture, options.screenWidth, options.screenHeight, errors);
    ok = WriteText(out / "list.txt", neutral::ToUtf8(std::u16string_view(list)), errors) && ok;
    ok = WriteText(out / "report.json", recording::ReportJson(report), errors) && ok;
    ok = WriteText(out / "report.txt", recording::ReportText(report), errors) && ok;
    ok = WritePicture(out / "coverage.png", coverage.pixels, coverage.width, coverage.height, errors) && ok;
    if (run != nullptr) {
        run->decoded = std::move(decoded);
        run->report = std::move(report);
        run->picture = picture;
        run->list = std::move(list);
    }
    return ok ? kExitOk : kExitCannotWrite;
}

}  // namespace replay
