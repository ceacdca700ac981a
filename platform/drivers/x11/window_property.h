// Reading a window's property: the one reader the X11 display and its tests
// use. A property that is missing, of another type or of another format
// reads as empty. A 32-bit property may be asked for first and taken later,
// so that several of them (and other requests) wait for the server once.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace drv {

// A 32-bit property (CARDINAL, ATOM, WINDOW, ...) as its values; type may be
// AnyPropertyType.
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type);

// ReadLongs in two halves: the request, sent at once, and its values. Every
// asked property is taken, once.
xcb_get_property_cookie_t AskLongs(Display* display, Window window, Atom property, Atom type);
std::vector<unsigned long> TakeLongs(Display* display, xcb_get_property_cookie_t asked);

// An 8-bit property (STRING, UTF8_STRING, ...) as its bytes.
std::string ReadBytes(Display* display, Window window, Atom property, Atom type);

}  // namespace drv
