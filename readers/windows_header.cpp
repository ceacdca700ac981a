// The conversion of a Windows-form BMP header to the 12-byte form.
#include "bmp_header.h"
#include "readers/reader.h"

void ConvertWindowsHeader(BYTE* image) {
  const ULONG paletteStart = BmpFileHeaderBytes + GetU32(image + BmpHeaderSize);
  const ULONG bitsOffset = GetU32(image + BmpBitsOffset);
  PutU32(image + BmpHeaderSize, BmpCoreHeaderBytes);
  // The width stays: its low half is already at 18.
  PutU16(image + BmpHeight, GetU16(image + BmpInfoHeight));
  PutU16(image + BmpPlanes, GetU16(image + BmpInfoPlanes));
  PutU16(image + BmpBitCount, GetU16(image + BmpInfoBitCount));
  const USHORT bits = GetU16(image + BmpBitCount);
  if (bits != 1 && bits != 4 && bits != 8) return;
  // Each 3-byte destination lies before its 4-byte source and every later
  // one, so the copy in increasing order is safe in place. Only entries that
  // lie wholly before the bits are taken.
  ULONG entries = 1u << bits;
  if (bitsOffset < paletteStart) return;
  if ((bitsOffset - paletteStart) / 4 < entries) entries = (bitsOffset - paletteStart) / 4;
  for (ULONG i = 0; i < entries; ++i) {
    const BYTE* source = image + paletteStart + 4 * i;
    BYTE* destination = image + BmpPalette + 3 * i;
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
  }
}
