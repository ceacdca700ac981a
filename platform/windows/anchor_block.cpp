// The anchor block and the message queue: WinInitialize opens the display
// driver and the screen, WinTerminate closes them again.
#include <cstdio>

#include "graphics/screen.h"
#include "windows/clipboard.h"
#include "windows/core_state.h"
#include "windows/driver_choice.h"
#include "windows/metrics_setting.h"
#include "windows/monitors.h"
#include "windows/painting.h"
#include "windows/window_tree.h"

namespace win {
namespace {

// The one state of the layer; a null pointer means not initialised. Being a local static, it is
// constructed on first use, whatever the order of static initialisation.
std::unique_ptr<CoreState>& State() {
  static std::unique_ptr<CoreState> state;
  return state;
}

// Anchor blocks and queues are serials, never reused within the process.
ULONG nextAnchorBlock = 1;
ULONG nextQueue = 1;

}  // namespace

// Dereferences without a check, so callers must know that Initialized() holds, as ValidAnchorBlock
// does by testing it first.
CoreState& Core() { return *State(); }
bool Initialized() { return State() != nullptr; }
bool ValidAnchorBlock(HAB hab) { return Initialized() && hab != 0 && hab == Core().anchorBlock; }

// Milliseconds since WinInitialize; the count wraps when it outgrows ULONG.
ULONG Now() {
  auto elapsed = std::chrono::steady_clock::now() - Core().started;
  return static_cast<ULONG>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace win

using namespace win;

// Everything that can be refused is done on local objects first, so a failure returns 0 with no
// state set and a later call can try again. A second call while initialised also returns 0.
HAB WinInitialize(USHORT) {
  if (Initialized()) return 0;
  std::string error;
  std::unique_ptr<drv::Driver> driver = drv::OpenDriver(&error);
  if (driver == nullptr) {
    std::fprintf(stderr, "display: %s\n", error.c_str());
    return 0;
  }
  drv::Metrics metrics = driver->ScreenMetrics();
  std::string screenshot;
  // The settings may change the driver's metrics, so the driver is told the result before the
  // screen is made in that size.
  if (!ReadScreenSettings(&metrics, &screenshot, &error) || !driver->UseMetrics(metrics, &error)) {
    std::fprintf(stderr, "display: %s\n", error.c_str());
    return 0;
  }
  if (!gfx::InitScreen(metrics.screenWidth, metrics.screenHeight)) {
    std::fprintf(stderr, "display: no screen of %ld x %ld\n", static_cast<long>(metrics.screenWidth),
                 static_cast<long>(metrics.screenHeight));
    return 0;
  }
  auto state = std::make_unique<CoreState>();
  state->driver = std::move(driver);
  state->metrics = metrics;
  state->screenshot = screenshot;
  state->started = std::chrono::steady_clock::now();
  state->anchorBlock = nextAnchorBlock++;
  // The middle of the screen, 320, 240 on one of 640 x 480, is the position set below unless the
  // driver reports the user's own pointer.
  state->pointer = POINTL{metrics.screenWidth / 2, metrics.screenHeight / 2};
  state->usersPointer = state->driver->QueryPointerPosition(&state->pointer);
  // The state must be in place before the steps below, which reach it through Core().
  State() = std::move(state);
  ReadMonitors();
  if (!Core().usersPointer) Core().driver->SetPointerPosition(Core().pointer.x, Core().pointer.y);
  CreateDesktop();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  return Core().anchorBlock;
}

BOOL WinTerminate(HAB hab) {
  if (!ValidAnchorBlock(hab)) return FALSE;
  clip::ReleaseClipboard();
  // A copy, so that the loop does not depend on the desktop's list while windows are destroyed.
  // The last child goes first.
  std::vector<HWND> topLevel = Desktop()->children;
  for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) WinDestroyWindow(*it);
  CloseAllPresentationSpaces();
  // Comes last, because the steps above still work on the state; the anchor block is invalid from
  // here on.
  State().reset();
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT) {
  // There is one queue at a time; a second request returns 0 until the first is destroyed.
  if (!ValidAnchorBlock(hab) || Core().queue != 0) return 0;
  Core().queue = nextQueue++;
  return Core().queue;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (!Initialized() || hmq == 0 || hmq != Core().queue) return FALSE;
  Core().queue = 0;
  // Messages still waiting are dropped, so a queue created later starts without them.
  Core().posted.clear();
  return TRUE;
}
