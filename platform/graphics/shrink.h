// Shrinking a rectangle of pels with colour matching: every target pel takes
// the mean colour of the source pels it covers, mapped onto the target's
// colours. On the device table the mean is spread between the table's own
// neighbouring levels by a 4 x 4 ordered dither, so that flat colours, fine
// patterns and greys keep their colour and brightness when made smaller.
#pragma once

#include "graphics/surface.h"

namespace gfx {

// Copies srcRect of src onto dstRect of dst (at least one of the two axes
// smaller than the source's), writing only pels inside area (dstRect within
// the clip and dst) and reading only pels inside src. An axis that does not
// shrink takes the source pel under each target pel's centre, as an ordinary
// stretch does. sourceColours interprets indexed source pels. src may be dst.
// Returns the rectangle of dst written.
RECTL ShrinkBlit(Surface* dst, const RECTL& dstRect, const RECTL& area, const Surface& src,
                 const RECTL& srcRect, const RGB* sourceColours);

}  // namespace gfx
