// A 32-bit memory DC target wrapped in a CDC, the dialog font, and probes; a failed
// test leaves its frame as a PNG next to the test binary.
#pragma once

#include <windows.h>

#include "cdc.h"
#include "cfont.h"
#include "cgdiobject.h"
#include "gdi/object.h"
#include "gdi/png_writer.h"
#include "render/compose_frame.h"
#include "top_down_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Each test starts with a 320 x 240 target painted in kMarker. Compose draws one frame onto it,
// and At, InkCount and LineHeight read the result.
class FrameTest : public ::testing::Test {
protected:
    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    // Any pixel the frame leaves untouched keeps this colour. That is how the button's rectangle
    // is shown to be left alone.
    static constexpr COLORREF kMarker = RGB(255, 0, 255);  // the button's own pixels

    void SetUp() override { MakeTarget(320, 240); }

    // Tests may call this again to resize the target. The old target is released first, while the
    // font is made once and kept across resizes.
    void MakeTarget(int w, int h) {
        ReleaseTarget();
        const BITMAPINFO info = testdib::TopDown32(w, h);
        void* bits = nullptr;
        // A top-down DIB puts row 0 at the top, which is what At's y * width + x indexing relies
        // on.
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<std::uint32_t*>(bits);
        m_target.Attach(CreateCompatibleDC(nullptr));
        // The original bitmap is kept so ReleaseTarget can select it back before the bitmap is
        // deleted.
        m_oldBitmap = SelectObject(m_target.GetSafeHdc(), m_bitmap);
        m_client = CRect(0, 0, w, h);
        m_target.FillSolidRect(&m_client, kMarker);
        if (!m_font.GetSafeHandle()) {
            LOGFONTW lf{};
            // A negative lfHeight asks for a character height in pixels: 12 px is 9 pt at 96 / 72.
            lf.lfHeight = -12;  // 9 points at 96 DPI
            lf.lfCharSet = DEFAULT_CHARSET;
            const char16_t name[] = u"MS Shell Dlg";
            // sizeof name counts the terminating zero, so the face name is copied terminated.
            std::memcpy(lf.lfFaceName, name, sizeof name);
            m_font.CreateFontIndirect(&lf);
        }
    }

    void ReleaseTarget() {
        if (!m_bitmap) {
            return;
        }
        SelectObject(m_target.GetSafeHdc(), m_oldBitmap);
        m_target.DeleteDC();
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }

    // The frame is saved under a relative path as Suite.Test.png, before ReleaseTarget deletes the
    // bitmap.
    void TearDown() override {
        if (HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".png";
            if (const auto written = winapi::WritePng(m_bitmap, name.c_str()); !written) {
                ADD_FAILURE() << "could not keep the frame: " << written.error;
            }
        }
        ReleaseTarget();
        m_font.DeleteObject();
    }

    BOOL Compose(const Trail& trail, const CString& info = CString()) {
        return ComposeFrame(m_target, m_client, m_button, &m_font, trail, info);
    }

    // DIB pixels are 0x00RRGGBB while COLORREF is 0x00BBGGRR, so bytes are swapped. For example,
    // 0x00FF0000 becomes RGB(255, 0, 0). There is no bounds check.
    COLORREF At(int x, int y) const {
        const std::uint32_t p = m_bits[static_cast<std::size_t>(y) * m_client.Width() + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Counts pixels that differ from paper (white by default) within rc.
    int InkCount(const RECT& rc, COLORREF paper = kWhite) const {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                n += At(x, y) != paper;
            }
        }
        return n;
    }
    // The font is selected only to read its metrics, then the previous one is put back.
    int LineHeight() {
        CFont* old = m_target.SelectObject(&m_font);
        TEXTMETRICW tm{};
        m_target.GetTextMetrics(&tm);
        m_target.SelectObject(old);
        return tm.tmHeight;
    }

    CDC m_target;
    CFont m_font;
    CRect m_client;
    CRect m_button{0, 0, 50, 23};  // 33 x 14 dialog units at 9 points
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::uint32_t* m_bits = nullptr;
};
