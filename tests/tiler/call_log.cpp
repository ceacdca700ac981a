#include "call_log.h"

#include "platform/platform.h"

namespace tilertest {
CallLog Calls;
}

namespace {
// Calls made while another wrapped call runs come from inside the layer.
int depth = 0;

struct Nested {
  Nested() { ++depth; }
  ~Nested() { --depth; }
};
}  // namespace

// The layer's calls are C++ functions: the wrappers take their mangled names
// (the link fails if a signature changes).
#define DRAW_BITMAP "_Z13WinDrawBitmapjjP5RECTLP6POINTLiit"
#define BIT_BLT "_Z9GpiBitBltjjiP6POINTLij"
#define MESSAGE_BOX "_Z13WinMessageBoxjjPKcS0_tt"

BOOL RealDrawBitmap(HPS, HBITMAP, PRECTL, PPOINTL, LONG, LONG, USHORT) asm("__real_" DRAW_BITMAP);
LONG RealBitBlt(HPS, HPS, LONG, PPOINTL, LONG, ULONG) asm("__real_" BIT_BLT);
USHORT RealMessageBox(HWND, HWND, PSZ, PSZ, USHORT, USHORT) asm("__real_" MESSAGE_BOX);

BOOL WrapDrawBitmap(HPS hps, HBITMAP hbm, PRECTL src, PPOINTL dst, LONG fore, LONG back, USHORT fs) asm(
    "__wrap_" DRAW_BITMAP);
BOOL WrapDrawBitmap(HPS hps, HBITMAP hbm, PRECTL src, PPOINTL dst, LONG fore, LONG back, USHORT fs) {
  if (depth == 0) ++tilertest::Calls.drawBitmap;
  Nested nested;
  return RealDrawBitmap(hps, hbm, src, dst, fore, back, fs);
}

LONG WrapBitBlt(HPS target, HPS source, LONG count, PPOINTL points, LONG rop, ULONG options) asm(
    "__wrap_" BIT_BLT);
LONG WrapBitBlt(HPS target, HPS source, LONG count, PPOINTL points, LONG rop, ULONG options) {
  if (depth == 0) ++tilertest::Calls.bitBlt;
  Nested nested;
  return RealBitBlt(target, source, count, points, rop, options);
}

USHORT WrapMessageBox(HWND parent, HWND owner, PSZ text, PSZ caption, USHORT id, USHORT style) asm(
    "__wrap_" MESSAGE_BOX);
USHORT WrapMessageBox(HWND parent, HWND owner, PSZ text, PSZ caption, USHORT id, USHORT style) {
  tilertest::Calls.messageBoxes.push_back({text ? text : "", caption ? caption : "", owner, style});
  return RealMessageBox(parent, owner, text, caption, id, style);
}
