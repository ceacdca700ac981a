// Runs another program for a test, without a shell, and collects what it
// wrote to its standard output and error streams.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_env.h"

extern char** environ;

namespace testenv {

struct ProgramResult {
  int status = -1;     // the exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};

// The environment of this process with extra (NAME=VALUE entries) winning;
// an empty VALUE stands for an unset setting.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Starts the file program with argv and the environment of this process
// plus extra, in directory dir (empty: this one), its output streams
// appended to the file log (empty: thrown away); the process id, or -1.
// The caller waits for it.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& argv,
                          const std::vector<std::string>& extra = {}, const std::string& dir = "",
                          const std::string& log = "") {
  const std::vector<std::string> env = EnvironmentWith(extra);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = log.empty() ? open("/dev/null", O_WRONLY) : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    execve(program.c_str(), args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Runs the file program with argv (argv[0] is the word 0 it gets) and the
// environment of this process plus extra, in directory dir (empty: this
// one), and waits for it.
inline ProgramResult RunProgramAs(const std::string& program, const std::vector<std::string>& argv,
                                  const std::vector<std::string>& extra = {}, const std::string& dir = "") {
  TempDir outDir;
  const std::string outPath = (outDir.path() / "output").string();
  const pid_t pid = StartProgram(program, argv, extra, dir, outPath);
  ProgramResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  const std::vector<unsigned char> bytes = ReadFile(outPath);
  result.output.assign(bytes.begin(), bytes.end());
  return result;
}

// RunProgramAs with the file named by argv[0].
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
                                const std::string& dir = "") {
  return RunProgramAs(argv[0], argv, extra, dir);
}

}  // namespace testenv
