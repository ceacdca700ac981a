// The loader's side of a picture read ahead (readers/read_ahead.h).
#pragma once

#include "readers/reader.h"

// Waits for a read started ahead, if any. When it read the file name names
// (the same file) with kind and decoded it as a read for this thread's shown
// bound would, its outcome and picture block (then the current huge block)
// go to *outcome and *image, LastJpegScaled says what that read would say,
// and the result is 1. Otherwise what it read is dropped and the result is
// 0; a null name only drops it. Either way the read is over: every reader's
// library-wide state is the caller's again.
USHORT TakePictureReadAhead(PSZ name, PictureKind kind, ReadOutcome* outcome, BYTE** image);
