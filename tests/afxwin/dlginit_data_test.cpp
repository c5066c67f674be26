// The dialog-init data a dialog's resources carry, good and hostile, as the framework
// applies it while the dialog initialises. Each case runs on resources of its own: one
// dialog whose controls log what they receive, and the case's init data.
#include <afxwin.h>

#include "res/module_resources.h"
#include "res_test_util.h"
#include "template_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr WORD kDialogId = 300;
constexpr WORD kLinkId = 1002;
constexpr WORD kLogId = 1003;
constexpr WORD kResListAddString = 0x0401;
constexpr WORD kResComboAddString = 0x0403;

struct Received {
    UINT message;
    std::basic_string<WCHAR> text;
};
std::vector<Received> g_received;

// Logs the dialog-init messages, WM_SETTEXT and every message from WM_USER on; a list or combo box string
// arrives as a WCHAR string.
LRESULT CALLBACK LogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT || message == LB_ADDSTRING || message == CB_ADDSTRING || message == AFX_WM_MFCLINK_INIT ||
        message >= WM_USER) {
        Received r{message, {}};
        if ((message == LB_ADDSTRING || message == CB_ADDSTRING) && lParam != 0) {
            r.text = reinterpret_cast<const WCHAR*>(lParam);
        }
        g_received.push_back(r);
    }
    if (message == AFX_WM_MFCLINK_INIT) {
        return 0;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

const WCHAR kLogClass[] = {'D', 'l', 'g', 'I', 'n', 'i', 't', 'L', 'o', 'g', 0};

void RegisterLogClass() {
    WNDCLASSW existing;
    if (::GetClassInfoW(::GetModuleHandleW(nullptr), kLogClass, &existing)) {
        return;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &LogProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kLogClass;
    ASSERT_NE(::RegisterClassW(&wc), 0);
}

// The program's resources for one case: the dialog and its init data.
void UseResources(const std::vector<std::byte>& dlgInit) {
    dlgtest::DialogTemplateFields dialog;
    for (WORD id : {kLinkId, kLogId}) {
        dlgtest::ItemTemplateFields item;
        item.id = id;
        item.windowClass = dlgtest::NameOrOrdinal::String(kLogClass);
        dialog.items.push_back(item);
    }
    const std::vector<BYTE> bytes = dlgtest::BuildTemplate(dialog);
    restest::Entry templ;
    templ.typeOrdinal = 5;
    templ.nameOrdinal = kDialogId;
    for (BYTE b : bytes) {
        templ.data.push_back(static_cast<std::byte>(b));
    }
    restest::Entry init;
    init.typeOrdinal = 240;
    init.nameOrdinal = kDialogId;
    init.data = dlgInit;
    const std::vector<std::byte> file = restest::ResFile({templ, init});
    const auto status = winapi::RegisterModuleResources(file.data(), file.size());
    ASSERT_TRUE(status.ok()) << status.error().Describe();
}

// What the controls received while the dialog initialised, and how DoModal ended.
struct Outcome {
    INT_PTR result;
    std::vector<Received> received;
};

class CInitDialog : public CDialog {
public:
    CInitDialog() : CDialog(kDialogId) {}
    BOOL OnInitDialog() override {
        const BOOL result = CDialog::OnInitDialog();
        if (m_hWnd != nullptr) {
            PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        }
        return result;
    }
};

Outcome RunDialog(const std::vector<std::byte>& dlgInit) {
    RegisterLogClass();
    UseResources(dlgInit);
    g_received.clear();
    CInitDialog dialog;
    const INT_PTR result = dialog.DoModal();
    winapi::UnregisterModuleResources();
    return {result, g_received};
}

std::vector<std::byte> Entry(WORD control, WORD message, std::string_view data) {
    restest::Bytes b;
    b.u16(control).u16(message).u32(static_cast<std::uint32_t>(data.size())).ascii(data);
    return b.data();
}

std::vector<std::byte> List(std::initializer_list<std::vector<std::byte>> entries) {
    restest::Bytes b;
    for (const auto& e : entries) {
        b.append(e);
    }
    b.u16(0);
    return b.data();
}

const std::string kLinkSettings = "<MFCLink_Url></MFCLink_Url>";

TEST(DialogInitData, KnownEntriesReachTheirControls) {
    const Outcome out = RunDialog(List({Entry(kLinkId, AFX_WM_MFCLINK_INIT, kLinkSettings),
                                        Entry(kLogId, kResListAddString, std::string("first\0", 6)),
                                        Entry(kLogId, kResComboAddString, std::string("second\0tail", 11))}));
    EXPECT_EQ(out.result, IDOK);
    ASSERT_EQ(out.received.size(), 3u);
    EXPECT_EQ(out.received[0].message, static_cast<UINT>(AFX_WM_MFCLINK_INIT));
    EXPECT_EQ(out.received[1].message, static_cast<UINT>(LB_ADDSTRING));
    EXPECT_EQ(out.received[1].text, (std::basic_string<WCHAR>{'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(out.received[2].message, static_cast<UINT>(CB_ADDSTRING));
    EXPECT_EQ(out.received[2].text, (std::basic_string<WCHAR>{'s', 'e', 'c', 'o', 'n', 'd'}));
}

// A block with an entry the framework does not define is refused as a whole, before any
// of it reaches a control: the dialog does not come up, and no control is handed a
// message of the file's choosing with a pointer into the resource.
TEST(DialogInitData, HostileEntriesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        std::vector<std::byte> data;
    };
    const std::string link = kLinkSettings;
    const Case cases[] = {
        {"WM_SETTEXT with unterminated text",
         List({Entry(kLinkId, AFX_WM_MFCLINK_INIT, link), Entry(kLogId, WM_SETTEXT, std::string("A\0B", 3))})},
        {"a user message", List({Entry(kLinkId, AFX_WM_MFCLINK_INIT, link), Entry(kLogId, WM_USER + 5, "xyz")})},
        {"the 32-bit LB_ADDSTRING number", List({Entry(kLogId, LB_ADDSTRING, std::string("s\0", 2))})},
        {"a list string without its zero",
         List({Entry(kLinkId, AFX_WM_MFCLINK_INIT, link), Entry(kLogId, kResListAddString, "no end")})},
        {"an empty combo entry", List({Entry(kLogId, kResComboAddString, "")})},
        {"a combo string outside ASCII", List({Entry(kLogId, kResComboAddString, std::string("caf\xE9\0", 5))})},
        {"no terminating zero", Entry(kLinkId, AFX_WM_MFCLINK_INIT, link)},
        {"a length past the end",
         [] {
             restest::Bytes b;
             b.u16(kLinkId).u16(AFX_WM_MFCLINK_INIT).u32(1000).ascii("<MFCLink_Url>").u16(0);
             return b.data();
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = RunDialog(c.data);
        EXPECT_EQ(out.result, -1);
        EXPECT_TRUE(out.received.empty()) << out.received.size() << " messages, the first 0x" << std::hex
                                          << (out.received.empty() ? 0 : out.received[0].message);
    }
}

}  // namespace
