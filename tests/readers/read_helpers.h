// Running the readers and the loader from the tests: the picture a reader
// returns, copied out of its block, and the pels and colour table of a
// bitmap the loader made.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bitmap_maker.h"
#include "display/huge.h"
#include "display/memory_ps.h"
#include "picture_fixtures.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "bmp_header.h"
#include "readers/reader.h"

namespace readtest {

using testenv::Bytes;

struct ReadResult {
  ReadOutcome outcome = Failed;
  Bytes image;  // header, palette and every row
  ULONG At(size_t offset) const { return testenv::Get32(image, offset); }
  USHORT Short(size_t offset) const { return static_cast<USHORT>(testenv::Get16(image, offset)); }
};

// Runs reader on path; with convert, a Windows-form header is shortened as
// the loader does. The block is copied up to the end of its last row and freed.
inline ReadResult Read(ReadOutcome (*reader)(PSZ, BYTE**), const std::filesystem::path& path,
                       bool convert = false) {
  BYTE* image = nullptr;
  const std::string name = path.string();
  ReadResult result;
  result.outcome = reader(name.c_str(), &image);
  if (result.outcome == Failed) return result;
  const bool windows = IsWindowsHeader(GetU32(image + BmpHeaderSize));
  const ULONG width = windows ? GetU32(image + BmpInfoWidth) : GetU16(image + BmpWidth);
  const ULONG height = windows ? GetU32(image + BmpInfoHeight) : GetU16(image + BmpHeight);
  const USHORT bits = windows ? GetU16(image + BmpInfoBitCount) : GetU16(image + BmpBitCount);
  const size_t end = GetU32(image + BmpBitsOffset) + testenv::RowBytes(width, bits) * height;
  if (convert && windows) ConvertWindowsHeader(image);
  result.image.assign(image, image + end);
  FreeHuge();
  return result;
}

struct BitmapResult {
  HBITMAP bitmap = 0;
  BITMAPINFOHEADER header{};
  std::vector<RGB> palette;
  Bytes rows;  // bottom row first, each padded to 4 bytes
  BYTE Pel8(int x, int row) const {
    return rows[testenv::RowBytes(header.cx, 8) * row + x];
  }
};

inline HAB AnchorBlock() {
  static const HAB anchorBlock = WinInitialize(0);
  return anchorBlock;
}

// The bitmap's pels and colour table, the bitmap released again.
inline BitmapResult TakeBitmap(HBITMAP bitmap) {
  BitmapResult result;
  result.bitmap = bitmap;
  if (result.bitmap == 0) return result;
  GpiQueryBitmapParameters(result.bitmap, &result.header);
  testenv::BitmapContents contents = testenv::ReadBitmap(AnchorBlock(), result.bitmap);
  EXPECT_EQ(contents.header.cy, result.header.cy) << "the bitmap's rows could not be read";
  result.rows = std::move(contents.rows);
  result.palette = std::move(contents.colours);
  ReleaseBitmap(result.bitmap);
  return result;
}

// Loads path with the given kind.
inline BitmapResult Load(const std::filesystem::path& path, PictureKind kind) {
  SetPictureKind(kind);
  const std::string name = path.string();
  return TakeBitmap(LoadPictureBitmap(AnchorBlock(), name.c_str()));
}

// Loads the bytes of the file at path from memory, as a stream of the kind.
inline BitmapResult LoadFromMemory(const std::filesystem::path& path, PictureKind kind) {
  Bytes bytes = testenv::ReadFile(path);
  FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return BitmapResult{};
  const HBITMAP bitmap =
      LoadPictureStream(AnchorBlock(), kind, stream, static_cast<int64_t>(bytes.size()));
  std::fclose(stream);
  return TakeBitmap(bitmap);
}

// The colour table as text, so that a difference shows which entries.
inline std::string PaletteText(const std::vector<RGB>& palette) {
  std::string out;
  for (const RGB& c : palette)
    out += std::to_string(c.bRed) + "," + std::to_string(c.bGreen) + "," + std::to_string(c.bBlue) + " ";
  return out;
}

// Two loads that must give the same bitmap: size, depth, colour table, pels.
inline void ExpectSameBitmap(const BitmapResult& ours, const BitmapResult& theirs) {
  ASSERT_NE(ours.bitmap, 0u);
  ASSERT_NE(theirs.bitmap, 0u);
  EXPECT_EQ(ours.header.cx, theirs.header.cx);
  EXPECT_EQ(ours.header.cy, theirs.header.cy);
  EXPECT_EQ(ours.header.cBitCount, theirs.header.cBitCount);
  EXPECT_EQ(PaletteText(ours.palette), PaletteText(theirs.palette));
  EXPECT_TRUE(ours.rows == theirs.rows) << "the pels differ";
}

// A form of a format written by a fixture script and the file whose load it
// must equal ("-": none; the form must fail).
struct FixtureForm {
  std::filesystem::path file;
  std::filesystem::path reference;
};

// Runs the fixture script with directory and reads its manifest.txt: one
// "FILE REFERENCE" a line.
inline std::vector<FixtureForm> WriteFixtureForms(const std::string& script, const std::filesystem::path& directory) {
  EXPECT_EQ(fixtures::RunScript(script, {directory.string()}), 0);
  std::vector<FixtureForm> forms;
  std::ifstream manifest(directory / "manifest.txt");
  for (std::string file, reference; manifest >> file >> reference;)
    forms.push_back({directory / file, directory / reference});
  return forms;
}

// The kind a reference file is loaded with, by its extension.
inline PictureKind ReferenceKind(const std::filesystem::path& reference) {
  return reference.extension() == ".png" ? Png : reference.extension() == ".tif" ? Tiff : Bmp;
}

}  // namespace readtest
