// The system DPI that fonts and GetDeviceCaps(LOGPIXELSX/Y) follow. Drivers set it once
// at start (X11: Xft.dpi, else 96); it is process-wide, as on Windows.
#pragma once

namespace winapi {

// Values outside 24..1200 are ignored, so a broken resource database cannot make
// text invisible or gigantic.
void SetSystemDpi(int dpi) noexcept;
[[nodiscard]] int SystemDpi() noexcept;

}  // namespace winapi
