// The picture readers and the loader that turns a picture file into a bitmap.
// Each reader has a stream entry, which reads the picture from an open
// stream of fileSize bytes positioned anywhere (a file, or bytes in memory)
// and leaves the stream open, and a name entry, which opens the file,
// reads it with the stream entry and closes it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"
#include "readers/bmp_image.h"

// A reader's stream entry.
typedef ReadOutcome (*PictureStreamReader)(FILE* stream, int64_t fileSize, BYTE** image);

// ---- BMP files ------------------------------------------------------------

// Uncompressed 1-, 4- and 8-bit files stored from the bottom are taken whole
// (a file whose palette lies short of its bits is laid out afresh with a full
// palette); such 24-bit files go to ReadBmp24. RLE8 and RLE4 files and rows
// stored from the top keep their depth and colour table; 16- and 32-bit
// files (5-5-5, colour masks, alpha composited on black) and 24-bit ones
// from the top are reduced like other true-colour pictures. OwnPalette or
// Failed.
ReadOutcome ReadBmp(PSZ name, BYTE** image);
ReadOutcome ReadBmpStream(FILE* stream, int64_t fileSize, BYTE** image);
// A 24-bit file reduced to an 8-bit picture with a palette of its own.
ReadOutcome ReadBmp24(PSZ name, BYTE** image);
ReadOutcome ReadBmp24Stream(FILE* stream, int64_t fileSize, BYTE** image);

// ---- TIFF files -----------------------------------------------------------

// Uncompressed 8-bit grey or RGB TIFF in Intel order; a file beginning "MM"
// is the raw 320 x 200 grey picture. OwnPalette, GreyRamp, RawGrey or Failed.
ReadOutcome ReadTiff(PSZ name, BYTE** image);
ReadOutcome ReadTiffStream(FILE* stream, int64_t fileSize, BYTE** image);
// The TIFF kind's reader: ReadTiff, and libtiff for a file that it fails or
// would misread (big-endian, compressed, tiled, 1- to 16-bit, palette,
// white-is-zero, planar, CMYK files, extra samples; the first picture only).
ReadOutcome ReadTiffFile(PSZ name, BYTE** image);
ReadOutcome ReadTiffFileStream(FILE* stream, int64_t fileSize, BYTE** image);

// ---- JPEG files -----------------------------------------------------------

ReadOutcome ReadJpeg(PSZ name, BYTE** image);
ReadOutcome ReadJpegStream(FILE* stream, int64_t fileSize, BYTE** image);

// The largest size a picture is about to be shown at (it is fitted into
// width x height, proportions kept): a JPEG picture that fit shrinks by 2 or
// more, either way round, is decoded smaller, by libjpeg's n / 8 with the
// smallest n whose picture still covers the fit, and quantised as always.
// 0 x 0, the start, reads every picture at its own size. Forgets what
// LastJpegScaled says.
void SetJpegShownBound(ULONG width, ULONG height);
// 1 when a JPEG read since SetJpegShownBound made a picture smaller than its
// own size, which goes to width x height; else 0.
USHORT LastJpegScaled(ULONG* width, ULONG* height);

// ---- PNG files ------------------------------------------------------------

// Every colour type and depth, interlaced or not, 16-bit samples scaled to
// 8, transparency (alpha or tRNS) composited on black. GreyRamp for grey
// pictures, OwnPalette for palette ones (their palette) and colour ones
// (through the colour reduction, readers/colour_picture.h), or Failed.
ReadOutcome ReadPng(PSZ name, BYTE** image);
ReadOutcome ReadPngStream(FILE* stream, int64_t fileSize, BYTE** image);

// ---- GIF files ------------------------------------------------------------

// The first frame on the logical screen, composited on black (transparent
// pixels and the screen outside the frame are black), its indices kept with
// the frame's colour table as the palette. OwnPalette or Failed.
ReadOutcome ReadGif(PSZ name, BYTE** image);
ReadOutcome ReadGifStream(FILE* stream, int64_t fileSize, BYTE** image);

// ---- WebP files -----------------------------------------------------------

// Still pictures, lossy or lossless, and the first frame of an animation on
// its canvas; alpha composited on black, through the colour reduction.
// OwnPalette or Failed.
ReadOutcome ReadWebP(PSZ name, BYTE** image);
ReadOutcome ReadWebPStream(FILE* stream, int64_t fileSize, BYTE** image);

// ---- Picture loading ------------------------------------------------------

enum PictureKind : SHORT {
  Unrecognised = -1,
  Bmp = 0,
  Jpeg = 1,
  Tiff = 2,
  Png = 3,
  Gif = 4,
  WebP = 5,
};

// The kind the next LoadPictureBitmap reads with; starts as Bmp.
void SetPictureKind(PictureKind kind);
// From the name (a format's letter after a dot four characters from the
// end, else an extension a format claims whole), else from the file's first
// bytes; see readers/picture_formats.h.
PictureKind ChoosePictureKind(PSZ name);
// From the first bytes of the file, by the formats' magic bytes, else
// Unrecognised; a file that cannot be opened gives Bmp.
PictureKind SniffPictureKind(PSZ name);
// Reads the file with the current kind's reader and makes a bitmap of it,
// recorded in BitmapRegistry. 0 when there is no picture.
HBITMAP LoadPictureBitmap(HAB anchorBlock, PSZ name);
// The same for the picture of the kind on an open stream of size bytes (the
// stream is left open), whatever the current kind.
HBITMAP LoadPictureStream(HAB anchorBlock, PictureKind kind, FILE* stream, int64_t size);
