// A fitted JPEG picture's first paint comes from a decode at about the size
// shown; the picture at its own size, the one a copy, the own-size view or
// a larger refit needs, is decoded when one of them asks for it, and else
// once the viewer is idle after that paint, on a worker thread beside the
// window's.
#pragma once

// Starts the timer that decodes the whole picture once the screen has been
// brought up to date, after a paint that drew a smaller decode.
void StartFullPictureTimer();
// FullPictureTimerId's tick: the first starts reading the whole picture on a
// worker; the one that finds the read done stops the timer and makes the
// picture whole.
void FullPictureTick();
// Makes picture the whole picture when it is a smaller decode: the file is
// read again at its own size, and the smaller bitmap released. A read that
// fails leaves the smaller one (wholeFailed, not read again for it).
void TakeFullPicture();
