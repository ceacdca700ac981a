// The layer's screen on the X root: layer pels are scale x scale root
// pixels, and layer y runs upwards from the bottom of the layer's screen
// (the top left part of the root, all of it unless PM_METRICS says less)
// while root y runs downwards from the top. Every conversion between the two
// is here.
#pragma once

#include "platform/types.h"

namespace drv {

// A rectangle in root pixels: left, top, width, height.
struct RootRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class RootGeometry {
 public:
  RootGeometry(int scale, int rootWidth, int rootHeight);

  int Scale() const { return scale_; }
  int RootWidth() const { return rootWidth_; }
  int RootHeight() const { return rootHeight_; }
  // The root's size in layer pels.
  LONG FullWidth() const { return rootWidth_ / scale_; }
  LONG FullHeight() const { return rootHeight_ / scale_; }

  // The layer's screen in layer pels.
  void SetScreen(LONG width, LONG height);
  RECTL Screen() const { return RECTL{0, 0, width_, height_}; }

  // A layer rectangle (exclusive right and top) in root pixels, at least
  // one pixel wide and high.
  RootRect ToRoot(const RECTL& r) const;
  // Root pixels as the layer rectangle they begin in (each edge rounded
  // down to a layer pel).
  RECTL FromRoot(const RootRect& r) const;
  // Root pixels as the largest layer rectangle within them, kept on the
  // layer's screen; empty when none is left.
  RECTL InnerFromRoot(const RootRect& r) const;
  // The layer pel a root pixel is in, kept on the layer's screen.
  POINTL PelAt(int rootX, int rootY) const;
  // The root pixel at the middle of a layer pel; false when the pel is not
  // on both the layer's screen and the root.
  bool PelToRoot(LONG x, LONG y, int* rootX, int* rootY) const;

 private:
  // A layer y as root rows from the top in layer pels, and back.
  LONG Flip(LONG y) const { return height_ - y; }

  int scale_;
  int rootWidth_, rootHeight_;
  LONG width_, height_;
};

}  // namespace drv
