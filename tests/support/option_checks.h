// The options every program answers: --help and --version on the standard
// output with status 0, an unknown option refused with the usage on the
// standard error stream and status 2.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace testenv {

// Runs program with each option, its two output streams kept apart, and
// checks the status and what the stream the answer must be on begins with.
inline void ExpectStandardOptions(const std::string& program, const std::string& name,
                                  const std::string& versionLabel) {
  const std::string usage = "Usage: " + name;
  struct Case {
    const char* option;
    bool onErrors;  // the answer is on the standard error stream
    int status;
    std::string begins;
  } cases[] = {
      {"--help", false, 0, usage},
      {"--version", false, 0, versionLabel + "\n"},
      {"--frobnicate", true, 2, name + ": unknown option --frobnicate\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ProgramSetup apart;
    apart.streamsApart = true;
    const ProgramResult r = RunProgramWith({program, c.option}, apart);
    const std::string& answer = c.onErrors ? r.errors : r.output;
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(0u, answer.rfind(c.begins, 0)) << answer;
    if (c.status == 0) {
      EXPECT_EQ(r.output, RunProgram({program, c.option}).output) << "nothing on the error stream";
    }
  }
}

}  // namespace testenv
