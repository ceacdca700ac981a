// Feeds arbitrary bytes to the input script parser, and as raw input events
// to a session with a frame, its client (which tracks a rectangle on every
// press, as a window moved by dragging does) and a push button.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "windows/driver_choice.h"
#include "drivers/null/input_script.h"
#include "platform/platform.h"

namespace {

// Plays back a fixed list of events in order. NextEvent returns true on every call and hands out a
// Close each time once the list is empty, so a caller never finds it without an event.
class ByteDriver final : public drv::Driver {
 public:
  explicit ByteDriver(std::deque<drv::InputEvent> events) : events_(std::move(events)) {}
  drv::Metrics ScreenMetrics() const override { return drv::Metrics{}; }
  bool NextEvent(LONG, drv::InputEvent* event) override {
    *event = drv::InputEvent{};
    event->type = drv::EventType::Close;
    if (!events_.empty()) {
      *event = events_.front();
      events_.pop_front();
    }
    return true;
  }
  USHORT AnswerMessageBox(PSZ, PSZ, USHORT) override { return MBID_OK; }

 private:
  std::deque<drv::InputEvent> events_;
};

MRESULT ClientProcedure(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN) {
    TRACKINFO t{};
    // Adding 1 to the low three bits keeps the grid between 1 and 8, never 0.
    t.cxGrid = t.cyGrid = static_cast<SHORT>(1 + (mp1 & 7));
    t.cxKeyboard = t.cyKeyboard = 8;
    t.rclTrack = RECTL{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), SHORT1FROMMP(mp1) + 64, SHORT2FROMMP(mp1) + 64};
    t.rclBoundary = RECTL{0, 0, 640, 460};
    t.ptlMinTrackSize = POINTL{16, 16};
    t.ptlMaxTrackSize = POINTL{0x7FFF, 0x7FFF};
    // The flags come from bits 3 to 10 of the same mp1 that holds the press position, so the
    // position also chooses how the rectangle is tracked.
    t.fs = static_cast<USHORT>((mp1 >> 3) & 0xFF) | TF_LEFT;
    WinTrackRect(msg == WM_BUTTON1DOWN ? HWND_DESKTOP : hwnd, 0, &t);
    return 0;
  }
  if (msg == WM_PAINT) {
    RECTL area;
    HPS hps = WinBeginPaint(hwnd, 0, &area);
    WinFillRect(hps, &area, CLR_BLUE);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::deque<drv::InputEvent> EventsFrom(const uint8_t* data, size_t size) {
  std::deque<drv::InputEvent> events;
  // Each event takes 6 bytes; a shorter tail is dropped, and 4096 events use up 24576 bytes.
  for (size_t i = 0; i + 6 <= size && events.size() < 4096; i += 6) {
    drv::InputEvent e;
    e.type = static_cast<drv::EventType>(data[i] % 6);
    // The two bytes, low one first, make a signed number and % keeps its sign, so x runs from -699
    // to 699: FF FF gives -1.
    e.x = static_cast<int16_t>(data[i + 1] | data[i + 2] << 8) % 700;
    e.y = static_cast<int16_t>(data[i + 3] | data[i + 4] << 8) % 520;
    // One byte feeds the four fields below: 0x41 gives button 0, virtual key 21, character 0x41
    // because it is odd, and scan code 0x41.
    e.button = static_cast<USHORT>(data[i + 5] % 5);
    e.virtualKey = static_cast<USHORT>(data[i + 5] % 0x2C);
    e.character = data[i + 5] & 1 ? data[i + 5] : 0;
    e.scanCode = data[i + 5];
    events.push_back(e);
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<drv::ScriptStep> steps;
  std::string error;
  // The steps and the error text are not used afterwards; the call is there to run the parser.
  drv::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), &steps, &error);

  // Each input gets a driver of its own, handed over before WinInitialize starts the session.
  drv::SetNextDriver(std::make_unique<ByteDriver>(EventsFrom(data, size)));
  HAB hab = WinInitialize(0);
  if (hab == 0) return 0;
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "FUZZ", ClientProcedure, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SHELLPOSITION;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FUZZ", "fuzz", 0, 0, 256, &client);
  WinCreateWindow(client, WC_BUTTON, "OK", WS_VISIBLE, 10, 10, 60, 24, client, HWND_TOP, 1, nullptr, nullptr);
  QMSG msg;
  // The driver closes the frame when its events run out; the count bounds
  // a program that would not close.
  for (int n = 0; n < 100000 && WinGetMsg(hab, &msg, 0, 0, 0); ++n) WinDispatchMsg(hab, &msg);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
