#include "mirel_dlg.h"

#include "about_dlg.h"
#include "render/compose_frame.h"
#include "resource.h"

#include <memory>
#include <new>

BEGIN_MESSAGE_MAP(CMirelDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_MESSAGE(WM_TOUCH, &CMirelDlg::OnTouchMessage)
ON_WM_ERASEBKGND()
ON_BN_CLICKED(BTN_CLEAR, &CMirelDlg::OnClearClicked)
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

// The touch-input handle belongs to the message: it is closed before the handler returns,
// whichever way it returns.
class TouchInputHandle {
public:
    explicit TouchInputHandle(HTOUCHINPUT handle) noexcept : m_handle(handle) {}
    ~TouchInputHandle() { ::CloseTouchInputHandle(m_handle); }
    TouchInputHandle(const TouchInputHandle&) = delete;
    TouchInputHandle& operator=(const TouchInputHandle&) = delete;
    [[nodiscard]] HTOUCHINPUT get() const noexcept { return m_handle; }

private:
    HTOUCHINPUT m_handle;
};

}  // namespace

CMirelDlg::CMirelDlg()
    : CDialog(DLG_MAIN), m_appIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(ICON_MAIN))) {}

CMirelDlg::~CMirelDlg() = default;

void CMirelDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, BTN_CLEAR, m_btnClear);
}

BOOL CMirelDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        CString aboutMenu;
        aboutMenu.LoadString(STR_ABOUT_MENU);
        if (!aboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, CMD_ABOUT, aboutMenu);
        }
    }

    SetIcon(m_appIcon, TRUE);
    SetIcon(m_appIcon, FALSE);

    // Without touch support the window simply gets no batches and keeps its hint.
    ::RegisterTouchWindow(m_hWnd, 0);
    SetTimer(TIMER_REFRESH, 100, nullptr);
    return TRUE;
}

BOOL CMirelDlg::DestroyWindow() {
    ::UnregisterTouchWindow(m_hWnd);
    return CDialog::DestroyWindow();
}

void CMirelDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == CMD_ABOUT) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CMirelDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = ::GetSystemMetrics(SM_CXICON);
        const int cyIcon = ::GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        const int x = (rect.right - rect.left - cxIcon + 1) / 2;
        const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_appIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CMirelDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_appIcon); }

LRESULT CMirelDlg::OnTouchMessage(WPARAM wParam, LPARAM lParam) {
    const UINT count = LOWORD(wParam);
    const TouchInputHandle input(reinterpret_cast<HTOUCHINPUT>(lParam));
    std::unique_ptr<TOUCHINPUT[]> records;
    bool obtained = false;
    if (count != 0) {
        // Zeroed, so that no record the system leaves unwritten is read as garbage.
        records.reset(new (std::nothrow) TOUCHINPUT[count]());
        obtained = records != nullptr &&
                   ::GetTouchInputInfo(input.get(), count, records.get(), static_cast<int>(sizeof(TOUCHINPUT)));
    }
    const auto toClient = [this](POINT& point) { ScreenToClient(&point); };
    if (obtained) {
        ProcessTouchBatch(m_touch, records.get(), count, toClient);
    } else {
        // A batch that cannot be read counts as empty.
        ProcessTouchBatch(m_touch, nullptr, 0, toClient);
    }
    return 0;
}

BOOL CMirelDlg::OnEraseBkgnd(CDC* pDC) {
    // Anyone may send WM_ERASEBKGND, with no DC at all: then there is nothing to draw on.
    if (pDC == nullptr || pDC->GetSafeHdc() == nullptr) {
        return FALSE;
    }
    CRect client;
    GetClientRect(&client);
    CRect button;
    if (m_btnClear.m_hWnd != nullptr) {
        m_btnClear.GetWindowRect(&button);
        ScreenToClient(&button);
    }
    return ComposeFrame(*pDC, client, button, GetFont(), m_touch.m_trail, m_touch.m_infoText);
}

void CMirelDlg::OnClearClicked() {
    ClearTouchState(m_touch);
    RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void CMirelDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == TIMER_REFRESH && m_touch.m_redrawPending) {
        RedrawWindow(nullptr, nullptr, kRedrawNow);
        m_touch.m_redrawPending = FALSE;
    }
    CDialog::OnTimer(nIDEvent);
}
