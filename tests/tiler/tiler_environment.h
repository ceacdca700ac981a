// The process-wide setting of the in-process tiler tests: every place the
// layer may touch lies in one temporary directory, the current directory is
// its "work" folder, and the tiler's window runs on the null display with a
// 1024 x 768 screen (4-pel borders, a 20-pel title bar), so that the whole
// gallery window lies on the screen.
#pragma once

#include <filesystem>
#include <string>

namespace tilertest {

// The temporary root and the tiler's current directory inside it.
const std::filesystem::path& Root();
const std::filesystem::path& WorkDir();
// The save path the tiler was started with (pictureFile).
std::string CapturePath();

}  // namespace tilertest
