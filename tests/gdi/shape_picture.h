// Pictures of a canvas in a compact, diffable form: a hash of the exact pixel values and
// a run-length table of rows, with each pixel reduced to a class of colour.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shape_picture {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kPen = RGB(0, 0, 0);
constexpr COLORREF kBrush = RGB(255, 0, 0);

// '.' paper, '#' pen, 'o' brush, 'c' the inverse of the brush on paper, '?' anything else.
inline char ClassOf(COLORREF c) {
    switch (c) {
    case kPaper: return '.';
    case kPen: return '#';
    case kBrush: return 'o';
    case RGB(0, 255, 255): return 'c';
    default: return '?';
    }
}

// FNV-1a over the size and every pixel's colour, so that a colour that the classes
// lump together still changes the hash.
inline std::uint64_t Hash(const Canvas& canvas) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ULL;
        }
    };
    mix(static_cast<std::uint32_t>(canvas.width()));
    mix(static_cast<std::uint32_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            mix(canvas.At(x, y));
        }
    }
    return h;
}

// Rows of class characters, one string per row.
inline std::vector<std::string> Rows(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x) {
            row += ClassOf(canvas.At(x, y));
        }
        rows.push_back(row);
    }
    return rows;
}

// Runs as "<count><class>" (the count left out when it is 1), rows separated by '/',
// and a row equal to the one above it written as '='.
inline std::string Encode(const std::vector<std::string>& rows) {
    std::string out;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (y) {
            out += '/';
        }
        if (y && rows[y] == rows[y - 1]) {
            out += '=';
            continue;
        }
        const std::string& row = rows[y];
        for (std::size_t x = 0; x < row.size();) {
            std::size_t n = 1;
            while (x + n < row.size() && row[x + n] == row[x]) {
                ++n;
            }
            if (n > 1) {
                out += std::to_string(n);
            }
            out += row[x];
            x += n;
        }
    }
    return out;
}

// The inverse of Encode; an empty result means the text is malformed.
inline std::vector<std::string> Decode(const std::string& text) {
    std::vector<std::string> rows(1);
    std::size_t count = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + static_cast<std::size_t>(c - '0');
            if (count > 100000) {
                return {};
            }
        } else if (c == '/') {
            if (count) {
                return {};
            }
            rows.emplace_back();
        } else if (c == '=') {
            if (count || rows.size() < 2 || !rows.back().empty()) {
                return {};
            }
            rows.back() = rows[rows.size() - 2];
        } else {
            rows.back().append(count ? count : 1, c);
            count = 0;
        }
    }
    if (count) {
        return {};
    }
    return rows;
}

}  // namespace shape_picture
