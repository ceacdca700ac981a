// Runs another program for a test, without a shell, and collects what it
// wrote to its standard output and error streams.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_env.h"

extern char** environ;

namespace testenv {

struct ProgramResult {
  int status = -1;     // the exit status, or -1 when it did not exit normally
  std::string output;  // standard output, with standard error unless kept apart
  std::string errors;  // standard error, where kept apart
};

// How a program is run besides its words.
struct ProgramSetup {
  std::vector<std::string> extra{};  // NAME=VALUE settings on top of this process's
  std::string dir{};                 // its working directory (empty: this one)
  bool streamsApart = false;         // standard error in ProgramResult::errors
  long fileSizeLimit = -1;           // the largest file it may write, in bytes (-1: this process's limit)
};

// The environment of this process with extra (NAME=VALUE entries) winning;
// an empty VALUE stands for an unset setting, and a NAME alone removes it.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x == name || x.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& x : extra)
    if (x.find('=') != std::string::npos) env.push_back(x);
  return env;
}

// Starts the file program with argv as setup says, its standard output on
// the descriptor out and its standard error on err (-1: /dev/null; 2: this
// process's); the process id, or -1. The caller closes the descriptors and
// waits for the program.
inline pid_t LaunchProgram(const std::string& program, const std::vector<std::string>& argv,
                           const ProgramSetup& setup, int out, int err) {
  const std::vector<std::string> env = EnvironmentWith(setup.extra);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(out < 0 ? null : out, 1) < 0 || dup2(err < 0 ? null : err, 2) < 0) _exit(127);
    if (!setup.dir.empty() && chdir(setup.dir.c_str()) != 0) _exit(127);
    if (setup.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execve(program.c_str(), args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Starts the file program with argv and the environment of this process
// plus extra, in directory dir (empty: this one), its output streams
// appended to the file log (empty: thrown away); the process id, or -1.
// The caller waits for it.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& argv,
                          const std::vector<std::string>& extra = {}, const std::string& dir = "",
                          const std::string& log = "") {
  const int out = log.empty() ? -1 : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (!log.empty() && out < 0) return -1;
  const pid_t pid = LaunchProgram(program, argv, ProgramSetup{extra, dir}, out, out);
  if (out >= 0) close(out);
  return pid;
}

// Runs the file program with argv (argv[0] is the word 0 it gets) as setup
// says, and waits for it.
inline ProgramResult RunProgramWith(const std::string& program, const std::vector<std::string>& argv,
                                  const ProgramSetup& setup) {
  TempDir outDir;
  const std::string outPath = (outDir.path() / "output").string(), errPath = (outDir.path() / "errors").string();
  ProgramResult result;
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int err = setup.streamsApart ? open(errPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : out;
  const pid_t pid = out < 0 || err < 0 ? -1 : LaunchProgram(program, argv, setup, out, err);
  if (out >= 0) close(out);
  if (setup.streamsApart && err >= 0) close(err);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  const std::vector<unsigned char> bytes = ReadFile(outPath), errors = ReadFile(errPath);
  result.output.assign(bytes.begin(), bytes.end());
  result.errors.assign(errors.begin(), errors.end());
  return result;
}

// RunProgramWith with the environment of this process plus extra, in
// directory dir (empty: this one).
inline ProgramResult RunProgramAs(const std::string& program, const std::vector<std::string>& argv,
                                  const std::vector<std::string>& extra = {}, const std::string& dir = "") {
  return RunProgramWith(program, argv, ProgramSetup{extra, dir});
}

// RunProgramAs with the file named by argv[0].
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
                                const std::string& dir = "") {
  return RunProgramWith(argv[0], argv, ProgramSetup{extra, dir});
}

// RunProgramWith with the file named by argv[0].
inline ProgramResult RunProgramWith(const std::vector<std::string>& argv, const ProgramSetup& setup) {
  return RunProgramWith(argv[0], argv, setup);
}

}  // namespace testenv
