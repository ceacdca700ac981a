// The build installed into a temporary prefix for a test, and the outside
// programs that judge it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_builders.h"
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
  const testenv::Rgb colour{red, green, blue};
  testenv::Bytes bmp = testenv::Bmp24(testenv::MakeTruePicture(width, height, [&](int, int) { return colour; }));
  testenv::Put32(bmp, BmpInfoImageSize, 0);  // as many writers leave it for rows not compressed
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
