// Window classes, window longs, text and properties.
#include <windows.h>

#include <gtest/gtest.h>

#include "msg_log.h"
#include "win_test_env.h"

using namespace wintest;

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) {
        return 42;
    }
    return DefWindowProcW(h, m, w, l);
}

// TearDown destroys the windows before unregistering "ClassTest", because a class that still has
// windows cannot be unregistered. Each test can then register it again.
class WindowClass : public ::testing::Test {
protected:
    void SetUp() override { ResetEnvironment(); }
    void TearDown() override {
        ResetEnvironment();
        UnregisterClassW(TEXT("ClassTest"), GetModuleHandleW(nullptr));
    }
    // Returns the class atom, or 0 on failure. wndExtra reserves bytes that are read and written
    // through non-negative window-long offsets.
    ATOM Register(int wndExtra = 0) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = PlainProc;
        wc.cbWndExtra = wndExtra;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = TEXT("ClassTest");
        wc.style = CS_DBLCLKS;
        return RegisterClassExW(&wc);
    }
    HWND Make() {
        return CreateWindowExW(0, TEXT("ClassTest"), TEXT("t"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
};

TEST_F(WindowClass, RegisterLookupAndUnregister) {
    ASSERT_NE(Register(), 0);
    // A second registration of the same name in the same module fails with
    // ERROR_CLASS_ALREADY_EXISTS.
    EXPECT_EQ(Register(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), TEXT("classtest"), &info));  // names ignore case
    EXPECT_EQ(info.lpfnWndProc, &PlainProc);
    EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
    HWND h = Make();
    ASSERT_NE(h, nullptr);
    WCHAR name[32] = {};
    // 9 is the length of "ClassTest", not counting the terminator.
    EXPECT_EQ(GetClassNameW(h, name, 32), 9);
    EXPECT_FALSE(UnregisterClassW(TEXT("ClassTest"), GetModuleHandleW(nullptr)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassW(TEXT("ClassTest"), GetModuleHandleW(nullptr)));
    // Once the class is unregistered, both lookup and window creation fail.
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), TEXT("ClassTest"), &info));
    EXPECT_EQ(Make(), nullptr);
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine fails CreateWindowEx for an unknown class with ERROR_CLASS_DOES_NOT_EXIST instead "
                        "of Windows' ERROR_CANNOT_FIND_WND_CLASS.";
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowClass, ClassRegisteredByAtomIsFoundByItsNumberName) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = MAKEINTRESOURCEW(0xC7F0);
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine refuses to register a class named by an integer atom that no earlier "
                        "registration created; our layer registers it under that atom.";
    }
    // "#51184" is the decimal spelling of 0xC7F0, so the class registered under that integer atom
    // must be found by that name.
    ASSERT_EQ(RegisterClassW(&wc), 0xC7F0);
    HWND h = CreateWindowExW(0, TEXT("#51184"), TEXT("t"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetClassLongPtrW(h, GCW_ATOM), 0xC7F0u);
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassW(MAKEINTRESOURCEW(0xC7F0), GetModuleHandleW(nullptr)));
}

TEST_F(WindowClass, WindowLongsAndExtraBytes) {
    // Three LONG_PTR slots of extra bytes, at offsets 0, sizeof(LONG_PTR) and 2*sizeof(LONG_PTR),
    // all starting at zero.
    ASSERT_NE(Register(3 * static_cast<int>(sizeof(LONG_PTR))), 0);
    HWND h = Make();
    ASSERT_NE(h, nullptr);
    struct Case {
        int index;
        LONG_PTR value;
    };
    // The rows mix system indexes (GWLP_USERDATA, GWLP_ID) with each extra-byte slot. -5 and
    // 0x7FFFFFFF check that sign and full width come back unchanged.
    for (const Case c : {Case{GWLP_USERDATA, 0x1234}, Case{0, -5}, Case{static_cast<int>(sizeof(LONG_PTR)), 77},
                         Case{2 * static_cast<int>(sizeof(LONG_PTR)), 0x7FFFFFFF}, Case{GWLP_ID, 9}}) {
        EXPECT_EQ(GetWindowLongPtrW(h, c.index), 0) << c.index;
        SetWindowLongPtrW(h, c.index, c.value);
        EXPECT_EQ(GetWindowLongPtrW(h, c.index), c.value) << c.index;
    }
    // Past the extra bytes: an error, nothing written.
    SetLastError(0);
    // 3*sizeof(LONG_PTR) is the first offset past the three slots, so the write fails. -100 is no
    // defined index, so the read gives 0.
    EXPECT_EQ(SetWindowLongPtrW(h, 3 * static_cast<int>(sizeof(LONG_PTR)), 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrW(h, -100), 0);
}

TEST_F(WindowClass, SubclassingThroughWndProc) {
    ASSERT_NE(Register(), 0);
    HWND h = Make();
    // SetWindowLongPtrW returns the previous procedure. Calling it through CallWindowProcW reaches
    // PlainProc, where DefWindowProcW answers WM_USER with 0.
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OtherProc)));
    EXPECT_EQ(old, &PlainProc);
    EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 42);
    EXPECT_EQ(CallWindowProcW(old, h, WM_USER, 0, 0), 0);
}

TEST_F(WindowClass, StyleChangesAreAnnounced) {
    Log().clear();
    HWND h = CreateWindowExW(0, LogClass(), TEXT("t"), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    // Changing GWL_STYLE announces itself with WM_STYLECHANGING and then WM_STYLECHANGED. Messages
    // keeps only those two from the log.
    SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CLIPCHILDREN));
    EXPECT_EQ(Messages(h, {WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_CLIPCHILDREN);
}

TEST_F(WindowClass, TextRoundTripsAndTruncates) {
    ASSERT_NE(Register(), 0);
    HWND h = Make();
    // Each of the two CJK characters is one UTF-16 unit, so the text is 9 units long. A 4-unit
    // buffer receives 3 units plus the terminator.
    ASSERT_TRUE(SetWindowTextW(h, TEXT("清屏 button")));
    EXPECT_EQ(GetWindowTextLengthW(h), 9);
    WCHAR buf[4] = {};
    EXPECT_EQ(GetWindowTextW(h, buf, 4), 3);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf)), u"清屏 ");
    // A zero-size buffer copies nothing and returns 0, and setting nullptr text leaves the length
    // at 0.
    EXPECT_EQ(GetWindowTextW(h, buf, 0), 0);
    SetWindowTextW(h, nullptr);
    EXPECT_EQ(GetWindowTextLengthW(h), 0);
}

TEST_F(WindowClass, PropertiesByNameAndAtom) {
    ASSERT_NE(Register(), 0);
    HWND h = Make();
    int a = 0;
    EXPECT_EQ(GetPropW(h, TEXT("p")), nullptr);
    EXPECT_TRUE(SetPropW(h, TEXT("p"), &a));
    // Property names compare without case, so "P" finds the value set under "p".
    EXPECT_EQ(GetPropW(h, TEXT("P")), &a);
    // MAKEINTRESOURCEW(5) names a property by integer atom in the same list, and RemovePropW
    // returns the value it removes.
    EXPECT_TRUE(SetPropW(h, MAKEINTRESOURCEW(5), &a + 1));
    EXPECT_EQ(GetPropW(h, MAKEINTRESOURCEW(5)), &a + 1);
    EXPECT_EQ(RemovePropW(h, TEXT("p")), &a);
    EXPECT_EQ(GetPropW(h, TEXT("p")), nullptr);
}

TEST_F(WindowClass, InvalidHandlesFailWithTheWin32Error) {
    HWND bogus = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7777));
    // The last error is cleared first, so ERROR_INVALID_WINDOW_HANDLE can only come from the calls
    // below.
    SetLastError(0);
    EXPECT_FALSE(IsWindow(bogus));
    EXPECT_EQ(GetParent(bogus), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    RECT r{};
    EXPECT_FALSE(GetClientRect(bogus, &r));
    EXPECT_EQ(SendMessageW(bogus, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(bogus, WM_USER, 0, 0));
}

}  // namespace
