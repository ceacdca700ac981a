// Titles on the desktop: pictures with long and non-ASCII host names are
// titled with those names in _NET_WM_NAME and WM_NAME, and the frame's own
// title bar draws them in the layer's characters, while browsing, after the
// name button's first press and in a dragged-out copy.
#include <sstream>

#include "desktop_session.h"
#include "drivers/x11/window_property.h"
#include "graphics/font.h"

// After the other headers: Xlib's macros (None, Bool, Status) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using desktop::DesktopSession;

const std::string kGerman = "Sonnenuntergang \xC3\xBC" "ber dem Meer \xC5\x82\xC3\xB3" "d\xC5\xBA.bmp";
const std::string kGermanLayer = "Sonnenuntergang \xFC" "ber dem Meer ?\xF3" "d?.bmp";
const std::string kAscii = "Zebra crossing at night.bmp";

// A window's title properties as the desktop reads them, in UTF-8.
struct Titles {
  std::string netWmName;
  std::string wmName;
  std::string wmNameType;
};

Titles TitlesOf(unsigned long window) {
  Titles titles;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return titles;
  titles.netWmName = drv::ReadBytes(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                                    XInternAtom(display, "UTF8_STRING", False));
  XTextProperty name{};
  if (XGetWMName(display, window, &name) && name.value != nullptr) {
    char* typeName = XGetAtomName(display, name.encoding);
    titles.wmNameType = typeName;
    XFree(typeName);
    char** list = nullptr;
    int items = 0;
    if (Xutf8TextPropertyToTextList(display, &name, &list, &items) == 0 && items > 0) {
      titles.wmName = list[0];
      XFreeStringList(list);
    }
    XFree(name.value);
  }
  XCloseDisplay(display);
  return titles;
}

// The text's glyphs as the font draws them: '#' a pel, '.' none.
std::vector<std::string> GlyphMask(const std::string& latin1) {
  std::vector<std::string> rows(gfx::kFontRows);
  for (unsigned char c : latin1) {
    const BYTE* glyph = gfx::GlyphRows(c);
    for (int r = 0; r < gfx::kFontRows; ++r)
      for (int x = 0; x < gfx::kFontAdvance; ++x) rows[r] += (glyph[r] & (0x80 >> x)) ? '#' : '.';
  }
  return rows;
}

class Titles_ : public DesktopSession {
 protected:
  // The viewer on the host path of the German picture, in the folder that
  // also holds the ASCII one; the window of its process.
  unsigned long StartOnGerman() {
    WritePicture(kGerman, 200, 150, 255, 0, 0);
    WritePicture(kAscii, 210, 150, 0, 0, 255);
    const pid_t pid = Start({QUILVO_PATH, Path(kGerman)}, {});
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<Window> found = probe_->WindowsOfProcess(pid);
      window = found.empty() ? 0 : found[0];
      return window != 0 && TitlesOf(window).netWmName == kGerman;
    })) << "no window titled with the picture's own name";
    return window;
  }

  // Whether the window's title bar shows exactly the text's glyphs
  // somewhere, pel for pel, on the bar's colour.
  bool TitleBarShows(unsigned long window, const std::string& latin1) {
    const std::string png = Path("title.png");
    desktop::Import(std::to_string(window), png);
    std::istringstream dump(desktop::OutputOf({"/usr/bin/python3", JUDGE, "title-rows", png, "30"}));
    std::vector<std::string> bar;
    for (std::string line; std::getline(dump, line);) bar.push_back(line);
    const std::vector<std::string> text = GlyphMask(latin1);
    const size_t width = text[0].size();
    for (size_t y = 0; y + text.size() <= bar.size(); ++y) {
      for (size_t x = 0; x + width <= bar[y].size(); ++x) {
        bool same = true;
        for (size_t r = 0; r < text.size() && same; ++r) same = bar[y + r].compare(x, width, text[r]) == 0;
        if (same) return true;
      }
    }
    return false;
  }
};

TEST_P(Titles_, LongNamesTitleTheWindowWhileBrowsingAndInCopies) {
  const unsigned long window = StartOnGerman();
  ASSERT_NE(window, 0u);
  Titles titles = TitlesOf(window);
  EXPECT_EQ(titles.wmName, kGerman);
  EXPECT_EQ(titles.wmNameType, "COMPOUND_TEXT");  // ł and ź are not Latin-1
  EXPECT_TRUE(TitleBarShows(window, kGermanLayer));

  // The first press of the name button (Enter) builds the list.
  Keys(window, "Return");

  // A dragged-out copy is titled with the picture's name (dropped clear of
  // the viewer's title bar, which is looked at again below).
  probe_->WarpInto(window, 160, 140);
  probe_->Drag(3, {{300, 250}});
  unsigned long copy = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (Window w : probe_->WindowsOfClass("Quilvo"))
      if (w != window && TitlesOf(w).netWmName == kGerman) copy = w;
    return copy != 0;
  })) << "no copy titled with the picture's name";
  EXPECT_EQ(TitlesOf(copy).wmName, kGerman);
  // The viewer took the key before the drag: its title stayed.
  EXPECT_EQ(TitlesOf(window).netWmName, kGerman);
  EXPECT_TRUE(TitleBarShows(window, kGermanLayer));
  EXPECT_TRUE(TitleBarShows(copy, kGermanLayer));

  // Browsing on to the ASCII long name, listed as an alias, once the viewer
  // has the keyboard again (a click on it).
  probe_->WarpInto(window, 160, 140);
  probe_->Click(1);
  Keys(window, "Right");
  ASSERT_TRUE(WaitFor([&] { return TitlesOf(window).netWmName == kAscii; })) << TitlesOf(window).netWmName;
  titles = TitlesOf(window);
  EXPECT_EQ(titles.wmName, kAscii);
  EXPECT_EQ(titles.wmNameType, "STRING");
  EXPECT_TRUE(WaitFor([&] { return TitleBarShows(window, kAscii); }));
}

// The right-drag copy is the pointer's grab and drag: not steady under
// Weston, whose own seat the tests' XTEST input does not drive.
INSTANTIATE_TEST_SUITE_P(Desktop, Titles_, desktop::XvfbSessions(), desktop::SessionName);

}  // namespace
