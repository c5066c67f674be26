// CException: the root of the framework's exceptions. They are thrown as pointers and
// released by whoever catches them with Delete(), which frees an exception made with
// new and leaves a static one (the memory exception) alone.
#pragma once

#include <windows.h>

#include "cobject.h"

class CException : public CObject {
public:
    // bAutoDelete: TRUE when the object was made with new and Delete() may free it.
    explicit CException(BOOL bAutoDelete = TRUE) noexcept : m_bAutoDelete(bAutoDelete) {}

    void Delete() noexcept;
    // Copies a description into lpszError (at most nMaxError units with the null);
    // FALSE when there is none.
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

    BOOL m_bAutoDelete;

protected:
    // Helper for the derived classes: copies a fixed message.
    static BOOL CopyMessage(LPCWSTR message, LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext);
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowInvalidArgException();
