// The viewer's keys, one row a binding: read by the key handler (keys.cpp)
// and by the tool that writes the manual page's list of keys.
#pragma once

#include "platform/types.h"

enum class ViewerCommand : USHORT {
  NextPicture,
  PreviousPicture,
  FirstPicture,
  LastPicture,
  NameButton,
  NextEntry,
  PreviousEntry,
  Pan,
  OwnSize,
  FullScreen,
  Copy,
  Close,
};

// Where a binding works.
enum class KeyPlace : USHORT {
  PictureList,    // the buttons step through the pictures
  DirectoryList,  // the buttons step through directories and drives
  OwnSize,        // in either list, with the picture at its own size
  Anywhere,
};

struct ViewerKeyBinding {
  KeyPlace place;
  // KC_SHIFT or KC_CTRL that must be held. A virtual key matches whatever
  // else is held; a character without KC_CTRL matches only with neither Ctrl
  // nor Alt held.
  USHORT modifiers;
  USHORT virtualKeys[4];   // VK_* codes, 0 past the last
  const char* characters;  // the characters typed, or nullptr
  ViewerCommand command;
  const char* manualKeys;  // the keys as the manual page names them (roff)
  const char* manualText;  // what they do, for the manual page
};

// The first row that matches a key wins.
extern const ViewerKeyBinding ViewerKeyBindings[];
extern const USHORT ViewerKeyBindingCount;
