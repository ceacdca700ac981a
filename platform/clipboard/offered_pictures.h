// The pictures other programs offer: the decoder the program gave the layer
// for their bytes (platform/clipboard_decoder.h), and the layer's own form.
// Internal to the layer.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace clip {

// The MIME types the decoder reads, in its order; empty (a list holding only
// the null pointer) without a decoder.
const char* const* DecodableTypes();

// The layer's own form of a bitmap between its programs: the OS/2 1.x BMP
// file of the directory store, the bitmap's depth and colours kept exactly.
inline constexpr const char* kLayerBitmapType = "application/x-pm-bitmap";

// A bitmap of bytes another program offered as the MIME type (the layer's
// own form, or a type the decoder reads), or 0 when they hold no picture.
HBITMAP DecodeOffered(HAB hab, const char* mimeType, std::vector<BYTE>& bytes);

}  // namespace clip
