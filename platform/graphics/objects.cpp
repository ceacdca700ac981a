/*
 * Keeps the layer's shared limits and handle tables in function-local statics, built on first use,
 * and resolves a presentation space's handle into the surface, offset and clip to draw with.
 */
#include "graphics/objects.h"

#include "graphics/limits.h"
#include "graphics/raster.h"
#include "graphics/screen_surface.h"

namespace gfx {

GraphicsLimits& Limits() {
  static GraphicsLimits limits;
  return limits;
}

FreshHandleTable<BitmapObject>& Bitmaps() {
  static FreshHandleTable<BitmapObject> table(0x0B000001u);
  return table;
}

FreshHandleTable<PresentationSpace>& Spaces() {
  static FreshHandleTable<PresentationSpace> table(0x05000001u);
  return table;
}

FreshHandleTable<DeviceContext>& DeviceContexts() {
  static FreshHandleTable<DeviceContext> table(0x0D000001u);
  return table;
}

bool ResolveTarget(HPS hps, DrawTarget* target) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps) return false;
  target->space = ps;
  if (ps->onScreen) {
    Surface* screen = TheScreen();
    if (!screen) return false;
    target->surface = screen;
    target->origin = ps->origin;
    // The space keeps its clip as the caller gave it, so it is cut here, on each call, to the pels
    // the screen has now; the result may be empty.
    target->clip = Intersect(ps->clip, Bounds(*screen));
    target->screen = true;
    return true;
  }
  BitmapObject* bitmap = Bitmaps().Find(ps->bitmap);
  if (!bitmap) return false;
  target->surface = &bitmap->surface;
  target->origin = POINTL{0, 0};
  target->clip = Bounds(bitmap->surface);
  target->screen = false;
  return true;
}

void NoteDrawn(const DrawTarget& target, const RECTL& rect) {
  if (target.screen) MarkScreenDirty(rect);
}

}  // namespace gfx
