// Median-cut colour choice over the histogram.
#include "median_cut.h"

#include <algorithm>

uint32_t ColourHistogram[HistogramCells];

namespace {

// Sides of a box are weighed as the eye weighs the components: green most,
// then red, then blue; in 8-bit units (a red or blue cell is 8 wide, a green
// one 4).
constexpr int64_t RedWeight = 2 * 8;
constexpr int64_t GreenWeight = 3 * 4;
constexpr int64_t BlueWeight = 1 * 8;

struct Box {
  int low[3];   // red, green, blue cells, inclusive
  int high[3];
  int64_t volume;     // weighed length of the diagonal, squared
  int64_t cells;      // occupied cells
};

uint32_t CountAt(int r, int g, int b) { return ColourHistogram[r << 11 | g << 5 | b]; }

// Shrinks the box to its occupied cells and measures it.
void ShrinkBox(Box* box) {
  int low[3] = {box->high[0], box->high[1], box->high[2]};
  int high[3] = {box->low[0], box->low[1], box->low[2]};
  int64_t cells = 0;
  for (int r = box->low[0]; r <= box->high[0]; ++r)
    for (int g = box->low[1]; g <= box->high[1]; ++g)
      for (int b = box->low[2]; b <= box->high[2]; ++b) {
        if (CountAt(r, g, b) == 0) continue;
        ++cells;
        low[0] = std::min(low[0], r), high[0] = std::max(high[0], r);
        low[1] = std::min(low[1], g), high[1] = std::max(high[1], g);
        low[2] = std::min(low[2], b), high[2] = std::max(high[2], b);
      }
  if (cells == 0) {
    box->cells = 0;
    box->volume = 0;
    return;
  }
  std::copy(low, low + 3, box->low);
  std::copy(high, high + 3, box->high);
  const int64_t red = (high[0] - low[0]) * RedWeight;
  const int64_t green = (high[1] - low[1]) * GreenWeight;
  const int64_t blue = (high[2] - low[2]) * BlueWeight;
  box->volume = red * red + green * green + blue * blue;
  box->cells = cells;
}

// The box to cut next: while fewer than half the colours are chosen, the
// one of most occupied cells, then the largest; nullptr when none can be cut.
Box* BoxToCut(Box* boxes, int count, bool byCells) {
  Box* chosen = nullptr;
  int64_t best = 0;
  for (int i = 0; i < count; ++i) {
    Box& box = boxes[i];
    if (box.volume == 0) continue;
    const int64_t measure = byCells ? box.cells : box.volume;
    if (measure > best) best = measure, chosen = &box;
  }
  return chosen;
}

// Cuts box across its longest weighed side, at its middle; the upper half
// goes to upper.
void CutBox(Box* box, Box* upper) {
  const int64_t sides[3] = {(box->high[0] - box->low[0]) * RedWeight,
                            (box->high[1] - box->low[1]) * GreenWeight,
                            (box->high[2] - box->low[2]) * BlueWeight};
  // Ties go to green, then red, as the eye is most sensitive to them.
  int axis = 1;
  if (sides[0] > sides[axis]) axis = 0;
  if (sides[2] > sides[axis]) axis = 2;
  *upper = *box;
  const int middle = (box->low[axis] + box->high[axis]) / 2;
  box->high[axis] = middle;
  upper->low[axis] = middle + 1;
  ShrinkBox(box);
  ShrinkBox(upper);
}

// The mean colour of the box's pels, each cell taken at its centre.
void MeanColour(const Box& box, ChosenColours* colours, USHORT entry) {
  uint64_t total = 0, red = 0, green = 0, blue = 0;
  for (int r = box.low[0]; r <= box.high[0]; ++r)
    for (int g = box.low[1]; g <= box.high[1]; ++g)
      for (int b = box.low[2]; b <= box.high[2]; ++b) {
        const uint64_t count = CountAt(r, g, b);
        total += count;
        red += count * static_cast<uint64_t>(r * 8 + 4);
        green += count * static_cast<uint64_t>(g * 4 + 2);
        blue += count * static_cast<uint64_t>(b * 8 + 4);
      }
  if (total == 0) total = 1;
  colours->red[entry] = static_cast<BYTE>((red + total / 2) / total);
  colours->green[entry] = static_cast<BYTE>((green + total / 2) / total);
  colours->blue[entry] = static_cast<BYTE>((blue + total / 2) / total);
}

}  // namespace

void ChooseColours(USHORT wanted, ChosenColours* colours) {
  Box boxes[256];
  wanted = std::clamp<USHORT>(wanted, 1, 256);
  boxes[0] = Box{{0, 0, 0}, {31, 63, 31}, 0, 0};
  ShrinkBox(&boxes[0]);
  int count = 1;
  while (count < wanted) {
    Box* box = BoxToCut(boxes, count, count * 2 <= wanted);
    if (box == nullptr) break;
    CutBox(box, &boxes[count]);
    ++count;
  }
  colours->count = static_cast<USHORT>(count);
  for (int i = 0; i < count; ++i) MeanColour(boxes[i], colours, static_cast<USHORT>(i));
}
