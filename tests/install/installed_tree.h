// The build installed into a temporary prefix for a test, and the outside
// programs that judge it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
