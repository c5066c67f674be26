#include "path_dialog.h"

#include <afxwin.h>

#include "path_checks.h"
#include "path_server.h"

// The driver's headers go first: they name X's Window inside namespace winapi, where the
// user library's headers declare a Window of their own.
#include "x11/x11_connection.h"
#include "x11/x11_driver.h"
#include "x11/x11_event_reader.h"

#include "mirel_dlg.h"
#include "resource.h"
#include "user/menu/popup_menu.h"
#include "user/touch/input.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace touchpath {
namespace {

constexpr UINT kStart = WM_APP + 91;
constexpr int kClientX = 100;
constexpr int kClientY = 80;
constexpr int kClientW = 640;
constexpr int kClientH = 400;

// Closes a dialog as Escape does: its cancel command, which the framework's dialog ends
// its own modal loop for.
void CloseBox(HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

class SequenceRun;

// The main dialog, which hands what reaches it to the checks.
class CPathDlg : public CMirelDlg {
public:
    SequenceRun* m_run = nullptr;
    TouchState& Touch() { return m_touch; }
    CButton& ClearButton() { return m_btnClear; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMirelDlg::OnInitDialog();
        PostMessage(kStart);
        return result;
    }
};

// The sequence's steps, taken one pump at a time on the dialog's thread.
class SequenceRun final : public Screen {
public:
    SequenceRun(const Ops& ops, CPathDlg& dlg) : m_ops(ops), m_dlg(dlg), m_checks(m_server, dlg.Touch(), m_trace) {}

    Outcome& Result() { return m_outcome; }
    DeliveryChecks& Checks() { return m_checks; }
    void Start();
    void Tick();
    // After the dialog has gone: every table must be empty.
    void CheckAfterDialog();

    POINT Resolve(const Op& op) override;
    RECT ClearButton() override {
        RECT b{};
        ::GetWindowRect(m_dlg.ClearButton().m_hWnd, &b);
        return b;
    }
    POINT ClientCentre() override {
        POINT p{kClientW / 2, kClientH / 2};
        ::ClientToScreen(m_dlg.m_hWnd, &p);
        return p;
    }

    // Notes a broken invariant seen inside a message the dialog handles; the next tick
    // ends the run with it.
    void NoteBroken(const Broken& b) {
        if (m_outcome.ok) {
            m_outcome = Outcome{false, b.kind, b.detail, -1, {}};
        }
    }

private:
    bool Drained() {
        return winapi::x11::DriverEventReader().QueuedEvents() == 0 && winapi::HeldTouchRecordCount() == 0;
    }
    void TakeSteps();
    void Finish();
    void Step(const Op& op);
    HWND AboutBox();

    const Ops& m_ops;
    CPathDlg& m_dlg;
    // MIREL_TOUCH_PATH_TRACE: each step on stderr as it is taken.
    const bool m_trace = std::getenv("MIREL_TOUCH_PATH_TRACE") != nullptr;
    ServerModel m_server;
    DeliveryChecks m_checks;
    Outcome m_outcome;
    std::size_t m_next = 0;
    bool m_inTick = false;
    // An About box or menu was asked for in this step and is not open yet: one at a time,
    // as a user can open only one.
    bool m_boxPosted = false;
    int m_finalStage = 0;  // after the last step: lift every finger, close the boxes, check
    bool m_done = false;
};

SequenceRun* g_run = nullptr;

void CALLBACK TickProc(HWND, UINT, UINT_PTR, DWORD) {
    if (g_run != nullptr) {
        g_run->Tick();
    }
}

LRESULT CPathDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStart) {
        m_run->Start();
        return 0;
    }
    if (message == WM_TOUCH) {
        std::vector<TOUCHINPUT> records(LOWORD(wParam));
        if (!records.empty() && !::GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(lParam), LOWORD(wParam),
                                                     records.data(), sizeof(TOUCHINPUT))) {
            records.clear();
        }
        const std::size_t before = m_touch.m_trail.size();
        const LRESULT r = CMirelDlg::WindowProc(message, wParam, lParam);
        try {
            m_run->Checks().OnTouchRecords(records, before);
        } catch (const Broken& b) {
            m_run->NoteBroken(b);
        }
        return r;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == BTN_CLEAR && HIWORD(wParam) == BN_CLICKED) {
        try {
            m_run->Checks().OnClear();
        } catch (const Broken& b) {
            m_run->NoteBroken(b);
        }
        const LRESULT r = CMirelDlg::WindowProc(message, wParam, lParam);
        m_run->Checks().AfterClear();
        return r;
    }
    return CMirelDlg::WindowProc(message, wParam, lParam);
}

void SequenceRun::Start() {
    RECT window{};
    RECT client{};
    ::GetWindowRect(m_dlg.m_hWnd, &window);
    ::GetClientRect(m_dlg.m_hWnd, &client);
    const int extraW = (window.right - window.left) - client.right;
    const int extraH = (window.bottom - window.top) - client.bottom;
    POINT origin{0, 0};
    ::ClientToScreen(m_dlg.m_hWnd, &origin);
    ::SetWindowPos(m_dlg.m_hWnd, nullptr, kClientX - (origin.x - window.left), kClientY - (origin.y - window.top),
                   kClientW + extraW, kClientH + extraH, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!winapi::x11::DriverConnection().HasTouch()) {
        m_outcome.skip = "the X server has no XInput 2.2";
        m_done = true;
        m_dlg.EndDialog(IDCANCEL);
        return;
    }
    ::SetTimer(nullptr, 0, 1, &TickProc);
}

void SequenceRun::Tick() {
    if (m_inTick || m_done) {
        return;
    }
    m_inTick = true;
    // Wait until everything fed so far has gone all the way to the windows.
    if (!Drained()) {
        m_inTick = false;
        return;
    }
    try {
        if (!m_outcome.ok) {
            throw Broken{m_outcome.kind, m_outcome.detail};
        }
        m_server.LoseTouchesOfGoneWindows();
        m_checks.CheckStep();
        // What the last step posted has been handled: the box or menu is open now.
        m_boxPosted = false;
        if (m_next < m_ops.size()) {
            TakeSteps();
        } else {
            Finish();
        }
    } catch (const Broken& b) {
        m_outcome = Outcome{false, b.kind, b.detail, static_cast<int>(m_next) - 1, {}};
        m_done = true;
        // The boxes in front go first, then the dialog.
        if (HWND about = AboutBox()) {
            CloseBox(about);
        }
        ::EndMenu();
        m_dlg.EndDialog(IDCANCEL);
    }
    m_inTick = false;
}

// Every step up to the next pump goes in at once, with no message handled in between.
void SequenceRun::TakeSteps() {
    if (m_trace) {
        std::fprintf(stderr, "tick: about %p shown %d, main enabled %d, popup %p, grab %lx\n",
                     static_cast<void*>(AboutBox()), AboutBox() ? ::IsWindowVisible(AboutBox()) : 0,
                     ::IsWindowEnabled(m_dlg.m_hWnd), static_cast<void*>(winapi::TrackedPopupWindow()),
                     static_cast<unsigned long>(winapi::x11::DriverConnection().PointerGrab()));
    }
    while (m_next < m_ops.size()) {
        const Op& op = m_ops[m_next++];
        if (m_trace) {
            std::fprintf(stderr, "step %zu: %s\n", m_next - 1, Format(Ops{op}).c_str());
        }
        Step(op);
        if (op.kind == OpKind::Pump) {
            break;
        }
    }
}

// After the last step, a tick at a time: every finger lifts, the boxes close one a step
// once the lifts are through, and then nothing may be left.
void SequenceRun::Finish() {
    if (m_finalStage == 0) {
        m_server.LiftEverything();
        m_finalStage = 1;
    } else if (m_finalStage == 1) {
        if (HWND about = AboutBox()) {
            CloseBox(about);
        } else if (winapi::TrackedPopupWindow() != nullptr) {
            ::EndMenu();
        } else {
            m_finalStage = 2;
        }
    } else {
        m_checks.CheckQuiet(true);
        m_done = true;
        m_dlg.EndDialog(IDCANCEL);
    }
}

HWND SequenceRun::AboutBox() {
    struct Find {
        HWND owner;
        HWND found;
    } find{m_dlg.m_hWnd, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            // The About box is the one dialog besides the main window (it has no owner
            // when the program has no main window of the framework's, as here).
            WCHAR name[16] = {};
            ::GetClassNameW(h, name, 16);
            if (h != f->owner && std::u16string_view(name) == u"#32770") {
                f->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

POINT SequenceRun::Resolve(const Op& op) {
    RECT main{};
    ::GetWindowRect(m_dlg.m_hWnd, &main);
    const auto within = [&](const RECT& r) {
        const int w = std::max<LONG>(1, r.right - r.left);
        const int h = std::max<LONG>(1, r.bottom - r.top);
        return POINT{r.left + static_cast<LONG>(static_cast<long long>(w) * (op.x % 1000) / 1000),
                     r.top + static_cast<LONG>(static_cast<long long>(h) * (op.y % 1000) / 1000)};
    };
    switch (op.target) {
    case 'B': {
        const RECT b = ClearButton();
        return POINT{(b.left + b.right) / 2 + op.x % 7 - 3, (b.top + b.bottom) / 2 + op.y % 7 - 3};
    }
    case 'A':
        if (HWND about = AboutBox()) {
            RECT r{};
            ::GetWindowRect(about, &r);
            return within(r);
        }
        return within(main);
    case 'P':
        if (HWND popup = winapi::TrackedPopupWindow()) {
            RECT r{};
            ::GetWindowRect(popup, &r);
            return within(r);
        }
        return within(main);
    case 'O': return POINT{1500 + op.x % 300, 800 + op.y % 200};
    default: {
        POINT p{op.x % kClientW, op.y % kClientH};
        ::ClientToScreen(m_dlg.m_hWnd, &p);
        return p;
    }
    }
}

// The steps of the boxes are the dialog's; every other is the server's.
void SequenceRun::Step(const Op& op) {
    switch (op.kind) {
    case OpKind::About:
        if (!m_boxPosted && AboutBox() == nullptr && winapi::TrackedPopupWindow() == nullptr) {
            m_dlg.PostMessage(WM_SYSCOMMAND, CMD_ABOUT, 0);
            m_boxPosted = true;
        }
        return;
    case OpKind::EndAbout:
        if (m_trace) {
            std::fprintf(stderr, "  about box %p\n", static_cast<void*>(AboutBox()));
        }
        if (HWND about = AboutBox()) {
            CloseBox(about);
        }
        return;
    case OpKind::Menu:
        if (!m_boxPosted && AboutBox() == nullptr && winapi::TrackedPopupWindow() == nullptr) {
            const POINT p = ClientCentre();
            m_dlg.PostMessage(WM_SYSCOMMAND, SC_MOUSEMENU, MAKELPARAM(p.x, p.y));
            m_boxPosted = true;
        }
        return;
    case OpKind::EndMenu: ::EndMenu(); return;
    default: m_server.Step(op, *this); return;
    }
}

void SequenceRun::CheckAfterDialog() {
    if (!m_outcome.ok || !m_outcome.skip.empty()) {
        return;
    }
    // What the dialog's going sent is handled, then nothing may be left.
    for (int i = 0; i < 200 && !Drained(); ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        (void)winapi::CurrentDriver()->waitEvents(5);
    }
    try {
        m_checks.CheckQuiet(false);
    } catch (const Broken& b) {
        m_outcome = Outcome{false, b.kind, b.detail + " (after the dialog closed)", static_cast<int>(m_ops.size()), {}};
    }
}

}  // namespace

Outcome RunHere(const std::string& display, const Ops& ops) {
    if (!winapi::x11::OpenDriver(display.c_str())) {
        return Outcome{false, "test: cannot open the display", display, -1, {}};
    }
    winapi::SetDriver(&winapi::x11::X11Driver());
    Outcome outcome;
    {
        CPathDlg dialog;
        // The main dialog is the program's main window, as the application makes it, so
        // that the About box is modal to it.
        std::optional<CWinApp> ownApp;
        CWinApp* app = AfxGetApp();
        if (app == nullptr) {
            app = &ownApp.emplace();
        }
        app->m_pMainWnd = &dialog;
        SequenceRun run(ops, dialog);
        dialog.m_run = &run;
        g_run = &run;
        dialog.DoModal();
        run.CheckAfterDialog();
        g_run = nullptr;
        outcome = run.Result();
    }
    return outcome;
}

}  // namespace touchpath
