// Reading a window's property: the one reader the X11 display and its tests
// use. A property that is missing, of another type or of another format
// reads as empty.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace drv {

// A 32-bit property (CARDINAL, ATOM, WINDOW, ...) as its values; type may be
// AnyPropertyType.
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type);

// An 8-bit property (STRING, UTF8_STRING, ...) as its bytes.
std::string ReadBytes(Display* display, Window window, Atom property, Atom type);

}  // namespace drv
