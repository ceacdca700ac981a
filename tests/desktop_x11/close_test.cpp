// Closing the viewer: the frame leaves the screen and the program ends, and
// a picture it copied stays on the clipboard, served by its holder.
#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::OutputOf;

class Closing : public DesktopSession {};

std::string ClipboardTargets() {
  return OutputOf({"/usr/bin/xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
}

// A copy made just before the manager's close outlives the viewer: its
// frame is gone, it ended with 0, and xclip pastes the picture as PNG.
TEST_P(Closing, TheViewersCopyStaysPasteableAfterItsWindowClosed) {
  WritePicture("pic.bmp", 200, 150, 0, 0, 255);
  // The X selection is the clipboard, as on a desktop.
  const pid_t viewer = Start({QUILVO_PATH, "pic.bmp"}, {"PM_CLIPBOARD="});
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = WindowNamed("pic.bmp")) != 0; }));
  Keys(window, "ctrl+c");
  ASSERT_TRUE(WaitFor([] { return ClipboardTargets().find("image/png") != std::string::npos; }))
      << "the copy is not on the clipboard";
  SendClose(window);
  EXPECT_EQ(Wait(viewer), 0);
  EXPECT_TRUE(probe_->WindowsOfProcess(viewer).empty());
  EXPECT_EQ(GeometryOf(window).width, -1) << "the frame is still there";

  const std::string pasted =
      OutputOf({"/usr/bin/xclip", "-o", "-selection", "clipboard", "-t", "image/png"});
  testenv::WriteFile(Path("pasted.png"), std::vector<unsigned char>(pasted.begin(), pasted.end()));
  EXPECT_EQ(OutputOf({"/usr/bin/python3", "-c",
                      "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                      "print(im.format, *im.size, *im.convert('RGB').getpixel((100, 75)))",
                      Path("pasted.png")}),
            "PNG 200 150 0 0 255\n");
}

INSTANTIATE_TEST_SUITE_P(Desktop, Closing, desktop::AllSessions(), desktop::SessionName);

}  // namespace
