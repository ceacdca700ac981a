// Runs another program for a test, without a shell, and collects what it
// wrote.
#pragma once

#include <string>
#include <vector>

namespace tilertest {

struct ProgramResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};

// Runs argv[0] with argv, the environment of this process plus extra
// (NAME=VALUE entries, which win), in directory dir (empty: this one).
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
                         const std::string& dir = "");

// Checks a BMP file with Pillow against w x h pels (bottom row first) and
// 768 bytes of colour table; the empty text when it matches, else what differs.
std::string CheckBmpWithPillow(const std::string& file, int w, int h, const std::vector<unsigned char>& pels,
                               const std::vector<unsigned char>& colours);

}  // namespace tilertest
