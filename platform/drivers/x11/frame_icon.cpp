/*
 * Decodes the icon resource and flattens it into longs, the element type Xlib takes for 32-bit
 * property data even where a long has 64 bits.
 */
#include "drivers/x11/frame_icon.h"

#include "platform/icon_image.h"
#include "services/resources.h"

namespace drv {

std::vector<unsigned long> ProgramIcon() {
  constexpr unsigned short kIconResource = 256;
  const res::Resource* r = res::Find(res::Pointer, kIconResource);
  IconImage icon;
  if (r == nullptr || !ReadIconImage(r->data, r->size, &icon)) return {};
  std::vector<unsigned long> values{icon.width, icon.height};
  values.insert(values.end(), icon.argb.begin(), icon.argb.end());
  return values;
}

}  // namespace drv
