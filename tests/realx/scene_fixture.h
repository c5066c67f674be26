// One scene: a fresh real Xorg (with or without openbox), the scripted panel, and the
// real mirel binary on it, with helpers that touch the window at client positions and
// judge the screen by pixels. Every wait has a limit and says what it waited for.
#pragma once

#include "expected_text.h"
#include "panel_writer.h"
#include "real_server.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace realx {

// Contact colours (COLORREF, 0x00BBGGRR) in the order new secondary contacts get them.
inline constexpr std::uint32_t kPalette[10] = {0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00, 0x00FF0000,
                                               0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC, 0x00000000};
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr char16_t kHintFirstLine[] = u"请触摸屏幕，这里会显示触摸点信息";
// The labels of a record row: a lifted contact, the primary contact (the others have none).
inline constexpr char16_t kLiftLabel[] = u"删除";
inline constexpr char16_t kPrimaryLabel[] = u"主触摸点";

// A screen pixel as "#RRGGBB", for messages.
std::string Hex(std::uint32_t rgb);

// The first line of the info text for a batch of `records` records.
std::u16string HeaderLine(int records);

// A COLORREF as a screenshot pixel (0x00RRGGBB).
constexpr std::uint32_t Pixel(std::uint32_t colorref) {
    return ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) | ((colorref >> 16) & 0xFFu);
}

struct Point {
    int x;
    int y;
};

// The centre of the clear button, client pixels.
Point ButtonCentre();
// The centre of the About box's "确定" button on the screen (its template's place).
Point AboutOkButton(const RealServer& server, Window about);
// The middle of the system menu's last item (About), from the popup's geometry.
Point AboutItem(const Geometry& menu);

// Parameterised by the window manager the scene runs under.
class SceneTest : public ::testing::TestWithParam<RealServer::Manager> {
protected:
    virtual RealServer::Manager ManagerOfScene() const { return GetParam(); }
    // How many panels the server has; the second one is m_panel2.
    virtual int PanelsOfScene() const { return 1; }
    void SetUp() override;
    void TearDown() override;

    // Ends mirel and starts it again with a fresh state, waiting for its first frame.
    void RestartMirel();

    // The main window's client origin on the screen, as the server has it now.
    Point Origin() const;
    Point Screen(Point client) const;

    // Panel changes at client positions of the main window; Frame() sends them. The
    // ones without a panel are the first panel's.
    void Down(int slot, Point client) { Down(m_panel, slot, client); }
    void Move(int slot, Point client) { Move(m_panel, slot, client); }
    void Up(int slot) { m_panel.Up(slot); }
    void Up(PanelWriter& panel, int slot) { panel.Up(slot); }
    void Frame() { Frame(m_panel); }
    void Down(PanelWriter& panel, int slot, Point client);
    void Move(PanelWriter& panel, int slot, Point client);
    void Frame(PanelWriter& panel);
    // Down, then up, of slot 0 at a screen point.
    void Tap(Point screen);

    // Waits until the pixel at a screen point has `rgb`.
    ::testing::AssertionResult WaitPixel(Point screen, std::uint32_t rgb, milliseconds limit = milliseconds(10000));
    // Waits until a dot covers a screen point (it is no longer the white of an empty
    // drawing area) and tells its colour in `rgb`, for a scene that judges the colour
    // and goes on whatever it was.
    ::testing::AssertionResult WaitDot(Point screen, std::uint32_t& rgb, milliseconds limit = milliseconds(10000));
    // Waits until the first line below the button shows exactly `line`.
    ::testing::AssertionResult WaitFirstLine(const std::u16string& line, milliseconds limit = milliseconds(10000));
    // Waits until record row `row` of the info text (0 is the line below the column
    // titles) carries `label`. A batch's header says only how many records it has, so
    // a landing and the lift of the same fingers show the same one; waiting for a lift
    // row (kLiftLabel) is how a scene knows that the lift's batch is on the screen.
    ::testing::AssertionResult WaitRowLabel(int row, const std::u16string& label,
                                            milliseconds limit = milliseconds(10000));
    // Whether one of the first `rows` record rows shows exactly `text` (ID, X, Y and the
    // label, tab-separated, as the program formats a row) on the screen now; and a wait
    // until one does.
    bool RowShown(const std::u16string& text, int rows = 10) const;
    ::testing::AssertionResult WaitRowText(const std::u16string& text, int rows = 10,
                                           milliseconds limit = milliseconds(10000));
    // Waits for a viewable window titled `title` (true) or for there being none.
    ::testing::AssertionResult WaitWindow(const std::string& title, bool shown, Window* found = nullptr,
                                          milliseconds limit = milliseconds(10000));
    // Opens the system menu with Alt+Space and waits for the popup; its geometry, and
    // its window when `window` is given.
    ::testing::AssertionResult OpenSystemMenu(Geometry& popup, Window* window = nullptr);
    // Opens it with a right click of the mouse (XTest's) at a client position instead:
    // the popup opens there, so it can leave the button and the info text in sight.
    ::testing::AssertionResult OpenSystemMenuAt(Point client, Geometry& popup, Window* window = nullptr);
    void Key(const std::string& keys);
    // What mirel has written to stderr so far.
    std::string MirelOutput() const;

    RealServer m_server;
    PanelWriter m_panel;
    PanelWriter m_panel2;
    Child m_mirel;
    Window m_main = 0;

private:
    void StartMirel();
    // Types keys with xdotool; empty on success, else what went wrong.
    std::string SendKeys(const std::string& keys);
    // Runs `xdotool argv...` to open a popup, then waits for a top-level window that
    // was not shown before; `how` names the way in messages.
    ::testing::AssertionResult OpenPopup(const std::vector<std::string>& xdotool, const std::string& how,
                                         Geometry& popup, Window* window);
    // Whether text line `line` (0 is the first below the button) shows `expected`, a
    // line of `width` pixels, from x `left` on.
    bool LineIs(const Screenshot& shot, int line, const std::vector<std::uint32_t>& expected, int left,
                int width) const;
    bool FirstLineIs(const Screenshot& shot, const std::vector<std::uint32_t>& expected, int width) const;
    std::string Describe(Point screen) const;

    std::string m_mirelLog;
};

// A scene's name suffix for the window manager it runs under.
std::string ManagerName(const ::testing::TestParamInfo<RealServer::Manager>& param);

// Scenes that only a window manager makes meaningful.
class OpenboxScene : public SceneTest {
protected:
    RealServer::Manager ManagerOfScene() const override { return RealServer::Manager::kOpenbox; }
};

}  // namespace realx
