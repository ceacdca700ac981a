// Host texts (UTF-8 file names) as window texts: the layer's form with one
// mark for each character the font cannot draw, the desktop's form as given.
#include "graphics/screen.h"
#include "window_session.h"
#include "windows/host_text.h"

namespace {

class HostTexts : public wintest::WindowSession {
 protected:
  // The pels of the title bar of a frame at (0, 0), 208 x 128 (border 4,
  // title bar 20), after the paints.
  std::string TitleBarPels() {
    RunLoop();
    std::string pels;
    for (LONG y = 104; y < 124; ++y)
      pels.append(reinterpret_cast<const char*>(gfx::ScreenPels() + y * gfx::ScreenWidth()), 208);
    return pels;
  }
};

struct Conversion {
  const char* host;
  const char* layer;
  const char* desktop;
};

TEST(HostText, EachCharacterTheFontCannotDrawIsOneMark) {
  const Conversion table[] = {
      {"plain.jpg", "plain.jpg", "plain.jpg"},
      {"\xC3\xBC" "ber \xC3\x89t\xC3\xA9", "\xFC" "ber \xC9t\xE9", "\xC3\xBC" "ber \xC3\x89t\xC3\xA9"},  // über Été
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?", "\xC5\x82\xC3\xB3" "d\xC5\xBA"},                           // łódź
      {"\xE6\x97\xA5\xE6\x9C\xAC.png", "??.png", "\xE6\x97\xA5\xE6\x9C\xAC.png"},                       // 日本
      {"\xF0\x9F\x8C\x85", "?", "\xF0\x9F\x8C\x85"},                                                     // an emoji
      {"a\xFC" "b", "a?b", "a\xEF\xBF\xBD" "b"},                         // a Latin-1 byte: invalid UTF-8
      {"\xC0\xAF|\xED\xA0\x80|\xE2\x82", "??|???|??", "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
                                                      "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, surrogate, cut short
      {"tab\there", "tab?here", "tab\there"},
  };
  for (const Conversion& c : table) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(win::LayerTextOfUtf8(c.host), c.layer);
    EXPECT_EQ(win::ValidUtf8(c.host), c.desktop);
  }
  EXPECT_EQ(win::Utf8OfLatin1("\xFC" "ber"), "\xC3\xBC" "ber");
}

TEST_F(HostTexts, TheTitleBarDrawsTheLayersFormNeverTheBytes) {
  Start("", "640x480:4:20");
  HWND client = 0;
  HWND frame = CreateShownFrame(0, 0, 208, 128, &client);
  ASSERT_TRUE(PlatformSetWindowHostText(frame, "Sonnenuntergang \xC3\xBC" "ber \xC5\x82.jpg"));
  char text[64];
  WinQueryWindowText(frame, sizeof text, text);
  EXPECT_STREQ(text, "Sonnenuntergang \xFC" "ber ?.jpg");
  const std::string host = TitleBarPels();

  ASSERT_TRUE(WinSetWindowText(frame, "Sonnenuntergang \xFC" "ber ?.jpg"));
  EXPECT_EQ(TitleBarPels(), host);
  ASSERT_TRUE(WinSetWindowText(frame, "Sonnenuntergang \xC3\xBC" "ber \xC5\x82.jpg"));  // the bytes as Latin-1
  EXPECT_NE(TitleBarPels(), host);
}

// A title wider than its bar is drawn as "..." and as much of its end as
// fits, whatever its start.
TEST_F(HostTexts, ALongTitleKeepsItsEndAfterDots) {
  Start("", "640x480:4:20");
  HWND client = 0;
  HWND frame = CreateShownFrame(0, 0, 208, 128, &client);
  const std::string title = "C:\\Erster Ordner\\Fotos 2025 Sommerurlaub an der Kueste";
  const auto pelsOf = [&](const std::string& text) {
    WinSetWindowText(frame, const_cast<PSZ>(text.c_str()));
    return TitleBarPels();
  };
  const std::string shown = pelsOf(title);
  EXPECT_TRUE(pelsOf("D:\\Ganz anderer Anfang\\Fotos 2025 Sommerurlaub an der Kueste") == shown);
  EXPECT_FALSE(pelsOf("C:\\Erster Ordner\\Fotos 2025 Sommerurlaub an der Nordsee") == shown);
  size_t kept = 0;
  for (size_t n = 1; n < title.size() && kept == 0; ++n)
    if (pelsOf("..." + title.substr(title.size() - n)) == shown) kept = n;
  EXPECT_GE(kept, std::string("an der Kueste").size());
  EXPECT_LT(kept, title.size() - 3);
}

}  // namespace
