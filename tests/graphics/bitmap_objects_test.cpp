// Device contexts, spaces and bitmaps as objects: selection rules, handles.
#include "gfx_helpers.h"
#include "graphics/limits.h"
#include "graphics/screen.h"


// GpiSetBitmap returns the bitmap it displaces, 0 when there was none, or HBM_ERROR when it
// refuses. The expected values thus follow which space holds a and b after each step.
TEST(BitmapObjects, ABitmapIsSelectedInOneSpaceAtATime) {
  MemorySpace first, second;
  HBITMAP a = MakeBlankBitmap(first.ps, 4, 4, 8);
  HBITMAP b = MakeBlankBitmap(first.ps, 4, 4, 8);
  EXPECT_EQ(GpiSetBitmap(first.ps, a), 0u);
  EXPECT_EQ(GpiSetBitmap(second.ps, a), HBM_ERROR);
  EXPECT_FALSE(GpiDeleteBitmap(a));  // still selected
  // Selecting b pushes a out of the first space, which is what lets the second one take it next.
  EXPECT_EQ(GpiSetBitmap(first.ps, b), a);
  EXPECT_EQ(GpiSetBitmap(second.ps, a), 0u);
  EXPECT_EQ(GpiSetBitmap(second.ps, 0), a);
  EXPECT_EQ(GpiSetBitmap(first.ps, 0), b);
  EXPECT_TRUE(GpiDeleteBitmap(a));
  EXPECT_TRUE(GpiDeleteBitmap(b));
}

TEST(BitmapObjects, DestroyingASpaceDeselectsItsBitmap) {
  HBITMAP bm;
  {
    MemorySpace space;
    bm = MakeBlankBitmap(space.ps, 4, 4, 8);
    GpiSetBitmap(space.ps, bm);
    EXPECT_TRUE(GpiDestroyPS(space.ps));
    // Cleared so that the MemorySpace does not end its scope holding a handle already destroyed.
    space.ps = 0;
  }
  MemorySpace other;
  // A result of 0 shows two things: the bitmap outlived its space, and it no longer counts as
  // selected there.
  EXPECT_EQ(GpiSetBitmap(other.ps, bm), 0u);
  GpiSetBitmap(other.ps, 0);
  EXPECT_TRUE(GpiDeleteBitmap(bm));
}

TEST(BitmapObjects, AssociationAndDeviceNames) {
  PSZ display[3] = {nullptr, "DISPLAY", nullptr};
  PSZ printer[3] = {nullptr, "PRINTER", nullptr};
  // Only the device name differs from the call that succeeds below; the next line changes only the
  // type.
  EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "*", 3, printer, 0), DEV_ERROR);
  EXPECT_EQ(DevOpenDC(0, 5, "*", 3, display, 0), DEV_ERROR);
  HDC dc = DevOpenDC(0, OD_MEMORY, "*", 3, display, 0);
  ASSERT_NE(dc, DEV_ERROR);
  SIZEL page{0, 0};
  HPS ps = GpiCreatePS(0, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(ps, 0u);
  EXPECT_EQ(GpiCreatePS(0, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC), 0u);  // already has one
  EXPECT_TRUE(GpiDestroyPS(ps));
  // Success returns the handle itself, so a second close, giving DEV_ERROR, can be told from the
  // first.
  EXPECT_EQ(DevCloseDC(dc), dc);
  EXPECT_EQ(DevCloseDC(dc), DEV_ERROR);
}

TEST(BitmapObjects, DeviceContextLimit) {
  // The limits are shared by all tests in the program, so the defaults are put back at the end.
  // The limit counts open contexts: closing a makes room for c.
  gfx::Limits().deviceContexts = 2;
  PSZ data[3] = {nullptr, "DISPLAY", nullptr};
  HDC a = DevOpenDC(0, OD_MEMORY, "*", 3, data, 0);
  HDC b = DevOpenDC(0, OD_MEMORY, "*", 3, data, 0);
  EXPECT_NE(b, DEV_ERROR);
  EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "*", 3, data, 0), DEV_ERROR);
  DevCloseDC(a);
  HDC c = DevOpenDC(0, OD_MEMORY, "*", 3, data, 0);
  EXPECT_NE(c, DEV_ERROR);
  EXPECT_NE(c, a);  // handles are not reused
  DevCloseDC(b);
  DevCloseDC(c);
  gfx::Limits() = gfx::GraphicsLimits{};
}

TEST(BitmapObjects, BitmapMemoryLimit) {
  // Two bitmaps take 800 of the 1000 bytes and a third would need 1200. Deleting a brings the
  // total down to 400, so c fits again.
  gfx::Limits().bitmapBytes = 1000;
  MemorySpace space;
  HBITMAP a = MakeBlankBitmap(space.ps, 20, 20, 8);  // 400 bytes
  HBITMAP b = MakeBlankBitmap(space.ps, 20, 20, 8);
  EXPECT_NE(b, 0u);
  EXPECT_EQ(MakeBlankBitmap(space.ps, 20, 20, 8), 0u);
  GpiDeleteBitmap(a);
  HBITMAP c = MakeBlankBitmap(space.ps, 20, 20, 8);
  EXPECT_NE(c, 0u);
  GpiDeleteBitmap(b);
  GpiDeleteBitmap(c);
  gfx::Limits() = gfx::GraphicsLimits{};
}

TEST(BitmapObjects, InvalidHandlesFailWithoutHarm) {
  MemorySpace space;
  HBITMAP deleted = MakeBlankBitmap(space.ps, 4, 4, 8);
  GpiDeleteBitmap(deleted);
  HPS destroyedPS;
  HDC closedDC;
  {
    MemorySpace gone;
    destroyedPS = gone.ps;
    closedDC = gone.dc;
  }
  gfx::InitScreen(16, 16);
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 16, 16});
  BITMAPINFOHEADER header{12, 4, 4, 1, 8};
  std::vector<BYTE> buffer(64);
  POINTL points[4] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
  RECTL rect{0, 0, 4, 4};
  // Every value goes to every call, so the stale handles are also tried as the wrong kind, such as
  // a closed device context given as a bitmap.
  for (ULONG bad : {0u, 0xFFFFFFFFu, 12345u, deleted, destroyedPS, closedDC}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(GpiSetBitmap(bad, 0), HBM_ERROR);
    // As the second argument 0 is no bad handle but means deselect, so 1 stands in for it.
    EXPECT_EQ(GpiSetBitmap(space.ps, bad == 0 ? 1 : bad), HBM_ERROR);
    EXPECT_FALSE(GpiDeleteBitmap(bad));
    EXPECT_FALSE(GpiQueryBitmapParameters(bad, &header));
    EXPECT_EQ(GpiCreateBitmap(bad, &header, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GpiSetBitmapBits(bad, 0, 4, buffer.data(), nullptr), GPI_ALTERROR);
    EXPECT_EQ(GpiQueryBitmapBits(bad, 0, 4, buffer.data(), nullptr), GPI_ALTERROR);
    EXPECT_EQ(GpiBitBlt(bad, screen, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(screen, bad, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_FALSE(WinDrawBitmap(screen, bad, nullptr, points, CLR_WHITE, CLR_BLACK, DBM_NORMAL));
    EXPECT_FALSE(WinDrawBitmap(bad, deleted, nullptr, points, CLR_WHITE, CLR_BLACK, DBM_NORMAL));
    EXPECT_FALSE(WinFillRect(bad, &rect, CLR_BLACK));
    EXPECT_FALSE(GpiSetColor(bad, CLR_BLACK));
    EXPECT_FALSE(GpiMove(bad, points));
    EXPECT_EQ(GpiLine(bad, points), GPI_ERROR);
    EXPECT_EQ(GpiCharString(bad, 1, const_cast<PCH>("A")), GPI_ERROR);
    EXPECT_FALSE(GpiDestroyPS(bad));
    EXPECT_EQ(DevCloseDC(bad), DEV_ERROR);
  }
  // A memory space without a bitmap has nothing to draw on.
  EXPECT_FALSE(WinFillRect(space.ps, &rect, CLR_BLACK));
  // Screen spaces belong to the window services and cannot be selected into.
  EXPECT_EQ(GpiSetBitmap(screen, 0), HBM_ERROR);
  // GpiDestroyPS must leave the screen space intact, or the DestroyScreenPS after it would fail.
  // The second DestroyScreenPS finds it gone.
  EXPECT_FALSE(GpiDestroyPS(screen));
  EXPECT_TRUE(gfx::DestroyScreenPS(screen));
  EXPECT_FALSE(gfx::DestroyScreenPS(screen));
}
