// The reader's keys: key events to virtual keys and typed text through the input
// method (one input context per window), and the keyboard focus.
#include "x11/x11_event_reader.h"

#include "x11/x11_keymap.h"

#include <string>

namespace winapi::x11 {

void X11EventReader::OpenInputMethod() {
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_conn.Dpy(), nullptr, nullptr, nullptr);
}

void X11EventReader::CloseInputMethod() {
    for (auto& [window, ic] : m_ics) {
        XDestroyIC(ic);
    }
    m_ics.clear();
    if (m_im != nullptr) {
        XCloseIM(m_im);
        m_im = nullptr;
    }
}

void X11EventReader::CreateInputContext(Window window) {
    if (m_im == nullptr) {
        return;
    }
    XIC ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window, XNFocusWindow,
                       window, nullptr);
    if (ic != nullptr) {
        m_ics[window] = ic;
    }
}

void X11EventReader::DestroyInputContext(Window window) {
    if (auto it = m_ics.find(window); it != m_ics.end()) {
        XDestroyIC(it->second);
        m_ics.erase(it);
    }
}

void X11EventReader::OnFocus(XEvent& event, X11Window&) {
    const XFocusChangeEvent& focus = event.xfocus;
    // Focus moving for a keyboard grab (a window manager's Alt+Tab) or to the
    // pointer's window is not a change of the active window.
    const int mode = focus.mode;
    const int detail = focus.detail;
    if ((mode != NotifyNormal && mode != NotifyWhileGrabbed) || detail == NotifyPointer || detail == NotifyInferior) {
        return;
    }
    const bool in = focus.type == kXFocusIn;
    if (auto it = m_ics.find(focus.window); it != m_ics.end()) {
        in ? XSetICFocus(it->second) : XUnsetICFocus(it->second);
    }
    if (!in) {
        m_keysDown.clear();
    }
    if (in) {
        Push(focus.window, FocusInEvent{});
    } else {
        Push(focus.window, FocusOutEvent{});
    }
}

void X11EventReader::OnKey(XEvent& event, X11Window&) {
    XKeyEvent& key = event.xkey;
    // X keycodes are evdev codes plus 8, and those are the PC scan codes of set 1.
    const DriverKey what{VirtualKeyFromKeySym(XLookupKeysym(&key, 0)), key.keycode >= 8 ? key.keycode - 8 : 0,
                         Modifiers(key.state)};
    if (key.type != KeyPress) {
        m_keysDown.erase(key.keycode);
        Push(key.window, KeyUpEvent{what});
        return;
    }
    KeyDownEvent out{what, !m_keysDown.insert(key.keycode).second, {}};
    KeySym keysym = NoSymbol;
    if (auto it = m_ics.find(key.window); it != m_ics.end()) {
        std::string buffer(64, '\0');
        Status status = 0;
        int n = Xutf8LookupString(it->second, &key, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
        if (status == XBufferOverflow) {
            buffer.assign(static_cast<std::size_t>(n) + 1, '\0');
            n = Xutf8LookupString(it->second, &key, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
        }
        if ((status == XLookupChars || status == XLookupBoth) && n > 0) {
            buffer.resize(static_cast<std::size_t>(n));
            out.text = KeyTextFromUtf8(buffer);
        }
    } else {
        // Without an input method XLookupString gives Latin-1 bytes, control codes included.
        char buffer[32] = {};
        const int n = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
        for (int i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if (c != 0x7F) {
                out.text.push_back(static_cast<char16_t>(c));
            }
        }
    }
    Push(key.window, std::move(out));
}

}  // namespace winapi::x11
