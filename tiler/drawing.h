// Small drawing pieces the painters share: raised and sunken frames, the
// engraved label, the system pointers.
#pragma once

#include "platform/types.h"

void DrawRaisedFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top);
void DrawSunkenFrame(HPS hps, LONG left, LONG bottom, LONG right, LONG top);
// The program's name, light with a dark copy one pel up and left.
void DrawEngravedLabel(HPS hps, LONG x, LONG y);
// SPTR_WAIT or SPTR_ARROW on the desktop.
void ShowSystemPointer(SHORT pointer);
