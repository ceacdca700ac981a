// The drawing calls the tiler's painters make, counted through the painters'
// call record (Drawing) while the tests run; the calls the layer makes
// inside them are not counted.
#pragma once

namespace tilertest {

struct CallLog {
  int drawBitmap = 0;  // WinDrawBitmap
  int bitBlt = 0;      // GpiBitBlt
};

extern CallLog Calls;
// Zeroes the counts and empties the layer's message box log.
void ClearCalls();
// Puts the counting calls into the painters' call record.
void CountDrawCalls();

}  // namespace tilertest
