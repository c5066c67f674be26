// CMemoryException: thrown when memory could not be had.
#pragma once

#include "cexception.h"

class CMemoryException : public CException {
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};
