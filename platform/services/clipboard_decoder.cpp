/*
 * Keeps the one decoder the program has set, with its list of types, and hands picture bytes on to
 * it; without a decoder the list is empty and decoding gives 0.
 */
#include "services/clipboard_decoder.h"

#include <climits>
#include <string>

#include "platform/clipboard_decoder.h"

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

HBITMAP DecodePicture(HAB hab, const char* mimeType, const BYTE* bytes, size_t size) {
  if (!state.decoder || size == 0 || size > ULONG_MAX) return 0;
  std::string type = mimeType;
  return state.decoder(hab, type.data(), bytes, static_cast<ULONG>(size));
}

}  // namespace clip

void PmSetClipboardDecoder(PFNCLIPDECODE decoder, const char* const* mimeTypes) {
  clip::state.decoder = decoder;
  // Only the pointer is kept, so the caller's list must outlive its use here.
  clip::state.types = decoder && mimeTypes ? mimeTypes : clip::kNone;
}
