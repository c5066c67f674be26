#include "cinvalidargexception.h"

#include <tchar.h>

BOOL CInvalidArgException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return CopyMessage(_T("遇到无效的参数。"), lpszError, nMaxError, pnHelpContext);
}
