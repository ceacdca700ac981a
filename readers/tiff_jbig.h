// The checks a JBIG-coded TIFF (compression 34661) must pass before
// libtiff hands its strips to the JBIG decoder. Internal to the readers.
#pragma once

#include <cstdint>

#include <tiffio.h>

#include "platform/types.h"

// 1 when the file is not JBIG-coded, or when the bi-level image header at
// the start of every strip describes what the TIFF says the strip holds:
// one plane in one resolution layer, the picture's width, and at most the
// strip's rows. The JBIG decoder sizes its buffers by that header and ends
// the program when it cannot have them, so a header that claims more is
// refused here.
USHORT JbigStripsMatchPicture(TIFF* tiff, uint32_t width, uint32_t height);
