// The decoding libraries on their own, as the load benchmark's peers: each
// decodes a whole picture and keeps nothing.
#pragma once

// libpng: every row, expanded to 8-bit samples as the PNG reader asks, into
// one reused row (all rows for an interlaced file). 1 when all decoded.
bool DecodePngAlone(const char* name);
// libwebp: the file read into memory and decoded into one red-green-blue
// (with alpha, red-green-blue-alpha) buffer, as dwebp does before it writes.
// 1 when decoded.
bool DecodeWebPAlone(const char* name);
