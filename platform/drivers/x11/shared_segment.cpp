#include "drivers/x11/shared_segment.h"

#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>

#include "drivers/x11/x_errors.h"

namespace drv {
namespace {

// Descriptors pass only over a local (Unix) socket; sending one over any
// other would end the connection.
bool LocalConnection(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

bool AttachMemoryFile(Display* display, size_t bytes, SharedSegment* segment) {
  const int file = memfd_create("frame image", MFD_CLOEXEC);
  if (file < 0) return false;
  void* pixels = ftruncate(file, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                     : MAP_FAILED;
  if (pixels == MAP_FAILED) {
    close(file);
    return false;
  }
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_shm_seg_t id = xcb_generate_id(connection);
  // The connection closes the descriptor once it is sent; the mapping stays.
  xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, id, file, 0));
  if (error != nullptr) {
    std::free(error);
    munmap(pixels, bytes);
    return false;
  }
  segment->info.shmseg = id;
  segment->info.shmid = -1;
  segment->info.shmaddr = static_cast<char*>(pixels);
  segment->info.readOnly = False;
  return true;
}

bool AttachSystemV(Display* display, size_t bytes, SharedSegment* segment) {
  XShmSegmentInfo& info = segment->info;
  info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (info.shmid < 0) return false;
  info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  info.readOnly = False;
  const unsigned long errorsBefore = XErrorCount();
  const bool attached = info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &info) &&
                        (XSync(display, False), XErrorCount() == errorsBefore);
  shmctl(info.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  if (!attached && info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
  if (!attached) info = XShmSegmentInfo{};
  return attached;
}

}  // namespace

SegmentKind OfferedSegments(Display* display) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (XShmQueryVersion(display, &major, &minor, &pixmaps) != True) return SegmentKind::Plain;
  const bool files = (major > 1 || (major == 1 && minor >= 2)) && LocalConnection(display);
  return files ? SegmentKind::MemoryFile : SegmentKind::SystemV;
}

bool AttachSegment(Display* display, SegmentKind kind, size_t bytes, SharedSegment* segment) {
  *segment = SharedSegment{};
  bytes = std::max<size_t>(bytes, 4);
  if (kind == SegmentKind::MemoryFile && AttachMemoryFile(display, bytes, segment)) {
    segment->kind = SegmentKind::MemoryFile;
  } else if (kind != SegmentKind::Plain && AttachSystemV(display, bytes, segment)) {
    segment->kind = SegmentKind::SystemV;
  } else {
    return false;
  }
  segment->bytes = bytes;
  return true;
}

void DetachSegment(Display* display, SharedSegment* segment) {
  if (segment->info.shmaddr == nullptr) return;
  XShmDetach(display, &segment->info);
  if (segment->kind == SegmentKind::MemoryFile) munmap(segment->info.shmaddr, segment->bytes);
  else shmdt(segment->info.shmaddr);
  *segment = SharedSegment{};
}

}  // namespace drv
