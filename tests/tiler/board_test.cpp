// The picture board: the ring of slots, the stacking order, the hit tests.
#include <gtest/gtest.h>

#include <vector>

#include "bitmap_maker.h"
#include "board.h"
#include "gallery_grid.h"
#include "tiler_state.h"
#include "tiler_test_support.h"

namespace {

using tilertest::ResetTiler;
using tilertest::TakeIn;

// Calls the board's functions directly and reads the global Tiler afterwards. The fixture resets
// that state around each test and takes in copies of one small bitmap: slots hold the copies,
// stack holds slot numbers from front to back. A hit test needs a place as well as a picture, so
// tests set places by hand. The last two tests use no board and check the arithmetic of places and
// of the drag record.
std::vector<USHORT> Stack() {
  return std::vector<USHORT>(Tiler.board.stack, Tiler.board.stack + Tiler.board.count);
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTiler();
    picture_ = testenv::MakePelBitmap(tilertest::AnchorBlock(), 8, 6,
                                      [](int x, int y) { return static_cast<uint8_t>(x + y); });
  }
  void TearDown() override {
    ResetTiler();
    GpiDeleteBitmap(picture_);
  }
  void TakeInPictures(int n) {
    for (int i = 0; i < n; ++i) TakeIn(picture_);
  }
  // Gives every slot that holds a picture a place, as the gallery paint does.
  void PlaceAll() {
    // Goes over all slots, not the first count of them, since a deletion can leave a gap: with
    // slot 1 of three gone, slots 0 and 2 stay filled.
    for (ImageSlot& slot : Tiler.board.slots)
      if (slot.bitmap != 0) slot.place = InitialPlace(8, 6);
  }
  HBITMAP picture_ = 0;
};

TEST_F(BoardTest, PicturesFillTheSlotsInTurnAndTheSixteenthReusesSlotZero) {
  TakeInPictures(15);
  EXPECT_EQ(Tiler.board.count, 15);
  EXPECT_EQ(Tiler.board.nextSlot, 0);
  const HBITMAP oldest = Tiler.board.slots[0].bitmap;
  // Set so that the reuse can be seen to clear it; otherwise xRight might have been 0 already.
  Tiler.board.slots[0].place = InitialPlace(8, 6);

  TakeIn(picture_);
  EXPECT_EQ(Tiler.board.count, 15);
  EXPECT_EQ(Tiler.board.nextSlot, 1);
  EXPECT_NE(Tiler.board.slots[0].bitmap, 0u);
  EXPECT_NE(Tiler.board.slots[0].bitmap, oldest);
  EXPECT_EQ(Tiler.board.slots[0].place.xRight, 0) << "the reused slot's place is unset";
  std::vector<USHORT> expected;
  for (USHORT s = 1; s < 15; ++s) expected.push_back(s);
  expected.push_back(0);
  EXPECT_EQ(Stack(), expected) << "the new picture is the back-most";
  EXPECT_FALSE(GpiDeleteBitmap(oldest)) << "the copy that left the board was released";
}

TEST_F(BoardTest, TheCopyIsTheBoardsOwnAndTheSourceIsLeftAlone) {
  TakeIn(picture_);
  const HBITMAP copy = Tiler.board.slots[0].bitmap;
  EXPECT_NE(copy, picture_);
  EXPECT_EQ(tilertest::BitmapPels(copy), tilertest::BitmapPels(picture_));
}

TEST_F(BoardTest, AFailedCopyLeavesTheBoardAsItWas) {
  TakeInPictures(15);
  const ImageBoard before = Tiler.board;
  // Bitmap 0 cannot be copied. The ring is full, so slot 0 is next in turn; its unchanged handle
  // shows that the old picture is not given up for a copy that failed.
  EXPECT_EQ(TakeClipboardBitmap(tilertest::AnchorBlock(), 0), 0);
  EXPECT_EQ(Tiler.board.count, before.count);
  EXPECT_EQ(Tiler.board.nextSlot, before.nextSlot);
  EXPECT_EQ(Tiler.board.slots[0].bitmap, before.slots[0].bitmap);
  EXPECT_EQ(Stack(), std::vector<USHORT>(before.stack, before.stack + before.count));
}

TEST_F(BoardTest, StackingOrderFollowsBringForwardAndBringToFront) {
  TakeInPictures(3);
  EXPECT_EQ(Stack(), (std::vector<USHORT>{0, 1, 2}));
  // One place forward: slot 2 changes places with slot 1, while slot 0, already in front, stays
  // put. BringToFront(1) then lifts slot 1 past both, which keep their order.
  BringForward(2);
  EXPECT_EQ(Stack(), (std::vector<USHORT>{0, 2, 1}));
  BringForward(0);
  EXPECT_EQ(Stack(), (std::vector<USHORT>{0, 2, 1}));
  BringToFront(1);
  EXPECT_EQ(Stack(), (std::vector<USHORT>{1, 0, 2}));
  // Slots run from 0 to 14, so 7 is a valid number that is not in the stack; the others are no
  // slots.
  for (SHORT outside : {SHORT{-1}, SHORT{7}, SHORT{15}, SHORT{200}}) {
    SCOPED_TRACE(outside);
    BringForward(outside);
    BringToFront(outside);
    RemoveFromStack(outside);
    EXPECT_EQ(Stack(), (std::vector<USHORT>{1, 0, 2}));
  }
}

TEST_F(BoardTest, DeleteEmptiesOnlyASelectedPictureAndLeavesTheTile) {
  TakeInPictures(3);
  // Tile and selection name the same slot, which shows that tile keeps 1 though slot 1 is now
  // empty.
  Tiler.board.tile = 1;
  Tiler.board.selected = 1;
  Tiler.board.previous = 2;
  DeleteSelected();
  EXPECT_EQ(Tiler.board.slots[1].bitmap, 0u);
  EXPECT_EQ(Tiler.board.count, 2);
  EXPECT_EQ(Stack(), (std::vector<USHORT>{0, 2}));
  EXPECT_EQ(Tiler.board.selected, NoSlot);
  EXPECT_EQ(Tiler.board.previous, NoSlot);
  EXPECT_EQ(Tiler.board.tile, 1);

  Tiler.board.selected = 5;  // an empty slot
  Tiler.board.previous = 0;
  DeleteSelected();
  EXPECT_EQ(Tiler.board.count, 2);
  EXPECT_EQ(Tiler.board.selected, 5);
  EXPECT_EQ(Tiler.board.previous, 0);
}

TEST_F(BoardTest, GalleryHitTestFindsPlacedCellsWithTheEdgesExcluded) {
  TakeInPictures(15);
  PlaceAll();
  // The numbers fit five columns of 168 pels and three rows of 128, slot 0 at the upper left, y
  // growing upward. (169, 129) is just inside column 1 of the middle row: 5 + 1 = 6. (700, 200) is
  // column 4 there: 5 + 4 = 9.
  struct Case {
    SHORT x, y, slot;
  } cases[] = {
      {100, 300, 0}, {100, 50, 10}, {165, 50, NoSlot},  {0, 50, NoSlot},     {1, 1, 10},
      {159, 119, 10}, {160, 50, NoSlot}, {100, 120, NoSlot}, {100, 128, NoSlot}, {169, 129, 6},
      {839, 383, NoSlot}, {-5, 10, NoSlot}, {700, 200, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(GalleryHitTest(c.x, c.y), c.slot);
  }
  Tiler.board.slots[0].place.xRight = 0;
  EXPECT_EQ(GalleryHitTest(100, 300), NoSlot) << "a cell whose picture was not drawn yet";
}

TEST_F(BoardTest, StackHitTestFindsTheFrontPictureButNeverTheTileOrAnUnsetPlace) {
  TakeInPictures(3);
  // Slots 0 and 1 overlap from 50 to 100, so (75, 75) lies in both and the stacking order decides.
  Tiler.board.slots[0].place = RECTL{0, 0, 100, 100};
  Tiler.board.slots[1].place = RECTL{50, 50, 150, 150};
  Tiler.board.slots[2].place = RECTL{-40, 60, 0, 120};  // right edge on 0: unset
  EXPECT_EQ(StackHitTest(75, 75), 0);
  BringToFront(1);
  EXPECT_EQ(StackHitTest(75, 75), 1);
  Tiler.board.tile = 1;
  EXPECT_EQ(StackHitTest(75, 75), 0);
  EXPECT_EQ(StackHitTest(100, 75), NoSlot) << "on the right edge of slot 0, and slot 1 is the tile";
  EXPECT_EQ(StackHitTest(-20, 80), NoSlot);
  Tiler.board.slots[2].place = RECTL{-40, 60, -1, 120};
  EXPECT_EQ(StackHitTest(-20, 80), 2) << "a right edge left of 0 is an ordinary place";
}

TEST(PlaceTest, PointInPlaceIsStrictOnEveryEdge) {
  // (11, 21) and (29, 39) are the outermost corners that still count; the next four points each
  // lie on one edge.
  const RECTL place = {10, 20, 30, 40};
  struct Case {
    SHORT x, y;
    bool inside;
  } cases[] = {{11, 21, true}, {29, 39, true}, {10, 30, false}, {30, 30, false},
               {20, 20, false}, {20, 40, false}, {-1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(PointInPlace(place, c.x, c.y), c.inside);
  }
  // The lower-left corner is fixed at (16, 16) and the size added: 16 + 100 = 116, 16 + 50 = 66.
  const RECTL initial = InitialPlace(100, 50);
  EXPECT_EQ(initial.xLeft, 16);
  EXPECT_EQ(initial.yBottom, 16);
  EXPECT_EQ(initial.xRight, 116);
  EXPECT_EQ(initial.yTop, 66);
}

TEST(PlaceTest, TheDragRecordMovesThePictureInsideTheClientArea) {
  TRACKINFO drag = {};
  FillDragRecord(&drag, RECTL{16, 16, 116, 66}, RECTL{0, 0, GalleryWidth, GalleryHeight});
  EXPECT_EQ(drag.cxBorder, 4);
  EXPECT_EQ(drag.cyBorder, 4);
  EXPECT_EQ(drag.cxGrid, 1);
  EXPECT_EQ(drag.cyKeyboard, 8);
  EXPECT_EQ(drag.rclTrack.xRight, 116);
  EXPECT_EQ(drag.rclBoundary.xRight, GalleryWidth);
  EXPECT_EQ(drag.rclBoundary.yTop, GalleryHeight);
  EXPECT_EQ(drag.ptlMinTrackSize.x, 64);
  EXPECT_EQ(drag.ptlMaxTrackSize.y, 0x7FFF);
  EXPECT_EQ(drag.fs, 0x001F);
}

}  // namespace
