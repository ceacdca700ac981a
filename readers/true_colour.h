// The two passes that turn a true-colour picture in a file into an 8-bit
// picture with a reduced palette, shared by the 24-bit BMP and RGB TIFF
// readers, and the row source that both read their pixels through.
#pragma once

#include <cstdio>

#include "readers/bmp_image.h"

// Where the pixel rows of a picture lie in a file: one or more segments
// (strips) joined into one run, rows of rowBytes each, and rowGap bytes to
// pass over between one row and the next (a BMP's row padding).
struct PixelRun {
  FILE* stream;
  const ULONG* offsets;
  const ULONG* lengths;
  ULONG segments;
  ULONG rowBytes;
  ULONG rowGap;
  // Reading state.
  ULONG segment;
  ULONG left;  // bytes left in the current segment
  ULONG rowsRead;
};

// Goes to the start of the run. 1 / 0.
USHORT StartPixelRun(PixelRun* run);
// Reads the next row into row (rowBytes bytes). 1, or 0 when the run or the
// file ends before the row does.
USHORT ReadPixelRow(PixelRun* run, BYTE* row);

enum ChannelOrder : USHORT { BlueGreenRed = 0, RedGreenBlue = 1 };
enum StoredOrder : USHORT { BottomRowFirst = 0, TopRowFirst = 1 };

// Counts the run's width x height pixels (three bytes each in the given
// order), allocates the 8-bit picture, builds its reduced palette and maps
// every pixel to it in a second pass. The caller has checked that the file
// holds every row. OwnPalette, or Failed with nothing allocated.
ReadOutcome ReduceTrueColour(PixelRun* run, USHORT width, USHORT height, ChannelOrder channels,
                             StoredOrder rows, BYTE** image);
