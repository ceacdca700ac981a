// The screen as the rest of the layer sees it: one 8-bit surface with the
// device's 256-colour table, presentation spaces that draw on it, and the
// colour mapping every drawing call shares. Internal to the layer.
#pragma once

#include "platform/types.h"

namespace gfx {

// (Re)creates the screen, all black (device index 0).
bool InitScreen(LONG width, LONG height);
LONG ScreenWidth();
LONG ScreenHeight();
// Rows bottom-up, ScreenWidth() bytes each, no padding.
const BYTE* ScreenPels();

// Device index nearest to a colour.
BYTE NearestDeviceColour(BYTE red, BYTE green, BYTE blue);
// Device index of a colour of the default colour table (CLR_*).
BYTE LogicalColourToDevice(LONG colour);

// A presentation space drawing on the screen: its coordinates are relative
// to origin (screen coordinates of the window's lower-left corner) and every
// pel it draws is clipped to clip (screen coordinates, exclusive right/top).
HPS CreateScreenPS(POINTL origin, RECTL clip);
void SetScreenPSGeometry(HPS hps, POINTL origin, RECTL clip);
BOOL DestroyScreenPS(HPS hps);

// The one bitmap font GpiCharString draws with: the width of count
// characters in pels, the height of a character cell, and the height of the
// baseline above the bottom of the cell (text drawn at y has its cells
// from y - FontBaseline() to y - FontBaseline() + FontHeight()).
LONG TextWidth(const char* text, LONG count);
LONG FontHeight();
LONG FontBaseline();

// The part of the screen changed since the last call (empty when nothing
// changed); drivers present it.
RECTL TakeDirtyRect();

}  // namespace gfx
