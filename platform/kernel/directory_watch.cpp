#include "kernel/directory_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace kernel {

namespace {

struct Watch {
  int instance = -1;  // the inotify instance, read without blocking
  int watch = -1;
  bool changed = true;
};

Watch& TheWatch() {
  static Watch w;
  return w;
}

// Reads every event waiting; true when there was one.
bool Drain(int instance) {
  alignas(inotify_event) char events[4096];
  bool any = false;
  while (read(instance, events, sizeof events) > 0) any = true;
  return any;
}

}  // namespace

bool WatchDirectory(const std::string& directory) {
  Watch& w = TheWatch();
  w.changed = true;
  if (w.instance < 0) w.instance = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (w.instance < 0) return false;
  if (w.watch >= 0) inotify_rm_watch(w.instance, w.watch);
  Drain(w.instance);  // what was reported before, and the old watch's end
  w.watch = inotify_add_watch(w.instance, directory.c_str(),
                              IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ONLYDIR);
  w.changed = w.watch < 0;
  return w.watch >= 0;
}

bool WatchedDirectoryChanged() {
  Watch& w = TheWatch();
  if (!w.changed && Drain(w.instance)) w.changed = true;
  return w.changed;
}

}  // namespace kernel
