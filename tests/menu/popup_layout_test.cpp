// The pure rules of popup menus: how an item's text is split, which item the keys
// move to, and where a popup opens near the screen's edges.
#include "user/menu/popup_layout.h"

#include <gtest/gtest.h>

namespace {

using winapi::MenuLabel;

TEST(PopupLabel, TextIsSplitIntoLabelMnemonicAndAccelerator) {
    struct Case {
        std::u16string text;
        std::u16string label;
        int mnemonic;
        std::u16string accelerator;
        char16_t key;
    };
    // A single & is removed and marks the next character, && becomes a literal &, and the index
    // counts in the stripped label (Fish & Chips has C at 7). Only the first marker counts, though
    // a later & is still removed. A trailing & gives no mnemonic. Text after the tab is kept raw
    // as the accelerator and is never searched for a mnemonic. The key is returned in lower case.
    const Case cases[] = {
        {u"关闭(&C)\tAlt+F4", u"关闭(C)", 3, u"Alt+F4", u'c'},
        {u"&Open", u"Open", 0, u"", u'o'},
        {u"Save &As...", u"Save As...", 5, u"", u'a'},
        {u"Fish && &Chips", u"Fish & Chips", 7, u"", u'c'},
        {u"No mnemonic", u"No mnemonic", -1, u"", 0},
        {u"Trailing &", u"Trailing ", -1, u"", 0},
        {u"&First &Second", u"First Second", 0, u"", u'f'},
        {u"Tab\tCtrl+&T", u"Tab", -1, u"Ctrl+&T", 0},
        {u"", u"", -1, u"", 0},
    };
    for (const Case& c : cases) {
        const MenuLabel l = winapi::ParseMenuLabel(c.text);
        EXPECT_EQ(l.label, c.label);
        EXPECT_EQ(l.mnemonicIndex, c.mnemonic);
        EXPECT_EQ(l.accelerator, c.accelerator);
        EXPECT_EQ(winapi::MnemonicOf(c.text), c.key);
    }
}

// Each true entry becomes a separator, and each false entry becomes a default MenuItem.
winapi::Menu MakeMenu(std::initializer_list<bool> separators) {
    winapi::Menu menu;
    for (bool sep : separators) {
        winapi::MenuItem item;
        if (sep) {
            item.type = MF_SEPARATOR;
        }
        menu.items.push_back(item);
    }
    return menu;
}

TEST(PopupNavigation, SkipsSeparatorsAndWraps) {
    // item, separator, item, item, separator
    const winapi::Menu menu = MakeMenu({false, true, false, false, true});
    struct Case {
        int from;
        int step;
        int expected;
    };
    // From -1, forward finds the first item and backward the last. Steps skip separators and wrap
    // at both ends: from 3 forward, position 4 is a separator, so the search wraps to 0, and from
    // 0 backward it wraps past 4 to 3. A menu with no items, or only separators, returns -1.
    const Case cases[] = {
        {-1, 1, 0}, {0, 1, 2}, {2, 1, 3}, {3, 1, 0}, {-1, -1, 3}, {0, -1, 3}, {2, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(winapi::NextHighlightable(menu, c.from, c.step), c.expected) << c.from << " " << c.step;
    }
    EXPECT_EQ(winapi::NextHighlightable(MakeMenu({true, true}), -1, 1), -1);
    EXPECT_EQ(winapi::NextHighlightable(MakeMenu({}), -1, 1), -1);
}

TEST(PopupPlacement, FlipsAndStaysOnScreen) {
    const SIZE screen{800, 600};
    const SIZE size{100, 200};
    struct Case {
        POINT at;
        UINT flags;
        POINT expected;
    };
    // For a 100 by 200 popup, 750 + 100 would pass 800, so the popup ends at the point, at 650. In
    // the same way 500 + 200 > 600 gives 300. Right alignment at 50 gives -50, which is clamped to
    // 0. Centring gives 400 - 50 and 300 - 100, and negative points are clamped to the screen
    // origin.
    const Case cases[] = {
        {{10, 10}, TPM_LEFTALIGN, {10, 10}},
        {{750, 10}, TPM_LEFTALIGN, {650, 10}},  // flips left of the point
        {{10, 500}, TPM_LEFTALIGN, {10, 300}},  // flips above
        {{790, 590}, TPM_LEFTALIGN, {690, 390}},
        {{50, 10}, TPM_RIGHTALIGN, {0, 10}},  // pushed back inside
        {{400, 300}, TPM_CENTERALIGN | TPM_VCENTERALIGN, {350, 200}},
        {{-50, -50}, TPM_LEFTALIGN, {0, 0}},
    };
    for (const Case& c : cases) {
        const POINT p = winapi::PlacePopup(c.at, size, c.flags, screen);
        EXPECT_EQ(p.x, c.expected.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(p.y, c.expected.y) << c.at.x << "," << c.at.y;
    }
}

}  // namespace
