// The directory store: the bitmap is the file bitmap.bmp, written to a
// temporary file in the same directory and renamed over the old one, so that
// readers see the old or the new picture, never a part; a lock file held
// with flock keeps the processes' clipboard sessions apart. The identity of
// a content is the file's device, inode, size and modification time in
// nanoseconds, and a random stamp the writer puts in the 4 reserved bytes of
// the BMP file header: a later file that happens to reuse an inode within
// one tick of the file-system clock still differs in its stamp. Writers
// write only while they hold the lock, so a temporary file found by a
// holder of the lock is one a killed writer left: it is removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/bmp_file.h"
#include "graphics/bitmap_io.h"
#include "clipboard/clipboard_bmp_form.h"
#include "clipboard/clipboard_store.h"
#include "platform/host_io.h"
#include "platform/settings.h"

namespace clip {
namespace {

constexpr const char* kBitmapFile = "bitmap.bmp";
constexpr const char* kLockFile = "lock";
constexpr const char* kTempPrefix = ".bitmap.bmp.";
constexpr int kLockWaitMs = 3000;  // an opening the user asked for
constexpr int kPollWaitMs = 10;    // a poll, which comes back at the next tick
constexpr int kLockPollMs = 2;
// Larger files are not read: no picture the programs make comes near it.
constexpr off_t kLargestImage = off_t{512} << 20;

struct DirectoryState {
  std::string dir;  // the directory of the session in progress
  int lockFd = -1;
  // Removes the picture a copy replaced, beside the program: freeing its
  // memory (the directory is usually a tmpfs) costs a fifth of the copy.
  std::thread releasing;
  // A program that ends without ending its anchor block still waits for it.
  ~DirectoryState() {
    if (releasing.joinable()) releasing.join();
  }
};
DirectoryState state;

// PM_CLIPBOARD, else ${XDG_RUNTIME_DIR}/pm-clipboard, else
// /tmp/pm-clipboard-<uid>.
std::string DirectoryPath() {
  if (std::string chosen = Setting(settings::Clipboard); !chosen.empty()) return chosen;
  if (std::string runtime = Setting("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime + "/pm-clipboard";
  return "/tmp/pm-clipboard-" + std::to_string(geteuid());
}

// Creates the directory (0700) when it is missing; a directory that is not
// ours, or a symbolic link in its place, is refused.
bool PrepareDirectory(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::string PathOf(const char* name) { return state.dir + "/" + name; }

void Sleep(int ms) {
  timespec t{0, ms * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Temporary files of writers that died before they renamed them.
void RemoveLeftTemporaries() {
  DIR* dir = opendir(state.dir.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, kTempPrefix, std::strlen(kTempPrefix)) == 0)
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

bool Lock(Wait wait) {
  if (state.lockFd >= 0) return true;
  std::string dir = DirectoryPath();
  if (!PrepareDirectory(dir)) return false;
  state.dir = dir;
  const int fd = open(PathOf(kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const int limit = wait == Wait::Poll ? kPollWaitMs : kLockWaitMs;
  for (int waited = 0;; waited += kLockPollMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      state.lockFd = fd;
      RemoveLeftTemporaries();
      return true;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= limit) break;
    Sleep(kLockPollMs);
  }
  close(fd);
  return false;
}

void Unlock() {
  if (state.lockFd < 0) return;
  flock(state.lockFd, LOCK_UN);
  close(state.lockFd);
  state.lockFd = -1;
}

bool ReadAll(int fd, BYTE* p, size_t size, off_t from) {
  return kernel::ReadWholeAt(fd, p, size, from).done == size;
}

bool WriteAll(int fd, const BYTE* p, size_t size) { return kernel::WriteWhole(fd, p, size).done == size; }

ContentId Identity(const struct stat& st, const BYTE* stamp) {
  uint64_t s = 0;
  std::memcpy(&s, stamp, 4);
  return ContentId{{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    static_cast<uint64_t>(st.st_size),
                    static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                        static_cast<uint64_t>(st.st_mtim.tv_nsec),
                    s}};
}

ReadResult ReadBitmap(HAB hab, const ContentId* known, ContentId* id, HBITMAP* bitmap) {
  if (state.lockFd < 0) return ReadResult::Absent;
  kernel::Descriptor fd(open(PathOf(kBitmapFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Absent;
  BYTE head[BmpStamp + 4] = {};
  if (st.st_size >= static_cast<off_t>(sizeof head)) ReadAll(fd.get(), head, sizeof head, 0);
  const ContentId now = Identity(st, head + BmpStamp);
  if (known && *known == now) return ReadResult::Same;
  *id = now;
  *bitmap = 0;
  // A file too large or unreadable is a content all the same: one that
  // holds no bitmap.
  if (st.st_size > kLargestImage) return ReadResult::New;
  std::vector<BYTE> image(static_cast<size_t>(st.st_size));
  BmpPicture picture;
  if (ReadAll(fd.get(), image.data(), image.size(), 0) &&
      ParseBmpImage(image.data(), image.size(), &picture))
    *bitmap = bmpio::CreateBitmap(hab, picture, image);
  return ReadResult::New;
}

void JoinReleasing() {
  if (state.releasing.joinable()) state.releasing.join();
}

bool WriteBitmap(HAB hab, HBITMAP hbm, ContentId* id) {
  BmpForm form;
  ULONG stamp = 0;
  if (state.lockFd < 0 || !DescribeBitmap(hbm, &form) || getrandom(&stamp, sizeof stamp, 0) != sizeof stamp)
    return false;
  std::string temp = PathOf(kTempPrefix) + "XXXXXX";
  kernel::Descriptor fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  const std::vector<BYTE> head = CoreFileHead(form, stamp);
  auto write = [&](const BYTE* p, size_t size) { return WriteAll(fd.get(), p, size); };
  struct stat st;
  if (head.empty() || !write(head.data(), head.size()) || !SendRows(hab, hbm, form, write) ||
      fstat(fd.get(), &st) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The picture replaced keeps a name of its own (a temporary one, which an
  // opening removes should this process end first) and goes after the
  // rename, beside the program.
  JoinReleasing();
  const std::string bitmapPath = PathOf(kBitmapFile);
  std::string replaced = temp + "-replaced";
  if (link(bitmapPath.c_str(), replaced.c_str()) != 0) replaced.clear();
  if (rename(temp.c_str(), bitmapPath.c_str()) != 0) {
    unlink(temp.c_str());
    if (!replaced.empty()) unlink(replaced.c_str());
    return false;
  }
  if (!replaced.empty()) state.releasing = std::thread([replaced] { unlink(replaced.c_str()); });
  *id = Identity(st, head.data() + BmpStamp);
  return true;
}

bool Clear() {
  if (state.lockFd < 0) return false;
  return unlink(PathOf(kBitmapFile).c_str()) == 0 || errno == ENOENT;
}

void Release() {
  JoinReleasing();
  Unlock();
}

const Store kDirectoryStore = {Lock, Unlock, ReadBitmap, WriteBitmap, Clear, Release};

}  // namespace

const Store& DirectoryStore() { return kDirectoryStore; }

}  // namespace clip
