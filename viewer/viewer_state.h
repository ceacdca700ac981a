// The viewer's one process-wide state record. Everything the window
// procedure does reads and writes this record; the window keeps no words.
#pragma once

#include "platform/platform.h"

struct ViewerStateRecord {
  // Filled by start-up and by window creation.
  CHAR programPath[68];     // command-line word 0, as far as it fits
  CHAR name[64];            // picture path, "" for none, "=..." for the clipboard
  USHORT clipboardOnly;     // 1: load one picture, put it on the clipboard, end
  CHAR dirEntry[64];        // the start directory, later the selected list entry
  TRACKINFO track;          // drag gestures; its rectangle also takes the start rectangle
  HAB anchorBlock;
  HMQ messageQueue;
  HWND frame;
  HWND client;
  CHAR title[32];           // the version label, string resource 266
  LONG sizeBorderX;
  LONG sizeBorderY;
  LONG titleBarHeight;
  LONG buttonRowHeight;     // titleBarHeight + 8, or 0 in clipboard-only mode
  LONG screenWidth;
  LONG screenHeight;
  QMSG message;

  // Used by the window procedure.
  HBITMAP picture;          // the current picture, or 0
  HBITMAP clipboardCopy;    // the bitmap last handed to or read from the clipboard
  HBITMAP portrait;         // bitmap resource 303
  HBITMAP errorMark;        // bitmap resource 304
  BITMAPINFOHEADER pictureInfo;
  HWND prevButton;
  HWND nextButton;
  HWND modeButton;
  HWND nameButton;
  CHAR currentDir[66];
  CHAR copyArguments[128];
  USHORT pictureCount;
  USHORT pictureIndex;
  USHORT dirCount;
  USHORT dirIndex;
  USHORT dirMode;           // 0: pictures, 1: directories and drives
  USHORT ctrlDown;
  USHORT refreshing;
  USHORT paintCount;
  USHORT savedPaintCount;
  USHORT paintsPerCycle;
  USHORT rate;              // refresh timer ticks per second

  // The running program's own absolute file, resolved at start-up before the
  // start directory is changed; copies of the viewer start exactly this file.
  // programPath keeps word 0 only as the copy's first argument.
  CHAR programFile[4096];

  // The view (keys of the viewer): ownSize 1 shows the picture at its own
  // size, the part from pel (viewX, viewY) at the picture area's lower left;
  // fullScreen 1 covers the whole screen with the client, savedPlace the
  // frame's place to go back to.
  USHORT ownSize;
  LONG viewX;
  LONG viewY;
  USHORT fullScreen;
  SWP savedPlace;

  // The frame's size (frame_size.h): givenSize 1 while the frame keeps a
  // size the user or the desktop gave it; placingFrame 1 during the viewer's
  // own placement, whose size placedSize keeps; frameMaximized the frame's
  // state at the last size, givenBeforeMaximized givenSize before it was
  // maximised (for the same picture).
  USHORT givenSize;
  USHORT placingFrame;
  SIZEL placedSize;
  USHORT frameMaximized;
  USHORT givenBeforeMaximized;

  // A fitted JPEG picture is first decoded smaller (SetJpegShownBound):
  // scaledPicture is then picture, whose own size is ownWidth x ownHeight,
  // until the picture is decoded whole (full_picture.h); else 0.
  HBITMAP scaledPicture;
  ULONG ownWidth;
  ULONG ownHeight;
  USHORT wholeFailed;       // 1: the whole picture could not be decoded; not tried again for it

  // A load that failed is not tried again until another name is chosen or
  // the name button is pressed: loadFailed 1 while failedName is name.
  USHORT loadFailed;
  CHAR failedName[sizeof name];  // copied from name

  // The picture on show: name as it was when the paint read it (empty for
  // the start picture), and the frame's title for it in the host's UTF-8
  // (the picture file's own long name, "ERROR", the version label).
  CHAR shownName[sizeof name];
  CHAR pictureTitle[4096];
};

extern ViewerStateRecord ViewerState;

// Sets the record to its start values: all zero, rate 10.
void ResetViewerState();
