#include "about_dlg.h"

#include "render/site.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_BN_CLICKED(LINK_SITE, &CAboutDlg::OnLinkClicked)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(DLG_ABOUT) {}

CAboutDlg::~CAboutDlg() = default;

// Opens the maker's site with the shell's default verb; the box stays open, and a failure
// to open it is not reported.
void CAboutDlg::OnLinkClicked() { ::ShellExecuteW(m_hWnd, nullptr, kSiteUrl, nullptr, nullptr, SW_HIDE); }
