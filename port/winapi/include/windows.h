// Our Win32 subset for Linux builds. The Windows build uses the toolchain's own
// windows.h instead; this one is only ever on the Linux include path.
//
// Each area of the API lives in its own header under win/, so that the pieces
// can grow independently. Types keep their Win32 widths on 64-bit Linux.
#pragma once

#include "win/base.h"
#include "win/error.h"
#include "win/touch.h"
#if __has_include("win/gdi.h")
#include "win/gdi.h"
#endif
#if __has_include("win/user.h")
#include "win/user.h"
#endif
#if __has_include("win/resource.h")
#include "win/resource.h"
#endif
#if __has_include("win/kernel.h")
#include "win/kernel.h"
#endif
#if __has_include("win/dialog.h")
#include "win/dialog.h"
#endif
#if __has_include("win/menu.h")
#include "win/menu.h"
#endif
