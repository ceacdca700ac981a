// Running other programs for the tiler's tests (the runner itself is shared
// by every test folder), and checking a BMP file with Pillow.
#pragma once

#include <string>
#include <vector>

#include "program_runner.h"

namespace tilertest {

using testenv::ProgramResult;
using testenv::RunProgram;

// Checks a BMP file with Pillow against w x h pels (bottom row first) and
// 768 bytes of colour table; the empty text when it matches, else what differs.
std::string CheckBmpWithPillow(const std::string& file, int w, int h, const std::vector<unsigned char>& pels,
                               const std::vector<unsigned char>& colours);

}  // namespace tilertest
