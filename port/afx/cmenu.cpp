#include "cmenu.h"

#include "afx_state.h"

namespace {

using MenuHandleMap = afx_detail::HandleMap<HMENU, CMenu, &CMenu::m_hMenu>;

MenuHandleMap& MenuMap() {
    thread_local MenuHandleMap map;
    return map;
}

}  // namespace

namespace afx_detail {

void DeleteTempMenus() { MenuMap().DeleteTemporaries(); }

}  // namespace afx_detail

// A bound menu is owned by its object, as in the framework: it is destroyed with it.
CMenu::~CMenu() {
    if (m_hMenu != nullptr) {
        DestroyMenu();
    }
}

CMenu* CMenu::FromHandle(HMENU hMenu) { return MenuMap().FromHandle(hMenu); }

BOOL CMenu::Attach(HMENU hMenu) {
    if (hMenu == nullptr || m_hMenu != nullptr) {
        return FALSE;
    }
    m_hMenu = hMenu;
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU hMenu = m_hMenu;
    if (hMenu != nullptr && MenuMap().FindPermanent(hMenu) == this) {
        MenuMap().RemovePermanent(hMenu);
    }
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    return ::DestroyMenu(Detach());
}
