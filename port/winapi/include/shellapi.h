// shell32: opening a document or a web address with the program the desktop
// associates with it. On Linux only web addresses are handled; they are handed to
// xdg-open, the desktop's own "open this" command.
#pragma once
#include <windows.h>

// Results of ShellExecuteW at or below 32 are errors.
#define SE_ERR_FNF 2  // the file (or, here, xdg-open) was not found
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif
#ifndef ERROR_BUSY
#define ERROR_BUSY 170L
#endif
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

// Opens `file`, which must be an http:// or https:// address, with xdg-open and
// returns at once with a value greater than 32; the browser's own start-up is not
// waited for. `operation` must be NULL, "" or "open". `hwnd`, `directory` and
// `showCmd` are accepted and have no effect: a web address has no working directory,
// and the browser decides how to show itself.
//
// Refused, with the thread's last error set as well:
//   file NULL or empty                          -> SE_ERR_FNF (ERROR_FILE_NOT_FOUND)
//   not an http(s) address, or another verb     -> SE_ERR_NOASSOC (ERROR_NO_ASSOCIATION)
//   parameters given, control characters, an
//   address without a host, longer than 2083
//   characters, or not valid UTF-16             -> SE_ERR_ACCESSDENIED (ERROR_ACCESS_DENIED)
//   xdg-open not in /usr/local/bin, /usr/bin
//   or /bin (PATH is not searched)              -> SE_ERR_FNF (ERROR_FILE_NOT_FOUND)
//   xdg-open found but not executable           -> SE_ERR_ACCESSDENIED (ERROR_ACCESS_DENIED)
//   out of memory or processes                  -> SE_ERR_OOM (ERROR_NOT_ENOUGH_MEMORY)
//   four earlier xdg-open still running         -> SE_ERR_DDEBUSY (ERROR_BUSY)
HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                               INT showCmd);
#define ShellExecute ShellExecuteW
