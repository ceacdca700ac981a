// Buffered file streams for the readers that go over a file as a stream: one
// reused 64 KB buffer, 64-bit file sizes and whole-run reads.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/types.h"
#include "readers/reader.h"

// Opens name for reading through the platform's path resolution, with the
// shared 64 KB buffer; *fileSize receives the length of the file. nullptr
// when it cannot be opened or sized. One such stream is open at a time.
FILE* OpenPictureStream(PSZ name, int64_t* fileSize);
// Closes a stream that OpenPictureStream opened.
void ClosePictureStream(FILE* stream);
// 1 when the stream could be moved to offset.
USHORT SeekPicture(FILE* stream, int64_t offset);
// 1 when all count bytes were read into destination.
USHORT ReadPicture(FILE* stream, BYTE* destination, size_t count);
// A reader's name entry: opens name (OpenPictureStream), reads it with the
// stream entry and closes it; Failed when it cannot be opened.
ReadOutcome ReadPictureFile(PSZ name, PictureStreamReader reader, BYTE** image);
