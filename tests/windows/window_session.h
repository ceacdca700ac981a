// A window-services session on the null display for one test: its own
// settings in a temporary directory, a queue, and the class "REC" whose
// procedure records every message it gets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "isolated_env.h"
#include "recording_class.h"
#include "test_env.h"

namespace wintest {

using testenv::Received;
using testenv::reaction;
using testenv::received;
using testenv::ReceivedOf;

constexpr ULONG kStandardFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                                 FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON;

// The frame's place and size are (x, y) cx x cy.
inline void ExpectPlace(HWND frame, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, x);
  EXPECT_EQ(swp.y, y);
  EXPECT_EQ(swp.cx, cx);
  EXPECT_EQ(swp.cy, cy);
}

class WindowSession : public ::testing::Test {
 protected:
  WindowSession() { env_.Set("PM_SCREENSHOT", Path("screen.bmp")).Apply(); }

  // Starts the layer with an input script (empty: none) and the metrics.
  void Start(const std::string& script = "", const std::string& metrics = "") {
    if (!script.empty()) {
      std::string path = Path("input.txt");
      testenv::WriteFile(path, std::vector<unsigned char>(script.begin(), script.end()));
      input_.emplace_back(std::make_unique<testenv::ScopedEnv>("PM_INPUT", path));
    }
    if (!metrics.empty()) input_.emplace_back(std::make_unique<testenv::ScopedEnv>("PM_METRICS", metrics));
    ASSERT_NO_FATAL_FAILURE(testenv::StartRecordingLayer(&hab_, &hmq_));
  }

  // A standard frame with a REC client, placed and shown.
  HWND CreateShownFrame(SHORT x, SHORT y, SHORT cx, SHORT cy, HWND* client) {
    ULONG flags = kStandardFlags;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "REC", "", 0, 0, 256, client);
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    return frame;
  }

  // Runs the message loop until WinGetMsg returns FALSE.
  void RunLoop() {
    QMSG msg;
    while (WinGetMsg(hab_, &msg, 0, 0, 0)) WinDispatchMsg(hab_, &msg);
  }

  // Plays the script to its end on a frame at (100, 100) 328 x 296 on a
  // 640 x 480 screen; *closes counts the WM_CLOSE messages its client gets.
  HWND PlayOnFrame(const std::string& script, int* closes) {
    Start(script, "640x480:4:20");
    HWND client = 0;
    HWND frame = CreateShownFrame(100, 100, 328, 296, &client);
    *closes = 0;
    reaction = [closes](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_CLOSE) ++*closes;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
    RunLoop();
    return frame;
  }

  void TearDown() override {
    testenv::EndRecordingLayer(hab_, hmq_);
  }

  std::string Path(const std::string& name) const { return env_.Path(name); }

  testenv::IsolatedEnvironment env_;
  std::vector<std::unique_ptr<testenv::ScopedEnv>> input_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

}  // namespace wintest
