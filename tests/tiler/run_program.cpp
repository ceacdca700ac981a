#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "test_env.h"

extern char** environ;

namespace tilertest {

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                         const std::string& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  testenv::TempDir outDir;
  const std::string outPath = (outDir.path() / "output").string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  ProgramResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  const std::vector<unsigned char> bytes = testenv::ReadFile(outPath);
  result.output.assign(bytes.begin(), bytes.end());
  return result;
}

std::string CheckBmpWithPillow(const std::string& file, int w, int h, const std::vector<unsigned char>& pels,
                               const std::vector<unsigned char>& colours) {
  testenv::TempDir dir;
  testenv::WriteFile(dir.path() / "pels", pels);
  testenv::WriteFile(dir.path() / "colours", colours);
  const ProgramResult r = RunProgram({"/usr/bin/python3", CHECK_BMP_SCRIPT, file, std::to_string(w),
                                      std::to_string(h), (dir.path() / "pels").string(),
                                      (dir.path() / "colours").string()});
  if (r.status == 0) return "";
  return r.output.empty() ? "the checker did not run" : r.output;
}

}  // namespace tilertest
