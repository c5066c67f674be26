// The dialog class and the standard controls are there from the start, as on Windows:
// a program may create a "Button" or a "Static" before it ever makes a dialog. This
// binary creates no dialog and installs no driver, so nothing else registers them.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

TEST(SystemClassTest, ButtonAndStaticCanBeCreatedBeforeAnyDialog) {
    // The first thing the process does with windows.
    HWND button = CreateWindowExW(0, TEXT("Button"), TEXT("first"), WS_POPUP | BS_PUSHBUTTON, 0, 0, 60, 20, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button, nullptr) << "error " << GetLastError();
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON, DLGC_UNDEFPUSHBUTTON);
    DestroyWindow(button);

    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = TEXT("SystemClassHost");
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND host = CreateWindowExW(0, TEXT("SystemClassHost"), TEXT("host"), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    const struct {
        const WCHAR* cls;
        DWORD style;
    } cases[] = {{TEXT("Button"), BS_DEFPUSHBUTTON}, {TEXT("BUTTON"), BS_PUSHBUTTON}, {TEXT("Static"), SS_LEFT}};
    for (const auto& c : cases) {
        HWND child =
            CreateWindowExW(0, c.cls, TEXT("x"), WS_CHILD | WS_VISIBLE | c.style, 5, 5, 50, 20, host,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(child, nullptr) << "class " << (c.cls == cases[2].cls ? "Static" : "Button");
        if (child != nullptr) {
            DestroyWindow(child);
        }
    }
    DestroyWindow(host);
}

TEST(SystemClassTest, DialogClassIsKnownByItsNameAndCannotBeUnregistered) {
    const WCHAR* names[] = {TEXT("#32770"), TEXT("Button"), TEXT("Static")};
    for (const WCHAR* name : names) {
        WNDCLASSW wc{};
        EXPECT_NE(GetClassInfoW(nullptr, name, &wc), FALSE);
        EXPECT_NE(wc.lpfnWndProc, nullptr);
        EXPECT_FALSE(UnregisterClassW(name, nullptr));
    }
    // Registering one of them again under the same name is refused.
    WNDCLASSW again{};
    again.lpfnWndProc = HostProc;
    again.hInstance = GetModuleHandleW(nullptr);
    again.lpszClassName = TEXT("Button");
    EXPECT_EQ(RegisterClassW(&again), 0);
}

}  // namespace
