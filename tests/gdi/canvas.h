// A 32-bit memory DC to draw on and probe, built from Win32 calls only.
#pragma once

#include <windows.h>

#include "top_down_dib.h"

#include <cstdint>
#include <string>

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height) {
        const BITMAPINFO info = testdib::TopDown32(width, height);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<std::uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT rc{0, 0, m_width, m_height};
        FillRect(m_dc, &rc, brush);
        DeleteObject(brush);
    }
    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixel as a COLORREF, read straight from the DIB bits.
    COLORREF At(int x, int y) const {
        const std::uint32_t p = m_bits[static_cast<std::size_t>(y) * m_width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Rows of '#' (colour `ink`), '.' (colour `paper`) and '?' (anything else).
    std::string Picture(int x0, int y0, int w, int h, COLORREF ink, COLORREF paper) const {
        std::string out;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                const COLORREF c = At(x, y);
                out += c == ink ? '#' : c == paper ? '.' : '?';
            }
            out += '\n';
        }
        return out;
    }
    // The number of pixels of the rectangle that differ from `paper`.
    int InkCount(const RECT& rc, COLORREF paper = RGB(255, 255, 255)) const {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                n += At(x, y) != paper;
            }
        }
        return n;
    }
    // True if any pixel of the rectangle differs from `paper`.
    bool HasInk(const RECT& rc, COLORREF paper) const {
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                if (At(x, y) != paper) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    std::uint32_t* m_bits = nullptr;
};
