#include "cresourceexception.h"

#include <tchar.h>

BOOL CResourceException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return CopyMessage(_T("无法创建或找到所需的资源。"), lpszError, nMaxError, pnHelpContext);
}
