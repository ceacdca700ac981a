/*
 * Turns picture bytes from other programs into bitmaps: the layer's own BMP form is parsed here,
 * and any other type goes to the decoder last registered through PmSetClipboardDecoder.
 */
#include "clipboard/offered_pictures.h"

#include <climits>
#include <cstring>
#include <string>

#include "platform/clipboard_decoder.h"
#include "graphics/bitmap_io.h"
#include "platform/bmp_file.h"

namespace clip {
namespace {

const char* const kNone[] = {nullptr};

struct DecoderState {
  PFNCLIPDECODE decoder = nullptr;
  const char* const* types = kNone;
};
DecoderState state;

}  // namespace

const char* const* DecodableTypes() { return state.types; }

HBITMAP DecodeOffered(HAB hab, const char* mimeType, std::vector<BYTE>& bytes) {
  if (std::strcmp(mimeType, kLayerBitmapType) == 0) {
    BmpPicture picture;
    if (!ParseBmpImage(bytes.data(), bytes.size(), &picture)) return 0;
    return bmpio::CreateBitmap(hab, picture, bytes);
  }
  const size_t size = bytes.size();
  if (!state.decoder || size == 0 || size > ULONG_MAX) return 0;
  // The copy gives the decoder a writable string, which the const argument is not.
  std::string type = mimeType;
  return state.decoder(hab, type.data(), bytes.data(), static_cast<ULONG>(size));
}

}  // namespace clip

void PmSetClipboardDecoder(PFNCLIPDECODE decoder, const char* const* mimeTypes) {
  clip::state.decoder = decoder;
  // Only the pointer is kept, so the caller's list must outlive its registration. Readers can walk
  // it without a null check.
  clip::state.types = decoder && mimeTypes ? mimeTypes : clip::kNone;
}
