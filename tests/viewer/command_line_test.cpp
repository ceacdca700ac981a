// The viewer's command-line forms, the start rectangle's numbers and the
// refusal of words longer than their buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "viewer_state.h"

namespace {

// Owns the words and presents them as an argument vector. The pointers lead into texts, so they
// are taken once the vector is complete, and they hold only as long as this object does.
struct Words {
  explicit Words(std::vector<std::string> words) : texts(std::move(words)) {
    for (std::string& t : texts) pointers.push_back(t.data());
  }
  SHORT count() const { return static_cast<SHORT>(pointers.size()); }
  std::vector<std::string> texts;
  std::vector<CHAR*> pointers;
};

// The state is reset first, so nothing carries over from the previous case. The words are gone on
// return; the checks look at what the reader stored in ViewerState.
USHORT Read(const std::vector<std::string>& words) {
  ResetViewerState();
  Words w(words);
  return ReadCommandLine(w.count(), w.pointers.data());
}

// A leading "*" means no picture, whatever follows it. A leading "?" sets the clipboard-only mode
// and is stripped from the name, while a leading "=" stays part of it.
TEST(ViewerCommandLine, PictureArgumentForms) {
  struct Case {
    std::vector<std::string> words;
    const char* name;
    USHORT clipboardOnly;
  } cases[] = {
      {{"quilvo"}, "", 0},
      {{"quilvo", "*"}, "", 0},
      {{"quilvo", "*whatever.bmp"}, "", 0},
      {{"quilvo", "*?x"}, "", 0},
      {{"quilvo", "?"}, "", 1},
      {{"quilvo", "?photo.jpg"}, "photo.jpg", 1},
      {{"quilvo", "=C:\\PICS\\A.BMP"}, "=C:\\PICS\\A.BMP", 0},
      {{"quilvo", "pics/sunset.jpg"}, "pics/sunset.jpg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : "(no picture argument)");
    ASSERT_EQ(1, Read(c.words));
    EXPECT_STREQ("quilvo", ViewerState.programPath);
    EXPECT_STREQ(c.name, ViewerState.name);
    EXPECT_EQ(c.clipboardOnly, ViewerState.clipboardOnly);
    EXPECT_EQ(10, ViewerState.rate);
  }
}

// The rectangle counts only when four numbers follow the picture argument; with two or three, it
// stays zero throughout. The directory is the word after them, and later words are ignored.
TEST(ViewerCommandLine, StartRectangleAndDirectoryNeedTheirWordCounts) {
  struct Case {
    std::vector<std::string> words;
    RECTL rect;
    const char* dirEntry;
  } cases[] = {
      {{"q", "*", "10", "20", "410", "330"}, {10, 20, 410, 330}, ""},
      {{"q", "*", "10", "20", "410"}, {0, 0, 0, 0}, ""},
      {{"q", "*", "10", "20"}, {0, 0, 0, 0}, ""},
      {{"q", "*", "0", "0", "0", "0", "C:\\PICS"}, {0, 0, 0, 0}, "C:\\PICS"},
      {{"q", "*", "1", "2", "3", "4", "[..]", "ignored"}, {1, 2, 3, 4}, "[..]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    ASSERT_EQ(1, Read(c.words));
    const RECTL& r = ViewerState.track.rclTrack;
    EXPECT_EQ(c.rect.xLeft, r.xLeft);
    EXPECT_EQ(c.rect.yBottom, r.yBottom);
    EXPECT_EQ(c.rect.xRight, r.xRight);
    EXPECT_EQ(c.rect.yTop, r.yTop);
    EXPECT_STREQ(c.dirEntry, ViewerState.dirEntry);
  }
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is not a
// digit. The value keeps its low 16 bits: 65537 becomes 1, and -32769 becomes 32767. The twenty
// nines also end as -1, all 16 bits set.
TEST(ViewerCommandLine, StartNumbersReadAsSixteenBitDecimals) {
  struct Case {
    const char* text;
    SHORT value;
  } cases[] = {
      {"330", 330},     {"-25", -25},       {"+7", 7},           {"  42", 42},
      {"12abc", 12},    {"abc", 0},         {"", 0},             {"-", 0},
      {"32767", 32767}, {"32768", -32768},  {"65536", 0},        {"65537", 1},
      {"-32769", 32767}, {"99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, ReadStartNumber(c.text));
  }
}

// The limit of 63 characters applies to what is stored. "?" is stripped and does not count, so 63
// may follow it; "=" is kept and does, so only 62 may. Text after "*" is dropped and may have any
// length.
TEST(ViewerCommandLine, LongWordsAreRefusedNotCut) {
  const std::string fits63(63, 'a');
  const std::string long64(64, 'a');
  struct Case {
    std::vector<std::string> words;
    USHORT result;
  } cases[] = {
      {{std::string(67, 'q')}, 1},
      {{"q", fits63}, 1},
      {{"q", long64}, 0},
      {{"q", "?" + fits63}, 1},
      {{"q", "?" + long64}, 0},
      {{"q", "=" + std::string(62, 'a')}, 1},
      {{"q", "=" + fits63}, 0},
      {{"q", "*" + long64}, 1},
      {{"q", "*", "0", "0", "0", "0", fits63}, 1},
      {{"q", "*", "0", "0", "0", "0", long64}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    // Capturing begins and ends within each case, so a message is matched to the words that caused
    // it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.result, Read(c.words));
    const std::string message = testing::internal::GetCapturedStderr();
    if (c.result == 0) {
      EXPECT_NE(std::string::npos, message.find("at most")) << message;
    } else {
      EXPECT_EQ("", message);
    }
  }
  Read({"q", long64});
  // A refused word leaves the name empty rather than holding its first 63 characters.
  EXPECT_STREQ("", ViewerState.name);
}

// Copies are started from the program's own file, so word 0 is kept as far
// as it fits rather than refused.
TEST(ViewerCommandLine, ProgramPathOfAnyLengthIsKeptAsFarAsItFits) {
  // The path has 5 + 200 + 7 = 212 characters. The first 67 are kept: "/opt/" and 62 of the p's.
  const std::string longPath = "/opt/" + std::string(200, 'p') + "/quilvo";
  ASSERT_EQ(1, Read({longPath, "*"}));
  EXPECT_EQ(longPath.substr(0, 67), ViewerState.programPath);
}

}  // namespace
