// The colours of a picture that has no more than 256: gathered while its
// pels are counted, so that such a picture keeps them exactly.
#pragma once

#include "platform/types.h"

// Forgets the colours gathered.
void StartExactColours();
// Gathers the colours of a row of width red, green, blue pels, with the
// number of pels of each, a run of one colour at a time. Once more than 256
// are met the gathering stops: the pels gathered so far are added to the
// colour histogram, and the number of the row's pels gathered is returned
// (width while it goes on).
ULONG GatherExactColours(const BYTE* row, ULONG width);
// 1 while no more than 256 colours have been met.
USHORT ExactColoursHeld();
// Writes the gathered colours into an 8-bit picture's palette (blue,
// green, red entries).
void WriteExactPalette(BYTE* palette);
// The palette indices of a row of width red, green, blue pels whose colours
// were all gathered.
void ExactIndices(const BYTE* row, ULONG width, BYTE* indices);
