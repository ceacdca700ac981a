// A push-button command as the user gives it, by button or by key.
#pragma once

#include "platform/types.h"

// Carries out the command (browsing); the name button in the picture list
// also lets a picture whose load failed be read again.
void ButtonCommand(USHORT id);
