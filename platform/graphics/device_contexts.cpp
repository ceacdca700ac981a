// Memory device contexts and the presentation spaces associated with them.
#include <cstring>

#include "graphics/limits.h"
#include "graphics/objects.h"
#include "platform/gpi.h"

using namespace gfx;

HDC DevOpenDC(HAB, LONG lType, PSZ, LONG lCount, PDEVOPENDATA pdopData, HDC) {
  if (lType != OD_MEMORY) return DEV_ERROR;
  // The second device-open field names the driver; only the display has one.
  if (pdopData && lCount >= 2 && pdopData[1] && std::strcmp(pdopData[1], "DISPLAY") != 0)
    return DEV_ERROR;
  if (DeviceContexts().Count() >= Limits().deviceContexts) return DEV_ERROR;
  return DeviceContexts().Add(std::make_unique<DeviceContext>());
}

HDC DevCloseDC(HDC hdc) {
  DeviceContext* dc = DeviceContexts().Find(hdc);
  if (!dc) return DEV_ERROR;
  // A space still associated keeps working on its bitmap until destroyed.
  if (PresentationSpace* ps = Spaces().Find(dc->ps)) ps->dc = 0;
  DeviceContexts().Remove(hdc);
  return hdc;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions) {
  DeviceContext* dc = DeviceContexts().Find(hdc);
  if (!dc || dc->ps != 0 || !(flOptions & GPIA_ASSOC)) return GPI_ERROR;
  auto ps = std::make_unique<PresentationSpace>();
  ps->dc = hdc;
  HPS hps = Spaces().Add(std::move(ps));
  dc->ps = hps;
  return hps;
}

BOOL GpiDestroyPS(HPS hps) {
  PresentationSpace* ps = Spaces().Find(hps);
  // Screen spaces belong to the window services.
  if (!ps || ps->onScreen) return FALSE;
  if (BitmapObject* bitmap = Bitmaps().Find(ps->bitmap)) bitmap->selectedIn = 0;
  if (DeviceContext* dc = DeviceContexts().Find(ps->dc)) dc->ps = 0;
  Spaces().Remove(hps);
  return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  PresentationSpace* ps = Spaces().Find(hps);
  if (!ps || ps->onScreen) return HBM_ERROR;
  BitmapObject* bitmap = nullptr;
  if (hbm != 0) {
    bitmap = Bitmaps().Find(hbm);
    if (!bitmap || (bitmap->selectedIn != 0 && bitmap->selectedIn != hps)) return HBM_ERROR;
  }
  HBITMAP previous = ps->bitmap;
  if (BitmapObject* old = Bitmaps().Find(previous)) old->selectedIn = 0;
  ps->bitmap = hbm;
  if (bitmap) bitmap->selectedIn = hps;
  return previous;
}
