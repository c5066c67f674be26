// CMenu: a wrapper of a menu handle (here: the window's system menu).
#pragma once

#include <windows.h>

#include "cobject.h"

class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;

    // The bound object for hMenu, else a temporary wrapper owned by the thread's map.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    [[nodiscard]] HMENU GetSafeHmenu() const noexcept { return m_hMenu; }
    operator HMENU() const noexcept { return m_hMenu; }  // NOLINT: implicit, as in MFC

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
    BOOL DestroyMenu();
};
