/*
 * Makes a frame's X window with the properties a window manager reads, and updates its hints and
 * title later. CreateTopLevelWindow takes the place from the TopLevelWindow, so x, y, width and
 * height must be set before the call; it fills in window and overrideRedirect and leaves the
 * mapping to the caller. SetPlaceHints and SetSizeLimitHints share the WM_NORMAL_HINTS property:
 * each reads it and writes it back, so that the place and the size limits do not erase one
 * another.
 */
#include "drivers/x11/xdnd_target.h"
#include "drivers/x11/top_level_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cerrno>  // program_invocation_name, program_invocation_short_name
#include <fstream>
#include <vector>

#include "drivers/x11/frame_icon.h"

namespace drv {
namespace {

// The process's own command line, as /proc has it (arguments NUL-separated).
std::string CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fallback ends in a NUL as well, since WM_COMMAND holds its arguments NUL-terminated.
  return text.empty() ? std::string(program_invocation_name) + '\0' : text;
}

// The UTF-8 text in Latin-1, as STRING holds it (no control characters but
// tab and newline); false when a character is not one, or the text is not
// UTF-8.
bool Latin1Of(const std::string& utf8, std::string* latin1) {
  latin1->clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      const unsigned next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
      // Only the lead bytes C2 and C3 give characters up to FF. A sequence cut off at the end of
      // the text has next as 0, which is no continuation byte, and is refused here.
      if ((c != 0xC2 && c != 0xC3) || (next & 0xC0) != 0x80) return false;
      // For C3 A9 (é): 3 shifted left by 6 is C0, and with the low six bits 29 it gives E9.
      c = (c & 0x1F) << 6 | (next & 0x3F);
      ++i;
    }
    if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0)) return false;
    latin1->push_back(static_cast<char>(c));
  }
  return true;
}

// Xlib takes items of format 32 as an array of C long, even where a long has 64 bits; a vector of
// 32-bit integers would be misread.
void SetCardinals(Display* display, Window window, Atom property, const std::vector<unsigned long>& values) {
  XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void SetAtoms(Display* display, Window window, Atom property, const std::vector<Atom>& values) {
  XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

}  // namespace

void CreateTopLevelWindow(Display* display, Visual* visual, int depth, long eventMask, const Atoms& atoms,
                          const FrameInfo& info, Window owner, TopLevelWindow* frame) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // No background until the frame's pixels are first put (the driver's
  // FrameShown): the map then paints nothing under them.
  attributes.background_pixmap = None;
  // Without a border pixel the border is copied from the parent, which the server refuses with
  // BadMatch when the window's depth differs from the root's.
  attributes.border_pixel = 0;
  attributes.event_mask = eventMask;
  // On a resize the server keeps the old pixels at the top left; by default it would discard them.
  attributes.bit_gravity = NorthWestGravity;
  attributes.colormap = DefaultColormap(display, screen);
  // A pop-up menu is the program's alone, as menus are: no manager moves it.
  attributes.override_redirect = info.popupMenu ? True : False;
  frame->overrideRedirect = info.popupMenu;
  // Sides of 0 are raised to 1, as X refuses an empty window with BadValue.
  frame->window = XCreateWindow(display, RootWindow(display, screen), frame->x, frame->y,
                                static_cast<unsigned>(std::max(frame->width, 1)),
                                static_cast<unsigned>(std::max(frame->height, 1)), 0, depth, InputOutput, visual,
                                CWBackPixmap | CWBorderPixel | CWEventMask | CWBitGravity | CWColormap |
                                    CWOverrideRedirect,
                                &attributes);
  Window window = frame->window;

  SetPlaceHints(display, window, frame->x, frame->y, frame->width, frame->height);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(display, window, hints);
  XFree(hints);

  std::string name = program_invocation_short_name;
  std::string className = name;
  // The instance name stays as it is and the class gets a capital: "editor" gives the class
  // "Editor".
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  XClassHint classHint{name.data(), className.data()};
  XSetClassHint(display, window, &classHint);
  const std::string command = CommandLine();
  XChangeProperty(display, window, XA_WM_COMMAND, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(command.data()), static_cast<int>(command.size()));
  char host[256] = {};
  // The last byte of the zeroed buffer is held back, so a name cut short still ends in a NUL for
  // strlen.
  if (gethostname(host, sizeof host - 1) == 0) {
    XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
    XSetWMClientMachine(display, window, &machine);
  }
  // A process number means something only on its own host, so managers read it together with the
  // WM_CLIENT_MACHINE set above.
  SetCardinals(display, window, atoms.netWmPid, {static_cast<unsigned long>(getpid())});
  const std::vector<unsigned long> icon = ProgramIcon();
  if (!icon.empty()) SetCardinals(display, window, atoms.netWmIcon, icon);

  // The frame draws its own title bar and border: none of the manager's.
  const unsigned long motif[5] = {2 /* decorations given */, 0, 0 /* no decorations */, 0, 0};
  XChangeProperty(display, window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);

  // Listing a protocol is a promise: the code that reads this window's events has to answer the
  // pings, or the manager may take the program for hung.
  Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
  XSetWMProtocols(display, window, protocols, 2);
  if (!info.messageBox && !info.popupMenu) AcceptDrops(display, atoms, window);
  if (info.messageBox) {
    SetAtoms(display, window, atoms.netWmWindowType, {atoms.netWmWindowTypeDialog});
    // Written directly because the window is not mapped yet; once it is, a change of state has to
    // be asked of the manager by a client message.
    SetAtoms(display, window, atoms.netWmState, {atoms.netWmStateModal});
  } else {
    SetAtoms(display, window, atoms.netWmWindowType, {atoms.netWmWindowTypeNormal});
  }
  if (owner != 0) XSetTransientForHint(display, window, owner);
}

// The program places its frames itself: the manager keeps the place.
void SetPlaceHints(Display* display, Window window, int x, int y, int width, int height) {
  XSizeHints* size = XAllocSizeHints();
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, size, &supplied)) size->flags = 0;
  // Only the size limits survive from the old hints. USPosition marks the place as the user's
  // choice, which managers tend to respect where they would otherwise place the window themselves.
  size->flags = (size->flags & (PMinSize | PMaxSize)) | USPosition | USSize | PWinGravity;
  size->x = x;
  size->y = y;
  size->width = width;
  size->height = height;
  // With static gravity the place means the window's own corner, not that of a frame the manager
  // puts round it.
  size->win_gravity = StaticGravity;
  XSetWMNormalHints(display, window, size);
  XFree(size);
}

void SetSizeLimitHints(Display* display, Window window, int minWidth, int minHeight, int maxWidth, int maxHeight) {
  XSizeHints* size = XAllocSizeHints();
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, size, &supplied)) size->flags = 0;
  size->flags |= PMinSize;
  size->min_width = minWidth;
  size->min_height = minHeight;
  // PMaxSize covers both sides at once, so a side without a limit gets 32767: a largest size of
  // 800 by 0 becomes 800 by 32767. With both at 0 the flag is taken away, which also lifts an
  // earlier limit.
  const bool limited = maxWidth > 0 || maxHeight > 0;
  size->flags = limited ? size->flags | PMaxSize : size->flags & ~PMaxSize;
  size->max_width = maxWidth > 0 ? maxWidth : 0x7FFF;
  size->max_height = maxHeight > 0 ? maxHeight : 0x7FFF;
  XSetWMNormalHints(display, window, size);
  XFree(size);
}

void SetFrameTitle(Display* display, const Atoms& atoms, Window window, const std::string& utf8) {
  XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  // WM_NAME as STRING (Latin-1) where the title fits it, else COMPOUND_TEXT
  // (whose conversion reads Xlib's locale files, a few tenths of a
  // millisecond at the first title).
  std::string latin1;
  if (Latin1Of(utf8, &latin1)) {
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    return;
  }
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty name{};
  // A positive result counts the characters that could not be converted and still comes with a
  // text; only negative ones are failures. After a failure WM_NAME stays as it was, while
  // _NET_WM_NAME already has the new title.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= Success) {
    XSetWMName(display, window, &name);
    XFree(name.value);
  }
}

}  // namespace drv
