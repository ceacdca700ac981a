// The client window of class "DUDU" and what its messages do.
#pragma once

#include "platform/types.h"

MRESULT TilerWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Invalidates the whole client area for a full paint.
void Repaint();
// Invalidates the client area for a paint of the two selection frames only,
// unless a full paint is already due.
void RepaintSelection();
// Tells the user that fileName could not be written, and why where the
// saver says (SaveProblem).
void ReportFailedSave(PSZ fileName);
