// The drawing calls the tiler's painters make, counted through the painters'
// call record (Drawing) while the tests run, with the pointer shown at each
// picture drawn; the calls the layer makes inside them are not counted.
#pragma once

#include <set>

#include "platform/types.h"

namespace tilertest {

struct CallLog {
  int drawBitmap = 0;  // WinDrawBitmap
  int bitBlt = 0;      // GpiBitBlt
  std::set<HPOINTER> drawPointers;  // the pointers shown while pictures were drawn
};

extern CallLog Calls;
// Zeroes the counts and empties the layer's message box log.
void ClearCalls();
// Puts the counting calls into the painters' call record.
void CountDrawCalls();

}  // namespace tilertest
