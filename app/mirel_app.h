// CMirelApp: the application object. It starts the framework and runs the main dialog
// modally; when the dialog closes, the program ends.
#pragma once

#include <afxwin.h>

class CMirelApp : public CWinApp {
public:
    CMirelApp();
    ~CMirelApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
