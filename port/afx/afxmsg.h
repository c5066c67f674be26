// Message maps: the table that binds window messages and commands to handler methods.
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_WM_TIMER()
//       ON_BN_CLICKED(IDC_GO, &CMyDlg::OnGoClicked)
//   END_MESSAGE_MAP()
//
// Each entry carries a small function (a "thunk") that unpacks WPARAM/LPARAM for its
// handler. The handler is first stored in a member pointer of the exact signature the
// message needs, so a handler with another signature does not compile. A class's map
// ends by naming its base class's map, and dispatch walks the chain from the most
// derived class down, so a derived class's entry hides its base's.
#pragma once

#include <windows.h>

// Marks message handlers, as in the framework; it expands to nothing.
#ifndef afx_msg
#define afx_msg
#endif

class CCmdTarget;
class CDC;
class CWnd;

typedef LRESULT (*AFX_PMSGTHUNK)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;           // window message; WM_COMMAND for commands and control notifications
    UINT nCode;              // notification code for WM_COMMAND entries (0: menu command or BN_CLICKED)
    UINT nID;                // first control or command ID for WM_COMMAND entries
    UINT nLastID;            // last ID of the range (equal to nID for single entries)
    AFX_PMSGTHUNK pfnThunk;  // nullptr ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // nullptr for CCmdTarget, the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace afx_detail {

// Looks a message up in a chain of maps, most derived first. WM_COMMAND entries match on
// notification code and ID (taken from wParam); others on the message alone.
[[nodiscard]] const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, WPARAM wParam) noexcept;

}  // namespace afx_detail

// The map macros are laid out by hand: clang-format takes their entries for blocks.
// clang-format off
// Every class with a map derives from CCmdTarget, which declares the virtual
// GetMessageMap that starts the chain; here it is always an override.
#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AFX_MSGMAP* GetThisMessageMap();               \
    const AFX_MSGMAP* GetMessageMap() const override;           \
                                                                \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        static_assert(sizeof(ThisClass) > 0, "complete class");                       \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                              \
    { 0, 0, 0, 0, nullptr }                                                            \
    }                                                                                  \
    ;                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                                \
    }

// The handler's exact type is checked by the initialisation of pfn.
#define AFX_MSG_THUNK(signature, memberFxn, call)                                  \
    [](CCmdTarget& target, WPARAM wParam, LPARAM lParam) -> LRESULT {             \
        (void)wParam;                                                              \
        (void)lParam;                                                              \
        using Pfn = signature;                                                     \
        const Pfn pfn = memberFxn;                                                 \
        ThisClass& self = static_cast<ThisClass&>(target);                         \
        call;                                                                      \
    }

// LRESULT OnXxx(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                         \
    {static_cast<UINT>(message), 0, 0, 0,                                                     \
     AFX_MSG_THUNK(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn,                          \
                   return (self.*pfn)(wParam, lParam))},

// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND()                                                                     \
    {WM_SYSCOMMAND, 0, 0, 0,                                                                  \
     AFX_MSG_THUNK(void (ThisClass::*)(UINT, LPARAM), &ThisClass::OnSysCommand,                \
                   (self.*pfn)(static_cast<UINT>(wParam), lParam);                             \
                   return 0)},

// void OnPaint()
#define ON_WM_PAINT()                                                                          \
    {WM_PAINT, 0, 0, 0,                                                                       \
     AFX_MSG_THUNK(void (ThisClass::*)(), &ThisClass::OnPaint, (self.*pfn)(); return 0)},

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                                                  \
    {WM_QUERYDRAGICON, 0, 0, 0,                                                               \
     AFX_MSG_THUNK(HCURSOR (ThisClass::*)(), &ThisClass::OnQueryDragIcon,                      \
                   return reinterpret_cast<LRESULT>((self.*pfn)()))},

// BOOL OnEraseBkgnd(CDC* pDC); the CDC is a temporary wrapper of the message's HDC.
#define ON_WM_ERASEBKGND()                                                                     \
    {WM_ERASEBKGND, 0, 0, 0,                                                                  \
     AFX_MSG_THUNK(BOOL (ThisClass::*)(CDC*), &ThisClass::OnEraseBkgnd,                        \
                   return static_cast<LRESULT>(                                                \
                       (self.*pfn)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)))))},

// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER()                                                                          \
    {WM_TIMER, 0, 0, 0,                                                                       \
     AFX_MSG_THUNK(void (ThisClass::*)(UINT_PTR), &ThisClass::OnTimer,                         \
                   (self.*pfn)(static_cast<UINT_PTR>(wParam));                                 \
                   return 0)},

// void OnXxx() for a control notification: WM_COMMAND with the code in HIWORD(wParam).
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                 \
    {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(static_cast<WORD>(id)),     \
     static_cast<UINT>(static_cast<WORD>(id)),                                                 \
     AFX_MSG_THUNK(void (ThisClass::*)(), memberFxn, (self.*pfn)(); return 0)},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// void OnXxx() for a menu or accelerator command (notification code 0).
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
// clang-format on
