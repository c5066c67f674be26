// The system DPI that fonts and GetDeviceCaps(LOGPIXELSX/Y) follow. Drivers set it once
// at start (X11: Xft.dpi, else 96); it is process-wide, as on Windows.
#pragma once

namespace winapi {

// Values outside 24..1200 are ignored, so a broken resource database cannot make
// text invisible or gigantic.
void SetSystemDpi(int dpi) noexcept;
[[nodiscard]] int SystemDpi() noexcept;

// SM_CXICON / SM_CYICON: 32 pixels at 96 DPI, scaled with the system DPI. The size icons
// are loaded and drawn at unless a caller asks for another.
[[nodiscard]] int DefaultIconSize() noexcept;

}  // namespace winapi
