// The one way the readers of true-colour pictures (other than the 24-bit BMP
// and RGB TIFF forms, which keep the cell reduction of true_colour.h) make
// their 8-bit picture: a picture of at most 256 colours keeps them exactly;
// any other gets 256 colours chosen for it (median cut) and is mapped onto
// them with error diffusion.
//
// The reader hands over its rows, top row first, as red, green and blue
// bytes, once or twice. The picture block is allocated before the first row,
// so a picture that cannot be held fails before anything is decoded. The
// colours can only be chosen once every pel is counted, so the rows are
// needed twice: a picture of up to 64 MB of rows is held while it is
// counted and mapped from there; a larger one is decoded a second time,
// which costs decoding time but no memory beyond the block. A reader whose
// picture is in its own memory anyway hands it over twice.
#pragma once

#include <cstdint>

#include "readers/bmp_image.h"

enum ColourRowsFrom : USHORT {
  // A decoder that can run again from the start of the file.
  DecodedRows = 0,
  // The reader's own memory, which holds the whole picture.
  HeldRows = 1,
};

// The most bytes of rows held while a picture is counted.
constexpr uint64_t HeldColourLimit = uint64_t{64} << 20;

// Starts a picture of width x height pels: checks that it can be afforded
// with the reader's own workingBytes, allocates its 8-bit block and says in
// *passes how many times the reader hands over every row (1 or 2). 1, or 0
// with nothing allocated.
USHORT StartColourPicture(USHORT width, USHORT height, ColourRowsFrom from, uint64_t workingBytes,
                          USHORT* passes);
// The next row of width pels, red, green, blue.
void TakeColourRow(const BYTE* row);
// After the last row of the last pass: the 8-bit picture with its own
// palette (OwnPalette), or Failed (nothing allocated) when rows are missing.
ReadOutcome FinishColourPicture(BYTE** image);
// Drops a picture that was started and not finished; nothing when there is
// none.
void DropColourPicture();
