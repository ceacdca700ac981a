/*
 * Converts between root pixels and layer pels by scaling and by turning the y axis over at the
 * layer screen's height. The constructor takes that screen as the whole root divided by the scale;
 * SetScreen replaces its size and so shifts every later y conversion.
 */
#include "drivers/x11/root_geometry.h"

#include <algorithm>

namespace drv {

RootGeometry::RootGeometry(int scale, int rootWidth, int rootHeight)
    : scale_(scale),
      rootWidth_(rootWidth),
      rootHeight_(rootHeight),
      width_(rootWidth / scale),
      height_(rootHeight / scale) {}

void RootGeometry::SetScreen(LONG width, LONG height) {
  width_ = width;
  height_ = height;
}

RootRect RootGeometry::ToRoot(const RECTL& r) const {
  return RootRect{static_cast<int>(r.xLeft) * scale_, static_cast<int>(Flip(r.yTop)) * scale_,
                  std::max(1, static_cast<int>(r.xRight - r.xLeft) * scale_),
                  std::max(1, static_cast<int>(r.yTop - r.yBottom) * scale_)};
}

// Position and size are divided separately, so a window keeps its size in pels wherever it stands.
RECTL RootGeometry::FromRoot(const RootRect& r) const {
  const LONG left = r.x / scale_, top = r.y / scale_;
  const LONG width = r.width / scale_, height = r.height / scale_;
  return RECTL{left, Flip(top + height), left + width, Flip(top)};
}

// Left and top round up, right and bottom down, so no partly covered pel counts. At scale 2, x 1
// and width 9 give pels 1 to 5, right exclusive.
RECTL RootGeometry::InnerFromRoot(const RootRect& r) const {
  const LONG left = (r.x + scale_ - 1) / scale_, right = (r.x + r.width) / scale_;
  const LONG top = (r.y + scale_ - 1) / scale_, bottom = (r.y + r.height) / scale_;
  RECTL inner{std::max<LONG>(left, 0), std::max<LONG>(Flip(bottom), 0), std::min(right, width_),
              std::min(Flip(top), height_)};
  if (inner.xLeft >= inner.xRight || inner.yBottom >= inner.yTop) return RECTL{0, 0, 0, 0};
  return inner;
}

// The added 1 picks the pel's lower edge, which is its y: with height 540, root row 0 gives 539.
POINTL RootGeometry::PelAt(int rootX, int rootY) const {
  return POINTL{std::clamp<LONG>(rootX / scale_, 0, width_ - 1),
                std::clamp<LONG>(Flip(rootY / scale_ + 1), 0, height_ - 1)};
}

bool RootGeometry::PelToRoot(LONG x, LONG y, int* rootX, int* rootY) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  *rootX = static_cast<int>(x) * scale_ + scale_ / 2;
  *rootY = static_cast<int>(Flip(y + 1)) * scale_ + scale_ / 2;
  // The layer's screen may be set larger than the root, so a pel on it can still miss the root.
  return *rootX < rootWidth_ && *rootY < rootHeight_;
}

}  // namespace drv
