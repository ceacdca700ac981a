// Huge blocks, whole-file reading and block writing: the sizes of the calls,
// the failure paths and the movable position.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "display/huge.h"
#include "kernel/drive_map.h"
#include "kernel/io_observer.h"
#include "platform/kernel.h"
#include "test_env.h"

namespace {

// Exercises blocks larger than one 64 KB segment, along with the file reads and writes that fill
// and empty them. An observer logs the kind and size of each I/O call here, so tests can check how
// a transfer was split as well as its bytes. AllocHuge makes its block the current one, and
// AdvanceHuge, the position stack and FreeHuge all act on that block. A failed read or write frees
// the block and closes the file, so the caller must do neither again.
std::vector<std::pair<kernel::IoKind, USHORT>> calls;

void Record(kernel::IoKind kind, HFILE, USHORT size) { calls.emplace_back(kind, size); }

std::vector<unsigned char> Pattern(size_t size) {
  std::vector<unsigned char> bytes(size);
  // i * 7 alone repeats every 256 bytes, so the second term tells segments apart: byte 0 is 0, but
  // byte 65536 is 65536 / 251 = 261, stored as 5. Swapped segments would therefore show.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  return bytes;
}

class HugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The members below have already set PM_DRIVES by now, so the reload picks up the temporary
    // drive.
    kernel::ReloadDriveMap();
    calls.clear();
    kernel::SetIoObserver(Record);
  }
  void TearDown() override {
    kernel::SetIoObserver(nullptr);
    // Also runs after tests that have freed their block; a further call then does nothing.
    FreeHuge();
  }
  std::string Path(const char* name) const { return (dir_.path() / name).string(); }
  std::vector<USHORT> Sizes(kernel::IoKind kind) const {
    std::vector<USHORT> sizes;
    for (const auto& [k, size] : calls)
      if (k == kind) sizes.push_back(size);
    return sizes;
  }

  testenv::TempDir dir_;
  // Must be declared before drives_, whose initialiser reads its path. Destruction runs in
  // reverse, so the variable is restored before the folder goes.
  testenv::TempDir drive_;
  testenv::ScopedEnv drives_{"PM_DRIVES", "C=" + drive_.str()};
};

TEST_F(HugeTest, ReadWholeFileReadsHalfSegmentsThenTheRest) {
  struct Case {
    size_t size;
    std::vector<USHORT> reads;
  };
  // Each full segment takes two reads of 32768, and what remains takes one, even above 32768:
  // 307994 is four segments, hence eight reads, plus 45850.
  const Case cases[] = {
      {65536, {32768, 32768}},
      {65537, {32768, 32768, 1}},
      {100, {100}},
      {307994, {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 45850}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<unsigned char> bytes = Pattern(c.size);
    testenv::WriteFile(Path("whole.bin"), bytes);
    HFILE file;
    ASSERT_EQ(OpenForRead(Path("whole.bin").c_str(), &file), 0);
    // Drops whatever opening the file logged, leaving just the calls of the read.
    calls.clear();
    BYTE* start = nullptr;
    ULONG size = 0;
    ASSERT_EQ(ReadWholeFile(file, &start, 0, &size), 1);
    EXPECT_EQ(Sizes(kernel::IoKind::Read), c.reads);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(std::vector<unsigned char>(start, start + size), bytes);
    EXPECT_EQ(CloseFile(file), 0);
    FreeHuge();
  }
}

TEST_F(HugeTest, ReadWholeFileOfAGivenSizeReadsOnlyThatMuch) {
  testenv::WriteFile(Path("long.bin"), Pattern(1000));
  HFILE file;
  ASSERT_EQ(OpenForRead(Path("long.bin").c_str(), &file), 0);
  BYTE* start;
  ULONG size;
  // A nonzero size limits the read to that many bytes; 0 asks for the whole file.
  ASSERT_EQ(ReadWholeFile(file, &start, 54, &size), 1);
  EXPECT_EQ(size, 54u);
  EXPECT_EQ(Sizes(kernel::IoKind::Read), std::vector<USHORT>{54});
  EXPECT_EQ(CloseFile(file), 0);
}

TEST_F(HugeTest, ShortReadFreesTheBlockAndClosesTheFile) {
  testenv::WriteFile(Path("short.bin"), Pattern(20));
  HFILE file;
  ASSERT_EQ(OpenForRead(Path("short.bin").c_str(), &file), 0);
  BYTE* start = nullptr;
  ULONG size;
  // Only 20 of the 54 bytes exist, and a partial read counts as a failure.
  EXPECT_EQ(ReadWholeFile(file, &start, 54, &size), 0);
  EXPECT_EQ(SELECTOROF(start), 0) << "the block is freed";
  EXPECT_EQ(AdvanceHuge(0), nullptr) << "and forgotten";
  EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE) << "the file is already closed";
}

TEST_F(HugeTest, EmptyFileIsNotRead) {
  testenv::WriteFile(Path("empty.bin"), {});
  HFILE file;
  ASSERT_EQ(OpenForRead(Path("empty.bin").c_str(), &file), 0);
  BYTE* start;
  ULONG size;
  // A length of zero is reported as a failure, and the file is closed here as well.
  EXPECT_EQ(ReadWholeFile(file, &start, 0, &size), 0);
  EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE);
}

TEST_F(HugeTest, WriteHugeWritesHalfSegmentsThenTheRest) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 307994, &size), 1);
  std::vector<unsigned char> bytes = Pattern(307994);
  for (ULONG i = 0; i < size; ++i) start[i] = bytes[i];
  HFILE file;
  ASSERT_EQ(OpenForWrite(Path("out.bmp").c_str(), &file), 0);
  ASSERT_EQ(WriteHuge(file, start, size), 1);
  EXPECT_EQ(CloseFile(file), 0);
  // The same split as for reading: eight halves for four segments, then 45850.
  std::vector<USHORT> expected(8, 32768);
  expected.push_back(45850);
  EXPECT_EQ(Sizes(kernel::IoKind::Write), expected);
  EXPECT_EQ(testenv::ReadFile(Path("out.bmp")), bytes);
}

TEST_F(HugeTest, WriteHugeFromInsideASegment) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 3 * 65536, &size), 1);
  struct Case {
    ULONG from, count;
    std::vector<USHORT> writes;
  };
  // The first write stops at the end of the segment it starts in, so no call crosses a boundary.
  // From offset 100 that is 65536 - 100 = 65436 bytes; then come two halves of a full segment and
  // the last 7.
  const Case cases[] = {
      {100, 50, {50}},
      {100, 65436, {65436}},
      {100, 65436 + 65536 + 7, {65436, 32768, 32768, 7}},
      {65536 + 10, 20, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "+" << c.count);
    HFILE file;
    ASSERT_EQ(OpenForWrite(Path("part.bin").c_str(), &file), 0);
    calls.clear();
    ASSERT_EQ(WriteHuge(file, start + c.from, c.count), 1);
    EXPECT_EQ(Sizes(kernel::IoKind::Write), c.writes);
    EXPECT_EQ(CloseFile(file), 0);
    EXPECT_EQ(testenv::ReadFile(Path("part.bin")).size(), c.count);
  }
}

TEST_F(HugeTest, FailedWriteFreesTheBlockAndClosesTheFile) {
  testenv::WriteFile(Path("readonly.bin"), Pattern(10));
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 100, &size), 1);
  HFILE file;
  // Opened for reading only, so the write below is bound to fail.
  ASSERT_EQ(OpenForRead(Path("readonly.bin").c_str(), &file), 0);
  EXPECT_EQ(WriteHuge(file, start, size), 0);
  EXPECT_EQ(SELECTOROF(start), 0);
  EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE);
}

TEST_F(HugeTest, WriteHugeRefusesARangeOutsideTheCurrentBlock) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 1000, &size), 1);
  HFILE file;
  ASSERT_EQ(OpenForWrite(Path("beyond.bin").c_str(), &file), 0);
  calls.clear();
  // 10 + 991 ends at 1001, one byte past the block. The range is checked before the first write,
  // so nothing reaches the file.
  EXPECT_EQ(WriteHuge(file, start + 10, 991), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(DosClose(file), ERROR_INVALID_HANDLE);
}

TEST_F(HugeTest, OpenForWriteEmptiesAndOpenForReadCreatesNothing) {
  testenv::WriteFile(Path("full.bin"), Pattern(500));
  HFILE file;
  ASSERT_EQ(OpenForWrite(Path("full.bin").c_str(), &file), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_TRUE(testenv::ReadFile(Path("full.bin")).empty());

  EXPECT_EQ(OpenForRead(Path("missing.bin").c_str(), &file), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(Path("missing.bin")));
}

TEST_F(HugeTest, AdvanceHugeCrossesSegmentBoundaries) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 2 * 65536, &size), 1);
  SEL first = SELECTOROF(start);
  USHORT shift;
  // Neighbouring segments of a huge block have selectors 1 << shift apart, not 1 apart.
  ASSERT_EQ(DosGetHugeShift(&shift), 0);
  BYTE* p = AdvanceHuge(65535);
  EXPECT_EQ(SELECTOROF(p), first);
  EXPECT_EQ(OFFSETOF(p), 65535);
  // The offset overflows from 65535, so the step must move to the next selector rather than wrap
  // to 0 in the same segment.
  p = AdvanceHuge(1);
  EXPECT_EQ(SELECTOROF(p), first + (1 << shift));
  EXPECT_EQ(OFFSETOF(p), 0);
  EXPECT_EQ(p, MAKEP(static_cast<SEL>(first + (1 << shift)), 0));
  p = AdvanceHuge(-1);
  EXPECT_EQ(SELECTOROF(p), first);
  EXPECT_EQ(OFFSETOF(p), 65535);
  EXPECT_EQ(AdvanceHuge(0), p);
  // 65535 + 65537 is 131072, exactly the block's size. One past the last byte is still a valid
  // position.
  EXPECT_EQ(AdvanceHuge(65537), start + 2 * 65536) << "the end of a block of whole segments";
}

TEST_F(HugeTest, PositionMayLeaveTheBlockAndComeBack) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 1000, &size), 1);
  // The position is kept even when it lies outside and null is returned: -10, then 10, 1000, 1001
  // (null again) and 999.
  EXPECT_EQ(AdvanceHuge(-10), nullptr);
  EXPECT_EQ(AdvanceHuge(20), start + 10);
  EXPECT_EQ(AdvanceHuge(990), start + 1000) << "the end";
  EXPECT_EQ(AdvanceHuge(1), nullptr);
  EXPECT_EQ(AdvanceHuge(-2), start + 999);
}

TEST_F(HugeTest, PushAndPopReturnToThePushedPosition) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 300000, &size), 1);
  AdvanceHuge(794);
  ASSERT_EQ(PushHugePosition(), 1);
  // Ends at 794 + 256000 = 256794, three segment boundaries further on, so a saved position must
  // keep more than an offset.
  for (int row = 0; row < 200; ++row) AdvanceHuge(1280);
  ASSERT_EQ(PushHugePosition(), 1);
  AdvanceHuge(5);
  // Drops the move by 5 and returns to the latest push; the next pop goes back to the first.
  ASSERT_EQ(PopHugePosition(), 1);
  EXPECT_EQ(AdvanceHuge(0), start + 794 + 200 * 1280);
  ASSERT_EQ(PopHugePosition(), 1);
  EXPECT_EQ(AdvanceHuge(0), start + 794);
}

TEST_F(HugeTest, StackRefusesANinthPushAndAnEmptyPop) {
  BYTE* start;
  ULONG size;
  ASSERT_EQ(AllocHuge(&start, 100, &size), 1);
  // In a debug build the call must stop with this message, in a child process that leaves this
  // test's stack alone. In a release build it runs here and must return 0.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(PopHugePosition(), 0), "empty");
  for (int i = 0; i < 8; ++i) ASSERT_EQ(PushHugePosition(), 1);
  AdvanceHuge(9);
  EXPECT_DEBUG_DEATH(EXPECT_EQ(PushHugePosition(), 0), "ninth");
  // All eight saved positions are 0. The refused push stored nothing, so the move by 9 is undone.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(PopHugePosition(), 1);
  EXPECT_EQ(AdvanceHuge(0), start);
}

TEST_F(HugeTest, NewBlockStartsOverAndFreeHugeFreesOnce) {
  BYTE* first;
  ULONG size;
  ASSERT_EQ(AllocHuge(&first, 100, &size), 1);
  AdvanceHuge(50);
  PushHugePosition();
  BYTE* second;
  // A new block resets the position and empties the stack, but it does not free the earlier block.
  ASSERT_EQ(AllocHuge(&second, 70000, &size), 1);
  EXPECT_EQ(AdvanceHuge(0), second);
  EXPECT_DEBUG_DEATH(EXPECT_EQ(PopHugePosition(), 0), "empty");
  // 70000 bytes reach into a second segment, so this checks that both are zeroed.
  EXPECT_TRUE(std::all_of(second, second + size, [](BYTE b) { return b == 0; }));
  FreeHuge();
  EXPECT_EQ(SELECTOROF(second), 0);
  EXPECT_NE(SELECTOROF(first), 0) << "the earlier block belongs to whoever received it";
  FreeHuge();
  // Only the newest block is tracked, so the first has to be freed through its own selector.
  EXPECT_EQ(DosFreeSeg(SELECTOROF(first)), 0);
}

}  // namespace
