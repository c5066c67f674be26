// The framework's exception classes, as the window procedure needs them: CException,
// caught as a pointer and released with Delete().
#pragma once

#include <windows.h>

#include "cexception.h"

namespace afx_detail {

// Reports an exception that a handler of message left, and deletes it.
void AfxReportException(UINT message, CException* e);

}  // namespace afx_detail
