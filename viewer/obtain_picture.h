// Obtaining the current picture lazily, inside a paint.
#pragma once

// Loads the built-in portrait and error pictures when not yet held.
void LoadBuiltInPictures();
// Fills picture from name when it is none: the start picture for an empty
// name, a copy of the clipboard's bitmap for "=...", else the file. Sets the
// frame text to the version label or to name.
void ObtainPicture();
