// Shared pieces of the dialog conformance tests: a message log, a dialog procedure
// that writes to it, a probe control class, and templates in memory. Win32 only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "template_builder.h"

namespace dlgtest {

// One line of the log: who got which message.
struct Event {
    std::string who;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Event>& Log() {
    static std::vector<Event> log;
    return log;
}

// The messages whose order the tests check.
inline bool Interesting(UINT m) {
    return m == WM_CREATE || m == WM_NCCREATE || m == WM_SETFONT || m == WM_INITDIALOG || m == WM_COMMAND ||
           m == WM_SHOWWINDOW;
}

// What the tests' dialog procedure does beyond logging, set per test.
inline std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>& DialogHook() {
    static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> hook;
    return hook;
}

inline INT_PTR CALLBACK LoggingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Interesting(message)) {
        Log().push_back({"dialog", message, wParam, lParam});
    }
    if (DialogHook()) {
        return DialogHook()(hwnd, message, wParam, lParam);
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A control class of the tests' own, which logs under its window text.
inline LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Interesting(message)) {
        WCHAR text[32] = {};
        if (message == WM_CREATE || message == WM_NCCREATE) {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            for (int i = 0; i < 31 && cs->lpszName != nullptr && cs->lpszName[i] != 0; ++i) {
                text[i] = cs->lpszName[i];
            }
        } else {
            GetWindowTextW(hwnd, text, 32);
        }
        std::string who;
        for (int i = 0; text[i] != 0; ++i) {
            who.push_back(static_cast<char>(text[i]));
        }
        Log().push_back({who, message, wParam, lParam});
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline const WCHAR* ProbeClassName() { return TEXT("DlgTestProbe"); }

inline void RegisterProbeClass() {
    static bool done = false;
    if (done) {
        return;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = ProbeClassName();
    done = RegisterClassW(&wc) != 0;
}

inline ItemTemplateFields Probe(const WCHAR* name, DWORD id, DWORD extraStyle = 0) {
    ItemTemplateFields item;
    item.style = WS_CHILD | WS_VISIBLE | extraStyle;
    item.id = id;
    item.windowClass = NameOrOrdinal::String(ProbeClassName());
    item.title = NameOrOrdinal::String(name);
    return item;
}

inline ItemTemplateFields Button(const WCHAR* text, DWORD id, DWORD extraStyle = WS_TABSTOP) {
    ItemTemplateFields item;
    item.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | extraStyle;
    item.id = id;
    item.cx = 40;
    item.cy = 14;
    item.windowClass = NameOrOrdinal::Ordinal(0x0080);
    item.title = NameOrOrdinal::String(text);
    return item;
}

inline ItemTemplateFields TextLabel(const WCHAR* text, DWORD id, DWORD extraStyle = 0) {
    ItemTemplateFields item;
    item.style = WS_CHILD | WS_VISIBLE | SS_LEFT | extraStyle;
    item.id = id;
    item.cx = 60;
    item.cy = 8;
    item.windowClass = NameOrOrdinal::Ordinal(0x0082);
    item.title = NameOrOrdinal::String(text);
    return item;
}

// Base fixture: clean log and hook, a dialog destroyed at the end.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbeClass();
        Log().clear();
        DialogHook() = nullptr;
    }
    void TearDown() override {
        if (m_dialog != nullptr && IsWindow(m_dialog)) {
            DestroyWindow(m_dialog);
        }
        DialogHook() = nullptr;
        Pump();
    }

    HWND Create(const DialogTemplateFields& fields, LPARAM param = 0, HWND owner = nullptr) {
        m_template = std::make_unique<AlignedTemplate>(BuildTemplate(fields));
        m_dialog =
            CreateDialogIndirectParamW(GetModuleHandleW(nullptr), m_template->Get(), owner, LoggingDialogProc, param);
        return m_dialog;
    }

    // Delivers whatever is queued, as an application's loop would.
    static void Pump() {
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // A keyboard message as the queue would hand it to IsDialogMessageW.
    BOOL Key(UINT message, WPARAM key, LPARAM lParam = 1) {
        MSG msg{};
        msg.hwnd = GetFocus() != nullptr ? GetFocus() : m_dialog;
        msg.message = message;
        msg.wParam = key;
        msg.lParam = lParam;
        return IsDialogMessageW(m_dialog, &msg);
    }

    // The WM_COMMAND notifications the dialog procedure received, as (id, code, from).
    static std::vector<std::tuple<int, int, HWND>> Commands() {
        std::vector<std::tuple<int, int, HWND>> out;
        for (const Event& e : Log()) {
            if (e.who == "dialog" && e.message == WM_COMMAND) {
                out.emplace_back(LOWORD(e.wParam), HIWORD(e.wParam), reinterpret_cast<HWND>(e.lParam));
            }
        }
        return out;
    }

    std::unique_ptr<AlignedTemplate> m_template;
    HWND m_dialog = nullptr;
};

}  // namespace dlgtest
