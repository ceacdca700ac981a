// The build installed into a temporary prefix for a test, and the outside
// programs that judge it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "test_env.h"

namespace installtest {

// The words of a command line with the program found on the search path.
inline testenv::ProgramResult RunTool(const std::vector<std::string>& words,
                                      const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv{"/usr/bin/env"};
  argv.insert(argv.end(), words.begin(), words.end());
  return testenv::RunProgram(argv, extra);
}

// The text of a file.
inline std::string Text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of a key of a menu entry ("Exec", "MimeType"), or "".
inline std::string EntryValue(const std::string& entry, const std::string& key) {
  const size_t start = entry.find("\n" + key + "=");
  if (start == std::string::npos) return "";
  const size_t from = start + key.size() + 2;
  return entry.substr(from, entry.find('\n', from) - from);
}

// The words of a menu entry's Exec line (no quoting in ours), with %f
// replaced by file as one word, the way a launcher hands a file over.
inline std::vector<std::string> ExecWords(const std::string& entry, const std::string& file) {
  std::istringstream line(EntryValue(entry, "Exec"));
  std::vector<std::string> words;
  for (std::string word; line >> word;) words.push_back(word == "%f" ? file : word);
  return words;
}

// A Windows BMP of width x height, 24 bits, every pel of one colour.
inline std::vector<unsigned char> SolidBmp24(int width, int height, unsigned char red, unsigned char green,
                                             unsigned char blue) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const int size = 54 + rowBytes * height;
  std::vector<unsigned char> bmp(static_cast<size_t>(size), 0);
  auto put32 = [&](int at, int value) {
    for (int i = 0; i < 4; ++i) bmp[static_cast<size_t>(at + i)] = static_cast<unsigned char>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  bmp[26] = 1;
  bmp[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pel = &bmp[static_cast<size_t>(54 + y * rowBytes + 3 * x)];
      pel[0] = blue;
      pel[1] = green;
      pel[2] = red;
    }
  }
  return bmp;
}

// A prefix that cmake --install has filled from the build.
class InstalledTree {
 public:
  InstalledTree() {
    const testenv::ProgramResult result =
        testenv::RunProgram({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix_.str()});
    installed_ = result.status == 0;
    log_ = result.output;
  }
  bool installed() const { return installed_; }
  const std::string& log() const { return log_; }
  std::filesystem::path operator/(const std::string& relative) const { return prefix_.path() / relative; }
  const std::filesystem::path& prefix() const { return prefix_.path(); }

 private:
  testenv::TempDir prefix_;
  bool installed_ = false;
  std::string log_;
};

}  // namespace installtest
