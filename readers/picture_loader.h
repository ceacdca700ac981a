// Library-wide state of the picture loader.
#pragma once

#include "readers/reader.h"

// The kind the next load reads with.
extern PictureKind CurrentPictureKind;
