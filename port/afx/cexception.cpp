#include "cexception.h"

#include "cinvalidargexception.h"
#include "cmemoryexception.h"
#include "cresourceexception.h"

void CException::Delete() noexcept {
    if (m_bAutoDelete) {
        delete this;  // NOLINT: the framework's exceptions are thrown as new objects
    }
}

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) {
        *pnHelpContext = 0;
    }
    if (lpszError && nMaxError > 0) {
        lpszError[0] = 0;
    }
    return FALSE;
}

BOOL CException::CopyMessage(LPCWSTR message, LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext) {
        *pnHelpContext = 0;
    }
    if (!lpszError || nMaxError == 0) {
        return FALSE;
    }
    UINT i = 0;
    for (; message[i] && i + 1 < nMaxError; ++i) {
        lpszError[i] = message[i];
    }
    lpszError[i] = 0;
    return TRUE;
}

void AfxThrowMemoryException() {
    // Memory is what is missing, so the exception is not allocated: one static object
    // serves, and Delete() leaves it alone.
    static CMemoryException s_memoryException(FALSE);
    throw &s_memoryException;  // NOLINT: thrown as a pointer, as in MFC
}

void AfxThrowResourceException() { throw new CResourceException(); }  // NOLINT: thrown as a pointer, as in MFC

void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }  // NOLINT: thrown as a pointer, as in MFC
