// The Orientation tag of an EXIF block, read by libexif.
#include "exif_orientation.h"

#include <cstdlib>
#include <cstring>

#include <libexif/exif-data.h>

namespace {

constexpr BYTE ExifPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr USHORT Upright = 1;

USHORT OrientationOf(ExifData* data) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2 ||
      entry->data == nullptr)
    return Upright;
  const ExifShort value = exif_get_short(entry->data, exif_data_get_byte_order(data));
  return value >= 1 && value <= 8 ? value : Upright;
}

}  // namespace

USHORT ExifOrientation(const BYTE* block, size_t size) {
  // libexif takes a block with the prefix; one without gets it in a copy.
  const bool prefixed = size >= sizeof ExifPrefix && std::memcmp(block, ExifPrefix, sizeof ExifPrefix) == 0;
  BYTE* copy = nullptr;
  if (!prefixed) {
    copy = static_cast<BYTE*>(std::malloc(size + sizeof ExifPrefix));
    if (copy == nullptr) return Upright;
    std::memcpy(copy, ExifPrefix, sizeof ExifPrefix);
    std::memcpy(copy + sizeof ExifPrefix, block, size);
  }
  USHORT orientation = Upright;
  ExifData* data = exif_data_new();
  if (data != nullptr) {
    // Read as stored: no tags added, none corrected.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, prefixed ? block : copy,
                        static_cast<unsigned int>(prefixed ? size : size + sizeof ExifPrefix));
    orientation = OrientationOf(data);
    exif_data_unref(data);
  }
  std::free(copy);
  return orientation;
}
