// Generic-text mappings: this program is always Unicode, so _T("…") is UTF-16.
#pragma once
#include "win/base.h"
#define _T(x) u##x
#define _TEXT(x) u##x
