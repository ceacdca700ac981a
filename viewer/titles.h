// The frame's title. The Parts' texts (name, currentDir, title) stay the
// short names the lists and the command line use; the title shows the
// names the host gives the picture and the directory (long, UTF-8), kept in
// pictureTitle beside name while a picture is on show.
#pragma once

#include "platform/platform.h"

// The frame titled with what is on show: the start picture's version
// label, "ERROR", the portrait's name (as given); pictureTitle keeps it.
void TitlePicture(PSZ text);

// The frame titled with the host's name of the picture name names (its own
// long name, without the clipboard form's "="), kept in pictureTitle.
void TitleWithPictureName();

// The frame titled again with pictureTitle (the version label before any).
void TitleAgainWithPicture();

// The frame titled with the current directory, every name as the host
// spells it.
void TitleWithDirectory();

// The text of a button (the name button's picture name) in the host's
// characters, so a long name given on the command line shows rightly.
void SetButtonName(HWND button, PSZ name);
