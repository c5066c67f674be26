// CResourceException: thrown when a Windows resource (a GDI object, say) could not be made or found.
#pragma once

#include "cexception.h"

class CResourceException : public CException {
public:
    explicit CResourceException(BOOL bAutoDelete = TRUE) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};
