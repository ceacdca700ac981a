// The names the host gives the files the programs know by their listed
// (8.3) names: what a title shows of a picture or a directory.
#pragma once

#include "platform/types.h"

// path in the drives' form (or a host path), written with every name as
// the host spells it (its own long name in the host's UTF-8, never the
// alias): "H:\Pictures\Sonnenuntergang über dem Meer.jpg" for
// "H:\PICTURES\SONNEN~1.JPG". A last name that names nothing stays as given.
// NO_ERROR, a resolution's error code, or ERROR_BUFFER_OVERFLOW.
USHORT PlatformQueryHostNames(PSZ path, CHAR* out, USHORT size);
