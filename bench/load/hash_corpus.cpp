// hash_corpus FILE...: loads every file through LoadPictureBitmap, once with
// the kind its name chooses and once with each reader's kind, and prints one
// line per load: the file's name as given, the kind, and either "none" or the
// bitmap's width, height, bit count and a hash of its colour table and pels.
// Two runs over the same files compare with diff.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/memory_ps.h"
#include "platform/bmp_file.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "readers/picture_formats.h"
#include "readers/reader.h"

namespace {

// 64-bit FNV-1a.
uint64_t Hash(const BYTE* data, size_t size, uint64_t hash = 14695981039346656037ull) {
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

// "none", or the bitmap's parameters and the hash of its table and pels.
std::string Describe(HBITMAP bitmap) {
  if (bitmap == 0) return "none";
  BITMAPINFOHEADER header{};
  header.cbFix = sizeof header;
  GpiQueryBitmapParameters(bitmap, &header);
  HDC dc = 0;
  HPS ps = 0;
  if (!OpenMemoryPS(&dc, &ps)) return "no-space";
  GpiSetBitmap(ps, bitmap);
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 3 * 256, 0);
  auto* pbmi = reinterpret_cast<PBITMAPINFO>(info.data());
  pbmi->cbFix = sizeof(BITMAPINFOHEADER);
  pbmi->cBitCount = header.cBitCount;
  const size_t stride = static_cast<size_t>(BmpRowBytes(header.cx, header.cBitCount));
  std::vector<BYTE> rows(stride * header.cy);
  const LONG got = GpiQueryBitmapBits(ps, 0, header.cy, rows.data(), pbmi);
  CloseMemoryPS(0, ps, dc);
  const size_t entries = BmpTableEntries(header.cBitCount);
  uint64_t hash = Hash(info.data() + sizeof(BITMAPINFOHEADER), 3 * entries);
  hash = Hash(rows.data(), rows.size(), hash);
  char line[128];
  std::snprintf(line, sizeof line, "%ux%u %u-bit rows=%ld %016llx", header.cx, header.cy,
                header.cBitCount, static_cast<long>(got), static_cast<unsigned long long>(hash));
  return line;
}

std::string LoadWith(HAB anchorBlock, const char* name, PictureKind kind) {
  SetPictureKind(kind);
  const HBITMAP bitmap = LoadPictureBitmap(anchorBlock, name);
  const std::string description = Describe(bitmap);
  ReleaseBitmap(bitmap);
  return description;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hash_corpus FILE...\n");
    return 2;
  }
  const HAB anchorBlock = WinInitialize(0);
  for (int i = 1; i < argc; ++i) {
    const char* name = argv[i];
    const PictureKind chosen = ChoosePictureKind(name);
    std::printf("%s chosen=%d %s\n", name, static_cast<int>(chosen),
                chosen < 0 ? "none" : LoadWith(anchorBlock, name, chosen).c_str());
    // Each format labelled by its first list pattern without "*.".
    for (USHORT f = 0; f < PictureFormatCount(); ++f) {
      const PictureFormat& format = PictureFormatAt(f);
      std::printf("%s %s %s\n", name, format.patterns[0] + 2, LoadWith(anchorBlock, name, format.kind).c_str());
    }
  }
  return 0;
}
