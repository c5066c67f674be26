// Our Win32 subset for Linux builds. The Windows build uses the toolchain's own
// windows.h instead; this one is only ever on the Linux include path.
//
// Each area of the API lives in its own header under win/. Types keep their Win32
// widths on 64-bit Linux.
#pragma once

#include "win/base.h"
#include "win/dialog.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/kernel.h"
#include "win/menu.h"
#include "win/message.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/resource.h"
#include "win/touch.h"
#include "win/window.h"
