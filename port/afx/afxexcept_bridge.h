// The framework's exception classes, as the window procedure needs them: CException,
// caught as a pointer and released with Delete().
#pragma once

#include <windows.h>

#if __has_include("cexception.h")
#include "cexception.h"
#else
// Until the drawing classes bring the framework's exceptions, the window procedure
// catches this minimal root of them.
class CException {
public:
    CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;
    virtual ~CException() = default;
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const {
        (void)pnHelpContext;
        if (lpszError != nullptr && nMaxError > 0) {
            lpszError[0] = 0;
        }
        return FALSE;
    }
    void Delete() { delete this; }  // NOLINT: the framework's exceptions are thrown as new objects
};
#endif

namespace afx_detail {

// Reports an exception that a handler of message left, and deletes it.
void AfxReportException(UINT message, CException* e);

}  // namespace afx_detail
