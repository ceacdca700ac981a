// The common in-memory picture: an OS/2 1.x BMP file image in one block
// (the layout of platform/bmp_file.h; the readers' 8-bit form has its rows
// at BmpPixels8), and what a reader says of it.
#pragma once

#include "platform/bmp_file.h"
#include "platform/types.h"

enum ReadOutcome : USHORT {
  Failed = 0,
  OwnPalette = 1,
  GreyRamp = 2,
  RawGrey = 3,
};
