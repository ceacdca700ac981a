// Mapping true-colour rows onto chosen colours with Floyd-Steinberg error
// diffusion: each pel's error against its colour is passed on to the pels
// right of it and below it (7, 3, 5 and 1 sixteenths), rows going left to
// right and right to left in turn, each error limited so that a large one
// cannot smear across an edge.
#pragma once

#include "median_cut.h"

// Prepares the mapping of a picture width pels wide onto colours, rows
// coming top row first.
void StartErrorDiffusion(const ChosenColours* colours, ULONG width);
// Maps the next row of red, green and blue pels into width palette indices.
void DiffuseRow(const BYTE* row, BYTE* indices);
