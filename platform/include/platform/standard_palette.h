// The 256 colours of the display: a 7 x 8 x 4 red-green-blue cube (blue
// varying fastest) with a ramp of 32 greys inserted at indices 112 to 143.
// The one rule behind the display library's StandardPalette and the device
// colour table of the graphics services.
#pragma once

#include "platform/types.h"

// level * 255 / (levels - 1), a half rounded up.
constexpr BYTE StandardLevel(int level, int levels) {
  return static_cast<BYTE>((level * 510 + (levels - 1)) / (2 * (levels - 1)));
}

// The index of cube levels red 0-6, green 0-7, blue 0-3: cube entry
// m = 32 red + 4 green + blue, past the greys from 112 on.
constexpr int StandardCubeIndex(int red, int green, int blue) {
  const int m = 32 * red + 4 * green + blue;
  return m < 112 ? m : m + 32;
}

// Entry k (0 to 255): cube entry k below 112, grey k - 112 up to 143, cube
// entry k - 32 from 144; cube entry m has red m / 32, green (m / 4) % 8,
// blue m % 4.
constexpr RGB StandardColour(int k) {
  if (k >= 112 && k < 144) {
    const BYTE grey = StandardLevel(k - 112, 32);
    return RGB{grey, grey, grey};
  }
  const int m = k < 112 ? k : k - 32;
  return RGB{StandardLevel(m % 4, 4), StandardLevel((m / 4) % 8, 8), StandardLevel(m / 32, 7)};
}
