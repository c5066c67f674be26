// Resource identifiers of Mirel, shared by the resource script and the code.
// Plain numbers only: the resource compiler reads this file too.
#pragma once

// Dialogs and their controls.
#define DLG_ABOUT 100
#define DLG_MAIN 102
#define BTN_CLEAR 1001
#define LINK_SITE 1002

// Strings.
#define STR_ABOUT_MENU 101

// Icons.
#define ICON_MAIN 128

// System-menu command of the About item; its low four bits stay clear, as the
// system reserves them.
#define CMD_ABOUT 0x0010

// The main dialog's redraw timer.
#define TIMER_REFRESH 1

// Static controls that are never addressed by ID.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
