// Files dropped on the programs from the desktop (XDND, text/uri-list), by
// the tests' own source: the viewer shows the first dropped picture and
// browses its folder, the tiler takes each dropped picture into a free
// slot; a drop with no local file is refused, and a source that vanishes
// mid-drag changes nothing.

#include "desktop_session.h"
#include "drivers/x11/uri_list.h"

namespace {

using desktop::DesktopSession;

std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      uri += escape;
    }
  }
  return uri;
}

class Drops : public DesktopSession {
 protected:
  // The source's report of one drag of the list onto the window.
  std::string Drag(unsigned long window, const std::string& list, const std::string& mode = "drop",
                   const std::string& type = "text/uri-list") {
    return desktop::OutputOf({XDND_SOURCE, std::to_string(window), mode, type, list});
  }
  unsigned long WindowOf(pid_t pid) {
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<Window> found = probe_->WindowsOfProcess(pid);
      window = found.empty() ? 0 : found[0];
      return window != 0;
    }));
    return window;
  }
  std::string Title(unsigned long window) {
    const std::string out = Property(window, "_NET_WM_NAME");
    const size_t quote = out.find('"');
    return quote == std::string::npos ? "" : out.substr(quote + 1, out.rfind('"') - quote - 1);
  }
};

TEST_P(Drops, TheViewerShowsTheFirstDroppedPictureAndBrowsesItsFolder) {
  WritePicture("pic.bmp", 200, 150, 255, 0, 0);
  std::filesystem::create_directories(Path("Holidays 2025"));
  WritePicture("Holidays 2025/Am Strand.bmp", 220, 150, 0, 0, 255);
  WritePicture("Holidays 2025/zz.bmp", 230, 150, 0, 255, 0);
  testenv::WriteFile(Path("readme.md"), std::vector<unsigned char>{'h', 'i'});
  const pid_t pid = Start({QUILVO_PATH, "pic.bmp"}, {});
  const unsigned long window = WindowOf(pid);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitFor([&] { return Title(window) == "pic.bmp"; }));

  // No local file: refused, nothing changes.
  EXPECT_EQ(Drag(window, "http://example.org/a.jpg\r\nfile://elsewhere.example.org/tmp/a.jpg\r\n"), "refused\n");
  EXPECT_EQ(Drag(window, "file:///no/such/file.jpg\r\n"), "refused\n");
  EXPECT_EQ(Drag(window, "hello", "drop", "text/plain"), "refused\n");
  // The source goes away in the middle: nothing changes (the refused drag
  // after it is answered only once the viewer is done with it), and drops
  // still work.
  EXPECT_EQ(Drag(window, FileUri(Path("Holidays 2025/zz.bmp")), "vanish"), "vanished\n");
  EXPECT_EQ(Drag(window, "http://example.org/a.jpg\r\n"), "refused\n");
  EXPECT_EQ(Title(window), "pic.bmp");

  const std::string list = "# a comment\r\n" + FileUri(Path("readme.md")) + "\r\nfile://localhost" +
                           FileUri(Path("Holidays 2025/Am Strand.bmp")).substr(7) + "\r\n";
  EXPECT_EQ(Drag(window, list), "accepted\nfinished 1\n");
  ASSERT_TRUE(WaitFor([&] { return Title(window) == "Am Strand.bmp"; })) << Title(window);  // the picture first
  Keys(window, "Right");  // its folder is browsed
  EXPECT_TRUE(WaitFor([&] { return Title(window) == "zz.bmp"; })) << Title(window);

  // A file that is no picture shows "ERROR", as a failed pick does.
  EXPECT_EQ(Drag(window, FileUri(Path("readme.md"))), "accepted\nfinished 1\n");
  EXPECT_TRUE(WaitFor([&] { return Title(window) == "ERROR"; })) << Title(window);
}

TEST_P(Drops, TheTilerTakesEachDroppedPictureIntoAFreeSlot) {
  WritePicture("red.bmp", 200, 150, 255, 0, 0);
  WritePicture("blue.bmp", 200, 150, 0, 0, 255);
  testenv::WriteFile(Path("readme.md"), std::vector<unsigned char>{'h', 'i'});
  const pid_t pid = Start({TESMAR_PATH}, {});
  const unsigned long window = WindowOf(pid);
  ASSERT_NE(window, 0u);
  const std::string list =
      FileUri(Path("red.bmp")) + "\r\n" + FileUri(Path("readme.md")) + "\r\n" + FileUri(Path("blue.bmp")) + "\r\n";
  EXPECT_EQ(Drag(window, list), "accepted\nfinished 1\n");
  // Slot j's cell is 168 x 128 from the client's top left (4, 24), row by row.
  const auto cellColour = [&](int j) {
    const std::string png = Path("gallery.png");
    desktop::Import(std::to_string(window), png);
    const int x = 4 + 168 * (j % 5) + 84, y = 24 + 128 * (j / 5) + 64;
    return desktop::PixelOf(png, x, y);
  };
  EXPECT_TRUE(WaitFor([&] { return cellColour(0).rfind("255 0 0", 0) == 0 || cellColour(0).find(" 0 0") != std::string::npos; }))
      << cellColour(0);
  int r = 0, g = 0, b = 0;
  ASSERT_EQ(std::sscanf(cellColour(0).c_str(), "%d %d %d", &r, &g, &b), 3);
  EXPECT_GT(r, 128);
  EXPECT_EQ(g + b, 0);
  ASSERT_EQ(std::sscanf(cellColour(1).c_str(), "%d %d %d", &r, &g, &b), 3);  // the text file passed over
  EXPECT_GT(b, 128);
  EXPECT_EQ(r + g, 0);
  const std::string third = cellColour(2);
  EXPECT_EQ(third, cellColour(3)) << "slot 2 stays empty";
}

// The list's local files: file URIs of this host, percent escapes decoded.
TEST(UriList, OnlyLocalFilesDecoded) {
  const std::string list =
      "# comment\r\n"
      "file:///home/ana/Bilder/Am%20Strand%20%C3%BC.jpg\r\n"
      "file://localhost/tmp/a.png\r\n"
      "FILE://thishost/tmp/b.png\r\n"
      "file://otherhost/tmp/c.png\r\n"
      "file:/tmp/d.png\n"
      "http://example.org/e.png\r\n"
      "file:///tmp/nul%00byte\r\n"
      "file:///tmp/broken%2\r\n"
      "file:///tmp/broken%zz\r\n"
      "file://\r\n"
      "\r\n";
  EXPECT_EQ(drv::LocalFilesOfUriList(list, "thishost", 100),
            (std::vector<std::string>{"/home/ana/Bilder/Am Strand \xC3\xBC.jpg", "/tmp/a.png", "/tmp/b.png", "/tmp/d.png"}));
  EXPECT_EQ(drv::LocalFilesOfUriList(list, "thishost", 2).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Drops, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
