// CreateDialogIndirectParamW and CreateDialogParamW: a dialog window and its controls
// from a template, in the documented order:
//   the dialog window is created (WM_NCCREATE, WM_CREATE... go to the window procedure,
//   not yet to the dialog procedure, which is installed once the window exists);
//   with DS_SETFONT, WM_SETFONT goes to the dialog before any control exists;
//   the controls are created in template order, each receiving WM_SETFONT;
//   WM_INITDIALOG goes to the dialog procedure with the first tab stop in wParam;
//   when it returns TRUE the focus goes to the first tab stop that is still enabled;
//   a template with WS_VISIBLE is shown last.
#include "user/dialog/create.h"

#include "res/dialog_template.h"
#include "res/module_resources.h"
#include "user/dialog/info.h"
#include "user/dialog/units.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace winapi {
namespace {

// Class names of the predefined control ordinals a template may use.
const WCHAR* PredefinedClassName(WORD ordinal) {
    switch (ordinal) {
    case 0x0080: return u"Button";
    case 0x0081: return u"Edit";
    case 0x0082: return u"Static";
    case 0x0083: return u"ListBox";
    case 0x0084: return u"ScrollBar";
    case 0x0085: return u"ComboBox";
    default: return nullptr;
    }
}

// Holds what a class or title field turns into for CreateWindowExW.
struct NameArg {
    std::u16string storage;
    LPCWSTR pointer = nullptr;
};

NameArg ClassArg(const SzOrOrd& field) {
    NameArg arg;
    if (field.IsOrdinal()) {
        if (const WCHAR* name = PredefinedClassName(field.ordinal)) {
            arg.pointer = name;
        } else {
            arg.pointer = MAKEINTATOM(field.ordinal);
        }
    } else if (field.IsString()) {
        arg.storage = field.text;
        arg.pointer = arg.storage.c_str();
    }
    return arg;
}

// A title given by ordinal reaches the control as the window name {0xFFFF, ordinal}:
// that is how a static icon learns which icon resource to load.
NameArg TitleArg(const SzOrOrd& field) {
    NameArg arg;
    if (field.IsOrdinal()) {
        arg.storage.push_back(static_cast<char16_t>(0xFFFF));
        arg.storage.push_back(static_cast<char16_t>(field.ordinal));
    } else if (field.IsString()) {
        arg.storage = field.text;
    }
    arg.pointer = arg.storage.c_str();
    return arg;
}

void Diagnose(const std::string& text) {
    const std::string line = "dialog: " + text + "\n";
    OutputDebugStringA(line.c_str());
}

POINT DialogOrigin(const DialogTemplate& tmpl, DWORD style, HWND owner, SIZE pixelSize, SIZE units) {
    const RECT du = DialogUnitsToPixels(RECT{tmpl.x, tmpl.y, 0, 0}, units);
    POINT origin{du.left, du.top};
    const bool child = (style & WS_CHILD) != 0;
    if (!child && owner != nullptr && (style & DS_ABSALIGN) == 0) {
        // A popup's template position is relative to its owner's client area.
        ClientToScreen(owner, &origin);
    }
    if ((style & (DS_CENTER | DS_CENTERMOUSE)) != 0 && !child) {
        // DS_CENTER centres in the work area of the (here: the one) monitor, whatever
        // the owner; DS_CENTERMOUSE centres on the mouse pointer. Both stay on screen.
        const RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        if ((style & DS_CENTERMOUSE) != 0) {
            GetCursorPos(&centre);
        }
        origin.x = centre.x - pixelSize.cx / 2;
        origin.y = centre.y - pixelSize.cy / 2;
        origin.x = std::max(area.left, std::min(origin.x, area.right - pixelSize.cx));
        origin.y = std::max(area.top, std::min(origin.y, area.bottom - pixelSize.cy));
    }
    return origin;
}

bool CreateControls(HWND dialog, HINSTANCE instance, const DialogTemplate& tmpl, DialogInfo& info) {
    for (std::size_t i = 0; i < tmpl.items.size(); ++i) {
        const DialogItemTemplate& item = tmpl.items[i];
        const NameArg cls = ClassArg(item.windowClass);
        const NameArg title = TitleArg(item.title);
        const RECT px = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, info.baseUnits);
        LPVOID createParams = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
        HWND control =
            CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.pointer, title.pointer, item.style | WS_CHILD,
                            px.left, px.top, px.right - px.left, px.bottom - px.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance, createParams);
        if (!IsWindow(dialog)) {
            return false;
        }
        if (control == nullptr) {
            const std::string name = item.windowClass.IsString()
                                         ? std::string(item.windowClass.text.begin(), item.windowClass.text.end())
                                         : "#" + std::to_string(item.windowClass.ordinal);
            Diagnose("control " + std::to_string(i + 1) + " (ID " + std::to_string(static_cast<int>(item.id)) +
                     ", class \"" + name + "\") could not be created");
            if ((tmpl.style & DS_NOFAILCREATE) != 0) {
                continue;
            }
            return false;
        }
        if (info.font != nullptr) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
        }
        // The first default push button of the template is the dialog's default.
        if (info.defId == 0 && (DialogCodeOf(control) & DLGC_DEFPUSHBUTTON) != 0) {
            info.defId = static_cast<WORD>(item.id);
        }
    }
    return true;
}

void SetInitialFocus(HWND dialog, const DialogTemplate& tmpl) {
    // WM_INITDIALOG may have changed the controls, so the first tab stop is looked
    // up again; a disabled or hidden one is never given the focus.
    HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (focus == nullptr) {
        focus = GetNextDlgGroupItem(dialog, nullptr, FALSE);
    }
    if (focus != nullptr) {
        // The template's default push button keeps the default look.
        FocusControl(dialog, focus);
    } else if ((tmpl.style & WS_CHILD) == 0) {
        SetFocus(dialog);
    }
}

}  // namespace

HWND CreateDialogFromTemplate(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC dialogProc,
                              LPARAM initParam, bool modal) {
    RegisterDialogClasses();
    const DialogTemplateResult parsed = ParseDialogTemplate(data, size);
    if (!parsed.Ok()) {
        Diagnose("template rejected: " + parsed.error);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const DialogTemplate& tmpl = *parsed.value;

    // DS_CONTROL makes a dialog that lives inside another one: no caption of its own.
    DWORD style = tmpl.style;
    DWORD exStyle = tmpl.exStyle;
    if ((style & DS_CONTROL) != 0) {
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if ((style & DS_MODALFRAME) != 0) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    const bool visible = (style & WS_VISIBLE) != 0;
    style &= ~static_cast<DWORD>(WS_VISIBLE);

    HFONT font = CreateTemplateFont(tmpl);
    if (tmpl.hasFont && font == nullptr) {
        Diagnose("the template's font could not be made; using the system font");
    }
    // DS_FIXEDSYS alone (no font block) lays the dialog out in the fixed system font.
    const bool fixedSystem = !tmpl.hasFont && (tmpl.style & DS_FIXEDSYS) != 0;
    const SIZE units = font != nullptr ? BaseUnitsOfFont(font)
                       : fixedSystem   ? BaseUnitsOfFont(static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)))
                                       : SystemBaseUnits();
    const RECT sizePx = DialogUnitsToPixels(RECT{0, 0, tmpl.cx, tmpl.cy}, units);
    RECT frame{0, 0, sizePx.right, sizePx.bottom};
    AdjustWindowRectEx(&frame, style, !tmpl.menu.IsNone(), exStyle);
    const SIZE framePx{frame.right - frame.left, frame.bottom - frame.top};
    const POINT origin = DialogOrigin(tmpl, style, owner, framePx, units);

    const NameArg cls = tmpl.windowClass.IsNone() ? NameArg{{}, WC_DIALOG} : ClassArg(tmpl.windowClass);
    HWND dialog = CreateWindowExW(exStyle, cls.pointer, tmpl.title.c_str(), style, origin.x, origin.y, framePx.cx,
                                  framePx.cy, owner, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        Diagnose("the dialog window could not be created");
        if (font != nullptr) {
            DeleteObject(font);
        }
        return nullptr;
    }
    DialogInfo& info = DialogInfoFor(dialog);
    info.ownedFont = font;
    info.font = font;
    info.baseUnits = units;
    info.modal = modal;
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));

    if (font != nullptr) {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!IsWindow(dialog) || !CreateControls(dialog, instance, tmpl, info)) {
        if (IsWindow(dialog)) {
            DestroyWindow(dialog);
        }
        return nullptr;
    }

    HWND firstTab = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT wantsFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), initParam);
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    DialogInfo* after = FindDialogInfo(dialog);
    if (wantsFocus != 0 && after != nullptr && !after->ended) {
        SetInitialFocus(dialog, tmpl);
    }
    if (visible && (after == nullptr || !after->ended)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

std::size_t TemplateBound(const void* dialogTemplate) {
    // A template from the program's resources can be read to the end of its resource
    // and no further; anything else gets the fixed upper bound.
    const auto* p = static_cast<const std::byte*>(dialogTemplate);
    for (const res::ResourceEntry& e : res::ModuleEntries()) {
        const std::byte* begin = e.data.data();
        const std::byte* end = begin + e.data.size();
        if (p >= begin && p < end) {
            return static_cast<std::size_t>(end - p);
        }
    }
    return kMaxUnsizedTemplateBytes;
}

bool FindTemplateResource(HINSTANCE instance, LPCWSTR name, const void*& data, std::size_t& size) {
    HRSRC found = FindResourceW(instance, name, MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (found == nullptr) {
        return false;
    }
    HGLOBAL loaded = LoadResource(instance, found);
    data = loaded != nullptr ? LockResource(loaded) : nullptr;
    size = SizeofResource(instance, found);
    return data != nullptr;
}

}  // namespace winapi

using namespace winapi;

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (lpTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateDialogFromTemplate(hInstance, lpTemplate, TemplateBound(lpTemplate), hWndParent, lpDialogFunc,
                                    dwInitParam, false);
}

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    const void* data = nullptr;
    std::size_t size = 0;
    if (!FindTemplateResource(hInstance, lpTemplateName, data, size)) {
        return nullptr;
    }
    return CreateDialogFromTemplate(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam, false);
}
