// Reading a picture file ahead: the file read into its picture block on a
// worker thread while the window's thread goes on (the window system's
// start, or its messages meanwhile), so that the next load of it takes that
// block instead of reading the file then. Only the reader's read runs on
// the worker; the load maps the picture, makes the bitmap and turns it
// upright on its own thread as always, and its result is the same bitmap it
// would have made reading the file itself.
#pragma once

#include "platform/types.h"

// Opens name (a picture file, its kind chosen as ChoosePictureKind does) and
// starts reading it on a worker thread. Nothing is started for a name of no
// kind the viewer reads, of a format that reads straight into the bitmap,
// or that cannot be opened now: its load reads it as always (with the
// messages it gives). A read started before is dropped.
void StartPictureReadAhead(PSZ name);
// The worker thread's name while it runs.
constexpr const char* ReadAheadThreadName = "picture read";

// The shown bound (SetJpegShownBound's) the read is for, once it is known.
// Until then a JPEG picture that no picture area of at least 640 x 480
// would shrink by 2 is read at its own size, and a larger one waits for the
// bound; a load whose bound decodes the picture otherwise reads the file
// itself. The first bound given counts.
void SetPictureReadAheadBound(ULONG width, ULONG height);

// Whether no read started ahead is running any more: none was started, or
// its worker is done, so that the load that takes it does not wait.
USHORT PictureReadAheadDone();

// Ends a read started ahead and drops what it read: one waiting for its
// bound, and a JPEG read in progress, are abandoned at once, others waited
// for; nothing when none was started. Loads do the same for a read that is
// not of their file.
void DropPictureReadAhead();
