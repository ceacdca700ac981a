// Memory that the program and the X server both map (MIT-SHM), from which
// the server takes the pixels of a put without their passing through the
// connection: one range of rows here. Where the server takes memory files
// (MIT-SHM 1.2, a local connection) the range is made of a few memory
// files of whole rows each, passed over the connection, one segment each
// on the server: the server then maps the pages the program has written
// many at a time (the kernel's fault-around), where a System V segment
// costs it one fault for each 4 KB page, most of the first put of a large
// frame; and the program's threads that first touch the pages of different
// pieces do not wait for one another on one file's page table. Elsewhere it
// is one System V segment, as every MIT-SHM server takes.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <vector>

namespace drv {

// How the server takes segments.
enum class SegmentKind { Plain, SystemV, MemoryFile };

// What the display's server offers: Plain without MIT-SHM.
SegmentKind OfferedSegments(Display* display);

struct SharedRows {
  char* base = nullptr;  // the rows, one after the other; null when none
  size_t rowBytes = 0;
  int rows = 0;
  int rowsPerPiece = 0;  // each piece's rows, the last's maybe fewer
  SegmentKind kind = SegmentKind::Plain;
  std::vector<XShmSegmentInfo> pieces;  // the server's segment of each, in order
};

// Rows of rowBytes each, attached on the server, of the kind given or,
// where the server refuses memory files, in a System V segment; false when
// the server takes neither (a server on another machine).
bool AttachRows(Display* display, SegmentKind kind, size_t rowBytes, int rows, SharedRows* shared);
// Detaches the rows from the server and unmaps them here (the server's
// puts from them must be done).
void DetachRows(Display* display, SharedRows* shared);

}  // namespace drv
