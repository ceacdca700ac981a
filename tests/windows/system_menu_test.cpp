// The system menu: a click on the system-menu box or Alt+Space opens it,
// its items act on the frame by pointer, arrows and Enter, or their letters,
// the items that do not apply are disabled, and a double-click on the box
// still closes.
#include "window_session.h"
#include "windows/core_state.h"
#include "windows/system_menu.h"
#include "windows/window_tree.h"

namespace {

class SystemMenu : public wintest::WindowSession {};

using wintest::ExpectPlace;

// Frame (100, 100) 328 x 296 on a 640 x 480 screen: its system-menu box at
// (104, 372)-(124, 392); the menu opens below it, items 16 pels high from
// y 371 down: Restore, Move, Size, Minimise, Maximise, Close.
std::string ClickItem(int index) { return "click 1 130 " + std::to_string(371 - 16 * index - 8) + "\n"; }

TEST_F(SystemMenu, ItsItemsActOnTheFrame) {
  const std::string open = "click 1 110 380\n";
  const std::string altSpace = "press alt\nkey space\nrelease alt\n";
  const std::string maximiseBox = "click 1 415 380\n";  // read only while the program still runs
  struct Case {
    std::string script;
    SHORT x, y, cx, cy;
  } cases[] = {
      {open + ClickItem(4), -4, -4, 648, 488},                           // Maximise
      {open + ClickItem(5) + maximiseBox, 100, 100, 328, 296},           // Close: nothing after it
      {altSpace + "key up\nkey enter\n" + maximiseBox, 100, 100, 328, 296},  // Up from none: Close
      {altSpace + "key x\n", -4, -4, 648, 488},                         // the letter of Maximise
      {open + "key esc\n" + maximiseBox, -4, -4, 648, 488},              // Esc: nothing chosen
      {open + "click 1 300 200\n" + maximiseBox, -4, -4, 648, 488},      // a press outside: closed
      {open + ClickItem(2) + "moveby 20 -10\nclick 1\n", 100, 90, 348, 306},  // Size: right and bottom edges
      {maximiseBox + "click 1 10 470\nkey x\nkey r\n", 100, 100, 328, 296},  // maximised: Restore, not Maximise
      {"dblclick 1 110 380\n" + maximiseBox, 100, 100, 328, 296},         // a double-click closes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    int closes = 0;
    const HWND frame = PlayOnFrame(c.script + "wait 0\n", &closes);
    ExpectPlace(frame, c.x, c.y, c.cx, c.cy);
    EXPECT_EQ(closes, 1);  // the chosen Close, or the end of the input
    EXPECT_TRUE(wintest::ReceivedOf(WM_BUTTON1DOWN).empty());  // the menu's clicks are its own
    for (const wintest::Received& key : wintest::ReceivedOf(WM_CHAR))  // its keys too, Alt+Space included
      EXPECT_EQ(USHORT2FROMMP(key.mp2), VK_ALT);
    TearDown();
    hab_ = 0;
  }
}

TEST_F(SystemMenu, TheItemsThatApplyAreEnabled) {
  Start();
  HWND client = 0;
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;  // no sizing border, no maximise box
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", "", 0, 0, 256, &client);
  const auto enabled = [&] {
    std::string on;
    for (const win::SystemMenuItem& item : win::SystemMenuItems(win::Find(frame))) on += item.enabled ? item.text[0] : '-';
    return on;
  };
  EXPECT_EQ(enabled(), "-M-M-C");
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_EQ(enabled(), "RM---C");
}

}  // namespace
