// The framework's umbrella header: what application code includes.
#pragma once

#include <windows.h>
#if __has_include(<commctrl.h>)
#include <commctrl.h>
#endif
#if __has_include(<shellapi.h>)
#include <shellapi.h>
#endif

#include "cbitmap.h"
#include "cbrush.h"
#include "cdc.h"
#include "cexception.h"
#include "cfont.h"
#include "cgdiobject.h"
#include "cinvalidargexception.h"
#include "cmemoryexception.h"
#include "cpen.h"
#include "cpoint.h"
#include "crect.h"
#include "csize.h"
#include "cstring.h"

#include "afxmsg.h"
#include "cbutton.h"
#include "ccmdtarget.h"
#include "cdataexchange.h"
#include "cdialog.h"
#include "cmenu.h"
#include "cobject.h"
#include "cpaintdc.h"
#include "cresourceexception.h"
#include "cwinapp.h"
#include "cwnd.h"
#include "mfclink.h"
