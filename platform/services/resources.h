// Resources compiled into a program: bitmaps, pointers (icons) and strings,
// each found by type and id. Internal to the layer.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace res {

enum Type : USHORT {
  Pointer = 1,  // an icon: a BMP file image
  Bitmap = 2,   // a BMP file image
  String = 5,   // text; data ends with a zero byte, counted in size
};

struct Resource {
  USHORT type;
  USHORT id;
  const BYTE* data;
  ULONG size;
};

// Called by the table the resource compiler generates for a program.
void RegisterResources(const Resource* table, size_t count);
// nullptr when the program has no such resource.
const Resource* Find(USHORT type, USHORT id);

}  // namespace res
