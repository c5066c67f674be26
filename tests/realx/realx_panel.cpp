// Drives the scripted panel by hand:
//   realx-panel FIFO down SLOT X Y | move SLOT X Y | up SLOT | frame | pause MS ...
// Changes are collected until "frame" (a trailing frame is sent at the end).
#include "panel_writer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool Number(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -1000000 || v > 1000000) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: realx-panel FIFO [down S X Y | move S X Y | up S | frame | pause MS]...\n");
        return 2;
    }
    realx::PanelWriter panel;
    if (std::string error = panel.Open(argv[1]); !error.empty()) {
        std::fprintf(stderr, "realx-panel: %s\n", error.c_str());
        return 1;
    }
    bool pending = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const int need = word == "down" || word == "move" ? 3 : word == "up" || word == "pause" ? 1 : 0;
        int v[3] = {0, 0, 0};
        if (i + need >= argc) {
            std::fprintf(stderr, "realx-panel: %s needs %d numbers\n", word.c_str(), need);
            return 2;
        }
        for (int k = 0; k < need; ++k) {
            if (!Number(argv[i + 1 + k], v[k])) {
                std::fprintf(stderr, "realx-panel: %s: bad number '%s'\n", word.c_str(), argv[i + 1 + k]);
                return 2;
            }
        }
        i += need;
        std::string error;
        if (word == "down") {
            panel.Down(v[0], v[1], v[2]);
            pending = true;
        } else if (word == "move") {
            panel.Move(v[0], v[1], v[2]);
            pending = true;
        } else if (word == "up") {
            panel.Up(v[0]);
            pending = true;
        } else if (word == "frame") {
            error = panel.Frame();
            pending = false;
        } else if (word == "pause") {
            std::this_thread::sleep_for(std::chrono::milliseconds(v[0]));
        } else {
            std::fprintf(stderr, "realx-panel: unknown word '%s'\n", word.c_str());
            return 2;
        }
        if (!error.empty()) {
            std::fprintf(stderr, "realx-panel: %s\n", error.c_str());
            return 1;
        }
    }
    if (pending) {
        if (std::string error = panel.Frame(); !error.empty()) {
            std::fprintf(stderr, "realx-panel: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
