// The 256 colours of the display: a 7 x 8 x 4 red-green-blue cube (blue
// varying fastest) with a ramp of 32 greys inserted at indices 112 to 143.
// The one rule behind the display library's StandardPalette and the device
// colour table of the graphics services: the index geometry is named here,
// with the way from levels to an index and back.
#pragma once

#include "platform/types.h"

constexpr int StandardRedLevels = 7;
constexpr int StandardGreenLevels = 8;
constexpr int StandardBlueLevels = 4;
constexpr int StandardGreyFirst = 112;  // the index of grey 0 (black)
constexpr int StandardGreyLevels = 32;
constexpr int StandardGreyEnd = StandardGreyFirst + StandardGreyLevels;
// Cube entry m = StandardRedStep red + StandardGreenStep green + blue.
constexpr int StandardGreenStep = StandardBlueLevels;
constexpr int StandardRedStep = StandardGreenLevels * StandardBlueLevels;

// level * 255 / (levels - 1), a half rounded up.
constexpr BYTE StandardLevel(int level, int levels) {
  return static_cast<BYTE>((level * 510 + (levels - 1)) / (2 * (levels - 1)));
}

// The index of cube levels red 0-6, green 0-7, blue 0-3: cube entry m,
// past the greys from StandardGreyFirst on.
constexpr int StandardCubeIndex(int red, int green, int blue) {
  const int m = StandardRedStep * red + StandardGreenStep * green + blue;
  return m < StandardGreyFirst ? m : m + StandardGreyLevels;
}

// What entry k (0 to 255) is made of: grey level 0-31, or -1 and the cube
// levels of cube entry k below the greys, k - 32 above them.
struct StandardLevels {
  int grey;
  int red, green, blue;
};
constexpr StandardLevels StandardLevelsOf(int k) {
  if (k >= StandardGreyFirst && k < StandardGreyEnd) return StandardLevels{k - StandardGreyFirst, 0, 0, 0};
  const int m = k < StandardGreyFirst ? k : k - StandardGreyLevels;
  return StandardLevels{-1, m / StandardRedStep, (m / StandardGreenStep) % StandardGreenLevels,
                        m % StandardBlueLevels};
}

constexpr RGB StandardColour(int k) {
  const StandardLevels l = StandardLevelsOf(k);
  if (l.grey >= 0) {
    const BYTE grey = StandardLevel(l.grey, StandardGreyLevels);
    return RGB{grey, grey, grey};
  }
  return RGB{StandardLevel(l.blue, StandardBlueLevels), StandardLevel(l.green, StandardGreenLevels),
             StandardLevel(l.red, StandardRedLevels)};
}

static_assert(StandardRedLevels * StandardGreenLevels * StandardBlueLevels + StandardGreyLevels == 256);
static_assert(StandardCubeIndex(StandardRedLevels - 1, StandardGreenLevels - 1, StandardBlueLevels - 1) == 255);
