/*
 * Builds and takes down one unbroken range of pixel rows that the X server maps too.
 * OfferedSegments tells which kind to ask for; AttachRows tries memory files first when asked to,
 * then falls back to System V. Both ways fill the same SharedRows, so a user of base and pieces
 * need not know which one succeeded. The kind recorded on success decides how DetachRows gives the
 * memory back.
 */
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
#include <numeric>

#include "drivers/x11/x_errors.h"

namespace drv {
namespace {

// Descriptors pass only over a local (Unix) socket; sending one over any
// other would end the connection.
bool LocalConnection(Display* display) {
  // A failing getsockname counts as not local, which leaves System V as the kind offered.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

// Pieces of about an eighth of the rows each, and at least a megabyte, a
// whole number of pages (each is mapped at its place in the range).
constexpr int kMostPieces = 8;
constexpr size_t kLeastPieceBytes = size_t{1} << 20;

// With rows of 7680 bytes and 4096-byte pages, whole pages come every 8 rows. For 1080 rows an
// eighth is 135 and a megabyte takes 137, rounded up to 144: seven pieces of 144 rows and a last
// one of 72. rowBytes must not be 0, as it divides.
int RowsPerPiece(size_t rowBytes, int rows) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t step = page / std::gcd(rowBytes, page);  // rows of whole pages
  size_t per = std::max((static_cast<size_t>(rows) + kMostPieces - 1) / kMostPieces,
                        (kLeastPieceBytes + rowBytes - 1) / rowBytes);
  per = (per + step - 1) / step * step;
  return static_cast<int>(std::min(per, static_cast<size_t>(rows)));
}

// Detaches the pieces the server has (attached[i]) and unmaps the range;
// the rows' sizes stay, for a System V segment in its place.
void Undo(Display* display, SharedRows* shared, const std::vector<bool>& attached) {
  // attached runs parallel to pieces. Detaching a segment the server refused would only raise
  // another X error.
  for (size_t i = 0; i < shared->pieces.size(); ++i)
    if (attached[i]) XShmDetach(display, &shared->pieces[i]);
  munmap(shared->base, shared->rowBytes * shared->rows);
  shared->base = nullptr;
  shared->pieces.clear();
}

bool AttachMemoryFiles(Display* display, SharedRows* shared) {
  // Only reserves addresses, without access or backing. The MAP_FIXED mappings below replace it
  // piece by piece, so the rows end up adjacent and no other mapping is overwritten.
  void* range = mmap(nullptr, shared->rowBytes * shared->rows, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
  if (range == MAP_FAILED) return false;
  shared->base = static_cast<char*>(range);
  xcb_connection_t* connection = XGetXCBConnection(display);
  std::vector<xcb_void_cookie_t> sent;
  bool made = true;
  for (int first = 0; first < shared->rows && made; first += shared->rowsPerPiece) {
    XShmSegmentInfo piece{};
    piece.shmid = -1;
    piece.shmaddr = shared->base + static_cast<size_t>(first) * shared->rowBytes;
    const size_t length = static_cast<size_t>(std::min(shared->rowsPerPiece, shared->rows - first)) * shared->rowBytes;
    const int file = memfd_create("frame image", MFD_CLOEXEC);
    // A new memory file is empty: without ftruncate, touching the mapped pages would end in
    // SIGBUS.
    made = file >= 0 && ftruncate(file, static_cast<off_t>(length)) == 0 &&
           mmap(piece.shmaddr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file, 0) != MAP_FAILED;
    if (!made) {
      if (file >= 0) close(file);
      break;
    }
    piece.shmseg = xcb_generate_id(connection);
    // The connection closes the descriptor once it is sent; the mapping stays.
    sent.push_back(xcb_shm_attach_fd_checked(connection, piece.shmseg, file, 0));
    shared->pieces.push_back(piece);
  }
  // Checked even when a later piece could not be made, because Undo must know which segments the
  // server already holds.
  std::vector<bool> attached;
  for (const xcb_void_cookie_t& cookie : sent) {  // one round trip for all
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    attached.push_back(error == nullptr);
    std::free(error);
  }
  if (!made || std::find(attached.begin(), attached.end(), false) != attached.end()) {
    Undo(display, shared, attached);
    return false;
  }
  return true;
}

bool AttachSystemV(Display* display, SharedRows* shared) {
  XShmSegmentInfo info{};
  info.shmid = shmget(IPC_PRIVATE, shared->rowBytes * shared->rows, IPC_CREAT | 0600);
  if (info.shmid < 0) return false;
  info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  info.readOnly = False;
  // XShmAttach only queues the request, and a refusal comes back later as an X error. XSync waits
  // for it, and a changed count means the server did not attach.
  const unsigned long errorsBefore = XErrorCount();
  const bool attached = info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &info) &&
                        (XSync(display, False), XErrorCount() == errorsBefore);
  // Done after a failed attach as well, since a System V segment not marked for removal outlives
  // the process.
  shmctl(info.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  if (!attached) {
    if (info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
    return false;
  }
  shared->base = info.shmaddr;
  shared->rowsPerPiece = shared->rows;
  shared->pieces.push_back(info);
  return true;
}

}  // namespace

SegmentKind OfferedSegments(Display* display) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (XShmQueryVersion(display, &major, &minor, &pixmaps) != True) return SegmentKind::Plain;
  const bool files = (major > 1 || (major == 1 && minor >= 2)) && LocalConnection(display);
  return files ? SegmentKind::MemoryFile : SegmentKind::SystemV;
}

// *shared is overwritten without being detached, so rows it still holds must go through DetachRows
// first.
bool AttachRows(Display* display, SegmentKind kind, size_t rowBytes, int rows, SharedRows* shared) {
  *shared = SharedRows{};
  shared->rowBytes = rowBytes;
  // At least one row, because neither mmap nor shmget makes a range of no bytes.
  shared->rows = std::max(rows, 1);
  shared->rowsPerPiece = RowsPerPiece(rowBytes, shared->rows);
  if (kind == SegmentKind::MemoryFile && AttachMemoryFiles(display, shared)) {
    shared->kind = SegmentKind::MemoryFile;
    return true;
  }
  if (kind != SegmentKind::Plain && AttachSystemV(display, shared)) {
    shared->kind = SegmentKind::SystemV;
    return true;
  }
  *shared = SharedRows{};
  return false;
}

// The reset at the end makes a second call do nothing. One munmap covers all memory file pieces,
// as they lie in one range.
void DetachRows(Display* display, SharedRows* shared) {
  if (shared->base == nullptr) return;
  for (XShmSegmentInfo& piece : shared->pieces) XShmDetach(display, &piece);
  if (shared->kind == SegmentKind::MemoryFile) munmap(shared->base, shared->rowBytes * shared->rows);
  else shmdt(shared->base);
  *shared = SharedRows{};
}

}  // namespace drv
