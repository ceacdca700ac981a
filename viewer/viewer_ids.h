// Resource, control and timer ids of the viewer.
#pragma once

enum ViewerResourceId : unsigned short {
  IconResource = 256,          // the frame icon
  VersionLabelString = 266,    // the version label, the default frame text
  StartPictureBitmap = 301,    // 64 x 64, 256 colours
  PortraitBitmap = 303,        // 64 x 64, 16 greys
  ErrorPictureBitmap = 304,    // 32 x 32, 16 colours
};

enum ViewerCommandId : unsigned short {
  NameButtonId = 258,
  ModeButtonId = 259,
  NextButtonId = 262,
  PrevButtonId = 263,
  PauseCommandId = 264,        // no control: pauses a refresh cycle
};

enum : unsigned short { RefreshTimerId = 257, FullPictureTimerId = 258 };

// Frame creation flags of the viewer's frame: title bar, system menu, sizing
// border, minimise and maximise buttons, shell position, task list, icon,
// and bit 0x80000.
enum : unsigned long { ViewerFrameFlags = 0x84C3B };

#define ViewerClassName "DUDU"
#define PortraitName "Quilvo's(Father)"
