/*
 * Owns the one screen surface and a box around the changes reported for it. Drawing calls reach
 * the surface through TheScreen and report what they wrote to MarkScreenDirty, and TakeDirtyRect
 * hands the box out and clears it. Until InitScreen has succeeded once, TheScreen gives nullptr
 * and the sizes read as 0.
 */
#include "graphics/screen.h"

#include <algorithm>

#include "graphics/colours.h"
#include "graphics/objects.h"
#include "graphics/raster.h"
#include "graphics/screen_surface.h"

namespace gfx {
namespace {

Surface gScreen;
bool gScreenReady = false;
RECTL gDirty{0, 0, 0, 0};

}  // namespace

Surface* TheScreen() { return gScreenReady ? &gScreen : nullptr; }

void MarkScreenDirty(const RECTL& rect) {
  // An empty rectangle's edges would still widen the box.
  if (IsEmpty(rect)) return;
  if (IsEmpty(gDirty)) {
    gDirty = rect;
    return;
  }
  // One box covers everything between: {0, 0, 10, 10} and {90, 90, 100, 100} become {0, 0, 100,
  // 100}.
  gDirty = RECTL{std::min(gDirty.xLeft, rect.xLeft), std::min(gDirty.yBottom, rect.yBottom),
                 std::max(gDirty.xRight, rect.xRight), std::max(gDirty.yTop, rect.yTop)};
}

bool InitScreen(LONG width, LONG height) {
  // Built aside, so that a failed allocation leaves the old screen in use.
  Surface screen;
  if (!AllocateSurface(&screen, width, height, 8)) return false;
  gScreen = std::move(screen);
  gScreenReady = true;
  gDirty = Bounds(gScreen);
  return true;
}

LONG ScreenWidth() { return gScreenReady ? gScreen.width : 0; }
LONG ScreenHeight() { return gScreenReady ? gScreen.height : 0; }
const BYTE* ScreenPels() { return gScreenReady ? gScreen.pels.get() : nullptr; }

BYTE NearestDeviceColour(BYTE red, BYTE green, BYTE blue) {
  return NearestIndex(DeviceTable(), 256, RGB{blue, green, red});
}

BYTE LogicalColourToDevice(LONG colour) {
  RGB rgb{0, 0, 0};
  LogicalColourRgb(colour, &rgb);
  return NearestIndex(DeviceTable(), 256, rgb);
}

HPS CreateScreenPS(POINTL origin, RECTL clip) {
  auto ps = std::make_unique<PresentationSpace>();
  ps->onScreen = true;
  ps->origin = origin;
  ps->clip = clip;
  return Spaces().Add(std::move(ps));
}

void SetScreenPSGeometry(HPS hps, POINTL origin, RECTL clip) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps || !ps->onScreen) return;
  ps->origin = origin;
  ps->clip = clip;
}

BOOL DestroyScreenPS(HPS hps) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps || !ps->onScreen) return FALSE;
  Spaces().Remove(hps);
  return TRUE;
}

RECTL TakeDirtyRect() {
  // Rectangles are not cut when they are marked, so the box is cut to the screen here.
  RECTL dirty = gScreenReady ? Intersect(gDirty, Bounds(gScreen)) : RECTL{0, 0, 0, 0};
  if (IsEmpty(dirty)) dirty = RECTL{0, 0, 0, 0};
  gDirty = RECTL{0, 0, 0, 0};
  return dirty;
}

}  // namespace gfx
