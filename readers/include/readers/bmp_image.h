// The common in-memory picture: an OS/2 1.x BMP file image in one block
// (the layout of platform/bmp_file.h; the readers' 8-bit form has its rows
// at BmpPixels8), and what a reader says of it.
#pragma once

#include "platform/bmp_file.h"
#include "platform/types.h"

// Every picture is 1 to PictureSideLimit pels each way: its sides are
// 16-bit signed numbers in the bitmap header.
constexpr int PictureSideLimit = 32767;

// 1 where a picture of width x height pels can be held.
constexpr bool PictureSidesValid(long long width, long long height) {
  return width >= 1 && width <= PictureSideLimit && height >= 1 && height <= PictureSideLimit;
}

enum ReadOutcome : USHORT {
  Failed = 0,
  OwnPalette = 1,
  GreyRamp = 2,
  RawGrey = 3,
};
