// Whether a directory changed since it was last read, told without reading
// it again: one inotify watch, set before the directory is read, reports
// every entry made, removed or renamed there and the directory itself moved
// or removed.
#pragma once

#include <string>

namespace kernel {

// Watches directory from now on, in place of any directory watched before;
// false when the host gives no watch.
bool WatchDirectory(const std::string& directory);

// Whether the watched directory may have changed since WatchDirectory: true
// when the watch reported anything, or when nothing is watched.
bool WatchedDirectoryChanged();

}  // namespace kernel
