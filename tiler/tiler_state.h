// The tiler's process-wide state: the picture board, the mode and the frame.
#pragma once

#include "platform/gpi.h"
#include "platform/types.h"

enum TilerMode : USHORT {
  Gallery = 0,  // the 5 x 3 thumbnails
  Play = 1,     // the composition
};

// The number of slots on the board and the slot index meaning "none".
constexpr SHORT BoardSlots = 15;
constexpr SHORT NoSlot = -1;

// A slot's gallery thumbnail for one dither phase (the place on the screen
// modulo StretchDitherSide across and up), made once: the picture shrunk
// into its own bitmap at the place (phase x, phase y) of that bitmap.
struct Thumbnail {
  HBITMAP bitmap = 0;  // 0 when none is made
  LONG width = 0;
  LONG height = 0;
};
constexpr int ThumbnailPhases = StretchDitherSide * StretchDitherSide;

struct ImageSlot {
  HBITMAP bitmap = 0;  // the tiler's own copy; 0 when the slot is empty
  RECTL place = {0, 0, 0, 0};  // where the picture stands in Play; unset while xRight is 0
  Thumbnail thumbnails[ThumbnailPhases];  // by phase y * side + x; kept until the picture leaves the slot
};

struct ImageBoard {
  ImageSlot slots[BoardSlots];
  USHORT stack[BoardSlots] = {};  // entries 0 to count - 1; entry 0 is the front
  USHORT count = 0;
  USHORT nextSlot = 0;
  SHORT selected = NoSlot;
  SHORT previous = NoSlot;  // the selection before the last gallery click
  SHORT tile = NoSlot;      // the picture repeated as the Play background
};

struct FrameMetrics {
  LONG borderX = 0;
  LONG borderY = 0;
  LONG titleHeight = 0;
  LONG fullWidth = 0;
  LONG fullHeight = 0;
};

// A frame position as WinQueryWindowPos gives it.
struct FramePosition {
  SHORT x = 0;
  SHORT y = 0;
};

// The save path: a path on the drives of at most 63 characters, or the
// absolute form of a host path, which may be as long as the host allows.
constexpr USHORT PictureFileSize = 4096;
constexpr USHORT SlotFileSize = 13;
constexpr USHORT TitleSize = 32;
// The string resource of the version label, "Tesmar 1.0": the frame's title.
constexpr USHORT VersionLabelString = 266;

struct TilerState {
  HAB anchorBlock = 0;
  HMQ messageQueue = 0;
  HWND frame = 0;
  HWND client = 0;
  ImageBoard board;
  TilerMode mode = Gallery;
  USHORT ctrlDown = 0;
  USHORT savePending = 0;  // the next Play paint saves the window
  USHORT frameOnly = 0;    // the next gallery paint redraws only the selection frames
  USHORT fullPaintDue = 0;  // a full paint was asked for and has not happened yet
  HBITMAP lastClipboard = 0;
  FrameMetrics metrics;
  FramePosition savedPos;  // where the frame stood when Play was entered
  CHAR pictureFile[PictureFileSize] = {};
  CHAR slotFile[SlotFileSize] = {};
  CHAR title[TitleSize] = {};
  TRACKINFO drag = {};
};

extern TilerState Tiler;

inline bool SlotHoldsPicture(SHORT s) {
  return s >= 0 && s < BoardSlots && Tiler.board.slots[s].bitmap != 0;
}
inline bool PlaceIsSet(const RECTL& place) { return place.xRight != 0; }
