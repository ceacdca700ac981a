// Memory that the program and the X server both map (MIT-SHM), from which
// the server takes the pixels of a put without their passing through the
// connection. Where the server takes a memory file (MIT-SHM 1.2, a local
// connection) the segment is one, passed over the connection: the server
// then maps the pages the program has written many at a time (the kernel's
// fault-around), where a System V segment costs it one fault for each 4 KB
// page, which is most of the first put of a large frame. Elsewhere it is a
// System V segment, as every MIT-SHM server takes.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

namespace drv {

// How the server takes segments.
enum class SegmentKind { Plain, SystemV, MemoryFile };

// What the display's server offers: Plain without MIT-SHM.
SegmentKind OfferedSegments(Display* display);

struct SharedSegment {
  XShmSegmentInfo info{};  // for XShmCreateImage and XShmPutImage; shmaddr null when none
  size_t bytes = 0;
  SegmentKind kind = SegmentKind::Plain;
};

// A segment of bytes attached on the server, of the kind given or, where
// the server refuses a memory file, a System V one; false when the server
// takes neither (a server on another machine).
bool AttachSegment(Display* display, SegmentKind kind, size_t bytes, SharedSegment* segment);
// Detaches the segment from the server and unmaps it here (the server's
// puts from it must be done).
void DetachSegment(Display* display, SharedSegment* segment);

}  // namespace drv
