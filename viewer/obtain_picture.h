// Obtaining the current picture lazily, inside a paint.
#pragma once

#include "platform/types.h"

// Loads the built-in portrait and error pictures when not yet held, with
// the paint's presentation space.
void LoadBuiltInPictures(HPS space);
// Fills picture from name when it is none: the start picture for an empty
// name, a copy of the clipboard's bitmap for "=...", else the file (a
// fitted JPEG picture decoded smaller: scaledPicture). Sets the frame text
// to the version label or to name.
void ObtainPicture(HPS space);
// The shown bound a picture file is read for (SetJpegShownBound): the
// largest picture area, or 0 x 0 (its own size) in the own-size view and the
// clipboard-only mode.
POINTL PictureFileBound();
// The file name names read at its own size into a new bitmap, or 0.
HBITMAP LoadWholePictureFile();
