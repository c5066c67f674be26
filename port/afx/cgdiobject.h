// CGdiObject: owns one GDI object handle (pen, brush, font, bitmap, region) and deletes
// it when destroyed, unless it was detached first.
#pragma once

#include <windows.h>

#include "cobject.h"

class CGdiObject : public CObject {
public:
    CGdiObject() noexcept = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const noexcept { return m_hObject; }  // NOLINT: implicit, as in MFC
    [[nodiscard]] HGDIOBJ GetSafeHandle() const noexcept { return m_hObject; }

    // A temporary wrapper for a handle no object owns; see afx_gditemp.h for how long
    // it lives. nullptr for a null handle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

    // In the header, as the calls a frame makes for each of its dots are: a call of
    // its own would cost more than what each of these does.
    BOOL Attach(HGDIOBJ hObject) noexcept {
        if (!hObject || m_hObject) {
            return FALSE;
        }
        m_hObject = hObject;
        return TRUE;
    }
    HGDIOBJ Detach() noexcept {
        HGDIOBJ h = m_hObject;
        m_hObject = nullptr;
        return h;
    }
    BOOL DeleteObject() noexcept { return m_hObject ? ::DeleteObject(Detach()) : FALSE; }
    int GetObject(int nCount, LPVOID lpObject) const noexcept;
    [[nodiscard]] UINT GetObjectType() const noexcept;
    BOOL CreateStockObject(int nIndex) noexcept;

    // Used by the temporary rings only.
    void AttachTemporary(HGDIOBJ hObject) noexcept { m_hObject = hObject; }
    void DetachTemporary() noexcept { m_hObject = nullptr; }
};
