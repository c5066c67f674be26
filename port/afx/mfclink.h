// The "MfcLink" window class: a link-style button for dialog templates that name it.
//
// It draws its window text in the link colour, underlined, and notifies its parent with
// BN_CLICKED (WM_COMMAND) when it is clicked or Space is pressed while it has the focus.
// The framework's dialog-init message for it (0x037C, the link's settings as 8-bit text)
// is accepted and not used.
#pragma once

#include <windows.h>

#define AFX_WM_MFCLINK_INIT 0x037C

// Registers the class once per process; TRUE when it exists afterwards.
BOOL AfxRegisterMfcLinkClass();
