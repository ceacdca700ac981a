// BMP files in the forms beyond the plain reader: the choice of decoder,
// and the uncompressed palette forms stored from the top.
#include "bmp_form.h"

#include <algorithm>

#include "display/huge.h"
#include "picture_cost.h"
#include "picture_stream.h"
#include "readers/reader.h"

USHORT AllocBmpPalettePicture(const BmpForm& form, BYTE** image) {
  if (!AffordPicture(form.width, form.height, 0)) return 0;
  const uint64_t size =
      BmpCoreBitsOffset(form.bitCount) + BmpRowBytes(form.width, form.bitCount) * form.height;
  BYTE* block = nullptr;
  ULONG got = 0;
  if (size > UINT32_MAX || !AllocHuge(&block, static_cast<ULONG>(size), &got)) return 0;
  // The block comes zero-filled: every pel index 0, row padding 0.
  WriteBmpCoreHeader(block, form.width, form.height, form.bitCount, form.palette, 0);
  *image = block;
  return 1;
}

ReadOutcome ReadBmpPaletteRows(FILE* stream, const BmpForm& form, BYTE** image) {
  BYTE* block = nullptr;
  if (!AllocBmpPalettePicture(form, &block)) return Failed;
  const uint64_t rowBytes = BmpRowBytes(form.width, form.bitCount);
  const uint64_t lastPels = BmpPelBytes(form.width, form.bitCount);
  BYTE* rows = block + BmpCoreBitsOffset(form.bitCount);
  bool read = SeekPicture(stream, form.bitsOffset);
  for (ULONG j = 0; read && j < form.height; ++j) {
    const ULONG stored = form.topDown ? form.height - 1u - j : j;
    // The last row of the file may lack its padding.
    const size_t bytes = static_cast<size_t>(j + 1u < form.height ? rowBytes : lastPels);
    read = ReadPicture(stream, rows + stored * rowBytes, bytes);
  }
  if (!read) {
    FreeHuge();
    return Failed;
  }
  *image = block;
  return OwnPalette;
}

ReadOutcome ReadBmpFormPicture(FILE* stream, int64_t fileSize, BYTE** image) {
  BmpForm form;
  if (!ReadBmpForm(stream, fileSize, &form)) return Failed;
  if (form.compression == BmpRle8 || form.compression == BmpRle4) return ReadBmpRle(stream, form, image);
  if (form.bitCount <= 8) return ReadBmpPaletteRows(stream, form, image);
  return ReadBmpMasked(stream, form, image);
}
