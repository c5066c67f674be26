// CCmdTarget: an object with a message map, able to handle commands.
#pragma once

#include "afxmsg.h"
#include "cobject.h"

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Runs the handler for command nID with notification code nCode if this object's
    // message map has one. Returns TRUE when a handler ran.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Looks message up in this object's map chain; on a match runs the handler and
    // stores its result. Returns TRUE when a handler ran.
    BOOL DispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};
