// CInvalidArgException: thrown when a function was called with an argument it cannot take (such as a null DC).
#pragma once

#include "cexception.h"

class CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) noexcept : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};
