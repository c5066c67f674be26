#include "cpaintdc.h"

#include "cwnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr) {
    const HDC hDC = ::BeginPaint(m_hWnd, &m_ps);
    if (hDC != nullptr) {
        Attach(hDC);
    }
}

// The paint DC belongs to EndPaint, not to the CDC: it is detached, never deleted.
CPaintDC::~CPaintDC() {
    if (m_hDC != nullptr) {
        ::EndPaint(m_hWnd, &m_ps);
        Detach();
    }
}
