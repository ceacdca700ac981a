// Painting: what a client draws reaches the screen (checked through the
// screenshot with Pillow), the frame's parts around it, and the buttons
// stay on top of the client's drawing.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "graphics/colours.h"
#include "graphics/screen.h"
#include "program_runner.h"
#include "window_session.h"

namespace {

class Painting : public wintest::WindowSession {};

MRESULT FillRedOnPaint(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL area, whole;
  HPS hps = WinBeginPaint(hwnd, 0, &area);
  WinQueryWindowRect(hwnd, &whole);
  WinFillRect(hps, &whole, CLR_RED);
  WinEndPaint(hps);
  return 0;
}

// The colour Pillow reads at each point of a BMP file, as "r,g,b" lines,
// after a first line with the size.
std::string PillowPixels(const std::string& file, const std::vector<POINTL>& points) {
  std::ostringstream script;
  script << "from PIL import Image\nim = Image.open('" << file << "').convert('RGB')\n"
         << "print('%dx%d' % im.size)\n";
  for (const POINTL& p : points)  // Pillow counts rows from the top.
    script << "print('%d,%d,%d' % im.getpixel((" << p.x << ", im.size[1] - 1 - " << p.y << ")))\n";
  return testenv::RunProgram({"/usr/bin/python3", "-c", script.str()}).output;
}

std::string Rgb(LONG colour) {
  const RGB& c = gfx::DeviceTable()[gfx::LogicalColourToDevice(colour)];
  return std::to_string(c.bRed) + "," + std::to_string(c.bGreen) + "," + std::to_string(c.bBlue);
}

TEST_F(Painting, ClientDrawingAndFrameReachTheScreenshot) {
  Start("end\n", "330x300:4:20");  // rows of 330 pels, padded to 332 bytes
  wintest::reaction = FillRedOnPaint;
  HWND client = 0;
  HWND frame = CreateShownFrame(50, 40, 208, 128, &client);
  WinSetWindowText(frame, "PAINT");
  RunLoop();

  // Client at (54, 44) to (254, 144); title bar from y 144 to 164.
  const std::vector<unsigned char> file = testenv::ReadFile(Path("screen.bmp"));
  ASSERT_EQ(file.size(), 794u + 332u * 300u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[10] | file[11] << 8, 794);
  EXPECT_EQ(file[14], 12);
  EXPECT_EQ(file[24], 8);
  const std::string expected = "330x300\n" + Rgb(CLR_RED) + "\n" + Rgb(CLR_RED) + "\n" + Rgb(CLR_PALEGRAY) + "\n" +
                               Rgb(CLR_DARKBLUE) + "\n" + Rgb(CLR_DARKCYAN) + "\n";
  EXPECT_EQ(PillowPixels(Path("screen.bmp"), {{54, 44}, {253, 143}, {51, 60}, {150, 146}, {329, 299}}), expected);
}

TEST_F(Painting, ButtonsStayOverTheClientsDrawing) {
  Start("wait 0\nscreenshot " + Path("during.bmp") + "\nend\n", "640x480:4:20");
  wintest::reaction = FillRedOnPaint;
  HWND client = 0;
  CreateShownFrame(0, 0, 208, 128, &client);
  ASSERT_NE(WinCreateWindow(client, WC_BUTTON, "OK", WS_VISIBLE, 10, 10, 60, 28, client, HWND_TOP, 1, nullptr,
                            nullptr),
            0u);
  RunLoop();
  // Button at screen (14, 14): black outline, pale grey face.
  const BYTE* pels = gfx::ScreenPels();
  const LONG width = gfx::ScreenWidth();
  EXPECT_EQ(pels[14 * width + 14], gfx::LogicalColourToDevice(CLR_BLACK));
  EXPECT_EQ(pels[20 * width + 18], gfx::LogicalColourToDevice(CLR_PALEGRAY));
  EXPECT_EQ(pels[60 * width + 100], gfx::LogicalColourToDevice(CLR_RED));
  EXPECT_TRUE(std::filesystem::exists(Path("during.bmp")));
  EXPECT_EQ(PillowPixels(Path("during.bmp"), {{18, 20}}), "640x480\n" + Rgb(CLR_PALEGRAY) + "\n");
}

// The title-bar boxes of a frame at (0, 0), 208 x 128, with 20-pel boxes
// from y 104: the minimise box (x 164) holds a small square, the maximise
// box (x 184) a large one. Maximised on the 640 x 480 screen, the maximise
// box (x 620, y 460) shows two overlapping squares, the front one hiding
// the corner of the one behind it.
TEST_F(Painting, TitleBarBoxesShowTheirSquares) {
  struct Point {
    LONG x, y;
    LONG colour;
  };
  const struct Case {
    const char* what;
    bool maximized;
    std::vector<Point> points;
  } cases[] = {
      {"normal",
       false,
       {{171, 111, CLR_BLACK},
        {176, 116, CLR_BLACK},
        {173, 113, CLR_PALEGRAY},
        {169, 109, CLR_PALEGRAY},
        {189, 109, CLR_BLACK},
        {198, 118, CLR_BLACK},
        {193, 113, CLR_PALEGRAY},
        {191, 111, CLR_PALEGRAY}}},
      {"maximised",
       true,
       {{624, 464, CLR_BLACK},
        {631, 471, CLR_BLACK},
        {627, 467, CLR_PALEGRAY},
        {635, 475, CLR_BLACK},
        {628, 468, CLR_PALEGRAY}}},
  };
  // One frame, maximised for the second case; each loop ends at the close
  // request that the input, having run out, makes again.
  Start("end\n", "640x480:4:20");
  HWND client = 0;
  const HWND frame = CreateShownFrame(0, 0, 208, 128, &client);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.maximized) WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
    RunLoop();
    const BYTE* pels = gfx::ScreenPels();
    const LONG width = gfx::ScreenWidth();
    for (const Point& p : c.points) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      EXPECT_EQ(pels[p.y * width + p.x], gfx::LogicalColourToDevice(p.colour));
    }
  }
}

// Windows do not clip each other: a window painted again below another one
// must not end up over it.
TEST_F(Painting, RepaintingALowerWindowKeepsTheUpperOneOnTop) {
  Start("end\n");
  HWND lower = 0, upper = 0;
  wintest::reaction = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL whole;
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    WinQueryWindowRect(hwnd, &whole);
    WinFillRect(hps, &whole, hwnd == lower ? CLR_RED : CLR_GREEN);
    WinEndPaint(hps);
    return 0;
  };
  CreateShownFrame(0, 0, 300, 200, &lower);
  CreateShownFrame(100, 50, 300, 200, &upper);
  RunLoop();
  const BYTE* pels = gfx::ScreenPels();
  const LONG width = gfx::ScreenWidth();
  const BYTE red = gfx::LogicalColourToDevice(CLR_RED), green = gfx::LogicalColourToDevice(CLR_GREEN);
  ASSERT_EQ(pels[100 * width + 150], green);
  ASSERT_EQ(pels[20 * width + 50], red);

  WinInvalidateRect(lower, nullptr, FALSE);
  RunLoop();
  EXPECT_EQ(pels[100 * width + 150], green);
  EXPECT_EQ(pels[20 * width + 50], red);
  EXPECT_EQ(wintest::ReceivedOf(WM_PAINT).size(), 4u);  // each client twice
}

TEST_F(Painting, PaintSpaceIsClippedToTheWindow) {
  Start();
  HWND client = 0;
  CreateShownFrame(0, 0, 108, 78, &client);  // client 100 x 50 at (4, 4)
  HPS hps = WinBeginPaint(client, 0, nullptr);
  ASSERT_NE(hps, 0u);
  RECTL beyond{-50, -50, 500, 500};
  WinFillRect(hps, &beyond, CLR_RED);
  ASSERT_TRUE(WinEndPaint(hps));
  EXPECT_FALSE(WinEndPaint(hps));
  const BYTE* pels = gfx::ScreenPels();
  const LONG width = gfx::ScreenWidth();
  const BYTE red = gfx::LogicalColourToDevice(CLR_RED);
  EXPECT_EQ(pels[4 * width + 4], red);
  EXPECT_EQ(pels[53 * width + 103], red);
  EXPECT_NE(pels[54 * width + 50], red);
  EXPECT_NE(pels[20 * width + 104], red);
  EXPECT_EQ(WinBeginPaint(0xBAD, 0, nullptr), 0u);
}

}  // namespace
