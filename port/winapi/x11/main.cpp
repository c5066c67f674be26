// The entry point of the real program on Linux: the X11 driver under the framework.
#include <windows.h>

#include "x11/x11_driver.h"

#include <X11/Xlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

namespace {

// The command line as Windows would pass it to wWinMain: the arguments after the
// program name, joined by spaces (the program takes none, but the framework keeps it).
std::u16string CommandLine(int argc, char** argv) {
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line.push_back(u' ');
        }
        for (const char* p = argv[i]; *p != '\0'; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            line.push_back(c < 0x80 ? static_cast<char16_t>(c) : u'?');
        }
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // Xlib's input methods and text properties follow the user's character set.
    std::setlocale(LC_CTYPE, "");
    // Say which display was tried, so that a user can tell a missing variable from a
    // server that is down or refuses the connection.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs("mirel: DISPLAY is not set\n", stderr);
        return 1;
    }
    if (!winapi::x11::OpenDriver()) {
        std::fprintf(stderr, "mirel: cannot open display %s\n", XDisplayName(nullptr));
        return 1;
    }
    winapi::SetDriver(&winapi::x11::X11Driver());
    std::u16string line = CommandLine(argc, argv);
    const int result = wWinMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
    winapi::SetDriver(nullptr);
    winapi::x11::CloseDriver();
    return result;
}
