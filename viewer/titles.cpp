/*
 * Sets the frame's and buttons' texts through the host's window text call. Picture titles go
 * through TitlePicture, which stores them in pictureTitle first; the directory title skips that
 * store, so TitleAgainWithPicture can bring the picture's title back.
 */
#include "titles.h"

#include <cstring>

#include "viewer_state.h"

namespace {

void KeepPictureTitle(const CHAR* text) {
  // strncpy adds no terminator when text fills the 4095 bytes, so the last byte is set by hand.
  std::strncpy(ViewerState.pictureTitle, text, sizeof ViewerState.pictureTitle - 1);
  ViewerState.pictureTitle[sizeof ViewerState.pictureTitle - 1] = '\0';
}

// The last name of a path in either form.
const CHAR* LastName(const CHAR* path) {
  // "C:\pics\a.bmp" gives "a.bmp"; a path without a separator comes back whole.
  const CHAR* last = path;
  for (const CHAR* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') last = p + 1;
  return last;
}

}  // namespace

void TitlePicture(PSZ text) {
  KeepPictureTitle(text);
  PlatformSetWindowHostText(ViewerState.frame, ViewerState.pictureTitle);
}

void TitleWithPictureName() {
  // A bare "=" leaves an empty path: the host is not asked and the title becomes empty.
  CHAR* path = ViewerState.name[0] == '=' ? ViewerState.name + 1 : ViewerState.name;
  CHAR hostNames[sizeof ViewerState.pictureTitle];
  const bool found = path[0] != '\0' && PlatformQueryHostNames(path, hostNames, sizeof hostNames) == NO_ERROR;
  TitlePicture(const_cast<PSZ>(found ? LastName(hostNames) : path));
}

void TitleAgainWithPicture() {
  PlatformSetWindowHostText(ViewerState.frame,
                            ViewerState.pictureTitle[0] != '\0' ? ViewerState.pictureTitle : ViewerState.title);
}

void TitleWithDirectory() {
  // The whole current directory ("."), since currentDir may be shortened to
  // "D:\...\" and its last names.
  CHAR hostNames[sizeof ViewerState.pictureTitle];
  const bool found = PlatformQueryHostNames(const_cast<PSZ>("."), hostNames, sizeof hostNames) == NO_ERROR;
  PlatformSetWindowHostText(ViewerState.frame, found ? hostNames : ViewerState.currentDir);
}

void SetButtonName(HWND button, PSZ name) { PlatformSetWindowHostText(button, name); }
