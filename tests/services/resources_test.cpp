// String resources compiled into this test by pm_add_resources, read back
// through WinLoadString and res::Find.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win.h"
#include "services/resources.h"

TEST(WinLoadString, CopiesAtMostTheBufferAndTerminates) {
  struct Case {
    USHORT id;
    SHORT cchMax;
    const char* text;
  } cases[] = {
      {266, 32, "Quilvo 1.0"}, {266, 11, "Quilvo 1.0"}, {266, 10, "Quilvo 1."},
      {266, 2, "Q"},           {266, 1, ""},            {267, 32, "say \"hi\" \\ bye"},
      {999, 32, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " into " + std::to_string(c.cchMax));
    char buffer[40];
    // The filler shows up a missing terminator and a write past cchMax alike. The 40 bytes leave
    // room to look at buffer[32], the index checked for the largest cchMax.
    std::memset(buffer, 'x', sizeof buffer);
    // The length leaves out the terminator, which takes one of the cchMax places: "Quilvo 1.0" has
    // 10 characters, so a cchMax of 11 returns 10, while 10 cuts the text and returns 9.
    const SHORT length = WinLoadString(1, 0, c.id, c.cchMax, buffer);
    EXPECT_EQ(length, static_cast<SHORT>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.cchMax], 'x');  // nothing written past the buffer
  }
}

TEST(WinLoadString, RefusesAnotherModuleAndAnEmptyBuffer) {
  // The buffer starts with text in it, so that the refused call is seen to empty it as well as
  // return 0.
  char buffer[8] = "keep";
  EXPECT_EQ(WinLoadString(1, 7, 266, 8, buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(WinLoadString(1, 0, 266, 0, buffer), 0);
  EXPECT_EQ(WinLoadString(1, 0, 266, 8, nullptr), 0);
}

TEST(Resources, FindsEachByTypeAndId) {
  const res::Resource* icon = res::Find(res::Pointer, 256);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size, 40u);
  EXPECT_EQ(std::memcmp(icon->data, "BM", 2), 0);
  EXPECT_NE(res::Find(res::Bitmap, 301), nullptr);
  EXPECT_EQ(res::Find(res::Bitmap, 256), nullptr);  // the id exists only as a pointer
  EXPECT_EQ(res::Find(res::String, 301), nullptr);
}
