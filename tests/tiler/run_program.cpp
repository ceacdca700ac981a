/*
 * Hands the expected pels and colours to a Python script as files in a temporary directory, and
 * turns its exit status into a text that a test can compare and print.
 */
#include "run_program.h"

#include "test_env.h"

namespace tilertest {

std::string CheckBmpWithPillow(const std::string& file, int w, int h, const std::vector<unsigned char>& pels,
                               const std::vector<unsigned char>& colours) {
  testenv::TempDir dir;
  testenv::WriteFile(dir.path() / "pels", pels);
  testenv::WriteFile(dir.path() / "colours", colours);
  const ProgramResult r = RunProgram({"/usr/bin/python3", JUDGE, "tiler-bmp", file, std::to_string(w),
                                      std::to_string(h), (dir.path() / "pels").string(),
                                      (dir.path() / "colours").string()});
  if (r.status == 0) return "";
  // A silent failure still needs a text, since an empty one means a match.
  return r.output.empty() ? "the checker did not run" : r.output;
}

}  // namespace tilertest
