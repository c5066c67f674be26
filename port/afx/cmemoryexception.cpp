#include "cmemoryexception.h"

#include <tchar.h>

BOOL CMemoryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return CopyMessage(_T("内存不足。"), lpszError, nMaxError, pnHelpContext);
}
