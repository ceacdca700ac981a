// Judging a shrunk picture as the eye does: the picture box-filtered to the
// shown size (each shown pel the mean colour of the pels it covers), and
// the means of 16 x 16 blocks of what is shown set against the same blocks
// of that reduction.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/types.h"

namespace testenv {

struct MeanColour {
  double r = 0, g = 0, b = 0;
};

// A w x h picture, whose pel (x, y) is at(x, y), box-filtered to tw x th:
// target pel (x, y) the mean of the pels [x * w / tw, (x + 1) * w / tw)
// and rows likewise; row by row, as the picture's own rows go.
template <class At>
std::vector<MeanColour> BoxFiltered(LONG w, LONG h, At at, LONG tw, LONG th) {
  std::vector<MeanColour> out(static_cast<size_t>(tw) * static_cast<size_t>(th));
  for (LONG ty = 0; ty < th; ++ty)
    for (LONG tx = 0; tx < tw; ++tx) {
      MeanColour sum;
      int n = 0;
      for (LONG y = ty * h / th; y < (ty + 1) * h / th; ++y)
        for (LONG x = tx * w / tw; x < (tx + 1) * w / tw; ++x, ++n) {
          const MeanColour c = at(x, y);
          sum.r += c.r, sum.g += c.g, sum.b += c.b;
        }
      out[static_cast<size_t>(ty * tw + tx)] = MeanColour{sum.r / n, sum.g / n, sum.b / n};
    }
  return out;
}

// The largest channel difference of two mean colours.
inline double Distance(const MeanColour& a, const MeanColour& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

struct BlockErrors {
  double worst = 0, mean = 0;  // over the whole 16 x 16 blocks
};

// got and want, both width x height pels row by row, block by block.
inline BlockErrors CompareBlocks(const std::vector<MeanColour>& got, const std::vector<MeanColour>& want, LONG width,
                                 LONG height) {
  BlockErrors e;
  int blocks = 0;
  for (LONG by = 0; by + 16 <= height; by += 16)
    for (LONG bx = 0; bx + 16 <= width; bx += 16, ++blocks) {
      MeanColour g, w;
      for (LONG y = by; y < by + 16; ++y)
        for (LONG x = bx; x < bx + 16; ++x) {
          const size_t i = static_cast<size_t>(y * width + x);
          g.r += got[i].r, g.g += got[i].g, g.b += got[i].b;
          w.r += want[i].r, w.g += want[i].g, w.b += want[i].b;
        }
      const double d = Distance(MeanColour{g.r / 256, g.g / 256, g.b / 256}, MeanColour{w.r / 256, w.g / 256, w.b / 256});
      e.worst = std::max(e.worst, d);
      e.mean += d;
    }
  if (blocks > 0) e.mean /= blocks;
  return e;
}

}  // namespace testenv
