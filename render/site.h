// The maker's web address, shared by the hint text, the About box and its link.
// The resource script spells the same address in its texts.
#pragma once

#include <windows.h>
#include "cstring.h"  // brings _T on both targets

// As shown to the user.
#define MIREL_SITE_HOST _T("www.mirel-touch.org")
// As opened by the shell.
#define MIREL_SITE_URL _T("http://www.mirel-touch.org")

inline constexpr const TCHAR kSiteHost[] = MIREL_SITE_HOST;
inline constexpr const TCHAR kSiteUrl[] = MIREL_SITE_URL;
