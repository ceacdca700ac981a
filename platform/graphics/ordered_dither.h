// An ordered dither onto the device table: a colour becomes, at each pel,
// one of the table's neighbouring levels around it, chosen by a 4 x 4
// threshold matrix, so that the mean over a few pels is the colour itself.
#pragma once

#include <cstddef>

#include "platform/gpi.h"
#include "platform/types.h"

namespace gfx {

// The device table indices of count colours at pels (x, y), (x + 1, y) ...
// of the target.
void DitherRowToDevice(const RGB* colours, size_t count, LONG x, LONG y, BYTE* out);

}  // namespace gfx
