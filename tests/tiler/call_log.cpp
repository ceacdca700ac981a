/*
 * CountDrawCalls points Drawing at two functions that count in Calls and then make the real call,
 * one of them noting the pointer shown as well; the counts add up until ClearCalls zeroes them, so
 * a test clears them just before the paint it measures.
 */
#include "call_log.h"

#include "drawing.h"
#include "platform/platform.h"
#include "windows/message_box_log.h"

namespace tilertest {

CallLog Calls;

namespace {

BOOL CountedDrawBitmap(HPS hps, HBITMAP hbm, PRECTL src, PPOINTL dst, LONG fore, LONG back, USHORT fs) {
  ++Calls.drawBitmap;
  Calls.drawPointers.insert(WinQueryPointer(HWND_DESKTOP));
  return WinDrawBitmap(hps, hbm, src, dst, fore, back, fs);
}

LONG CountedBitBlt(HPS target, HPS source, LONG count, PPOINTL points, LONG rop, ULONG options) {
  ++Calls.bitBlt;
  return GpiBitBlt(target, source, count, points, rop, options);
}

}  // namespace

void ClearCalls() {
  Calls = CallLog{};
  win::ClearMessageBoxLog();
}

void CountDrawCalls() {
  Drawing.drawBitmap = CountedDrawBitmap;
  Drawing.bitBlt = CountedBitBlt;
}

}  // namespace tilertest
