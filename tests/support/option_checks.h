// The options every program answers: --help and --version on the standard
// output with status 0, an unknown option refused with the usage on the
// standard error stream and status 2.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace testenv {

// Runs program with each option through a shell that throws away the
// stream the answer must not be on, and checks the status and what the
// other stream begins with.
inline void ExpectStandardOptions(const std::string& program, const std::string& name,
                                  const std::string& versionLabel) {
  const std::string usage = "Usage: " + name;
  struct Case {
    const char* option;
    const char* redirect;
    int status;
    std::string begins;
  } cases[] = {
      {"--help", "2>/dev/null", 0, usage},
      {"--version", "2>/dev/null", 0, versionLabel + "\n"},
      {"--frobnicate", ">/dev/null", 2, name + ": unknown option --frobnicate\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const ProgramResult r = RunProgram({"/bin/sh", "-c", std::string("\"$0\" \"$1\" ") + c.redirect, program, c.option});
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(0u, r.output.rfind(c.begins, 0)) << r.output;
    if (c.status == 0) {
      EXPECT_EQ(r.output, RunProgram({program, c.option}).output) << "nothing on the error stream";
    }
  }
}

}  // namespace testenv
