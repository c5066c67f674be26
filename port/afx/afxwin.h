// The framework's umbrella header: what application code includes.
#pragma once

#include <windows.h>
#if __has_include(<commctrl.h>)
#include <commctrl.h>
#endif
#if __has_include(<shellapi.h>)
#include <shellapi.h>
#endif

#include "cstring.h"
#if __has_include("cexception.h")
#include "cexception.h"
#endif
#if __has_include("cdc.h")
#include "cdc.h"
#endif
#if __has_include("cgdiobject.h")
#include "cgdiobject.h"
#endif

#include "afxmsg.h"
#include "cbutton.h"
#include "ccmdtarget.h"
#include "cdataexchange.h"
#include "cdialog.h"
#include "cmenu.h"
#include "cobject.h"
#if __has_include("cpaintdc.h")
#include "cpaintdc.h"
#endif
#include "cwinapp.h"
#include "cwnd.h"
#include "mfclink.h"
