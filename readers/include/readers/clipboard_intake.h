// The decoder of picture bytes that other programs put on the desktop's
// clipboard, for the programs that take pictures from it.
#pragma once

// Gives the layer the decoder: the bytes are read by the picture loader, as
// a file of their type would be, so that a picture from the clipboard looks
// exactly as the same picture opened from a file.
void InstallClipboardDecoder();
