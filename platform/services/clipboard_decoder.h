// The decoder the program gave the layer for picture bytes from other
// programs (platform/clipboard_decoder.h). Internal to the layer.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace clip {

// The MIME types the decoder reads, most wanted first; empty (a list holding
// only the null pointer) without a decoder.
const char* const* DecodableTypes();

// A bitmap of the bytes, or 0 when they hold no picture or nothing decodes.
HBITMAP DecodePicture(HAB hab, const char* mimeType, const BYTE* bytes, size_t size);

}  // namespace clip
