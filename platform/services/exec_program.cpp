// DosExecPgm: starts a program file directly, never through a shell and
// never searched on the command path. The child runs in the layer's current
// directory. Children started without waiting are reaped by a SIGCHLD
// handler that waits only for them, and is installed with SA_RESTART so that
// a child's end never interrupts a read or a write of the program.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/errors.h"
#include "platform/kernel.h"
#include "platform/stream.h"
#include "services/exec_arguments.h"

extern char** environ;

namespace {

// The way a synchronous child ended (RESULTCODES.codeTerminate).
constexpr USHORT kEndedNormally = 0;
constexpr USHORT kEndedByTrap = 2;
constexpr USHORT kEndedByKill = 3;

// The children started with EXEC_ASYNC that have not been reaped yet.
constexpr size_t kMaxRunningChildren = 64;
std::atomic<pid_t> runningChildren[kMaxRunningChildren];
static_assert(std::atomic<pid_t>::is_always_lock_free, "used in a signal handler");

void ReapRunningChildren() {
  for (std::atomic<pid_t>& slot : runningChildren) {
    const pid_t pid = slot.load();
    if (pid <= 0) continue;
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) slot.store(0);
  }
}

void OnChildEnded(int) {
  const int saved = errno;
  ReapRunningChildren();
  errno = saved;
}

void InstallReaper() {
  static bool installed = false;
  if (installed) return;
  struct sigaction action {};
  action.sa_handler = OnChildEnded;
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&action.sa_mask);
  installed = sigaction(SIGCHLD, &action, nullptr) == 0;
}

std::atomic<pid_t>* FreeSlot() {
  for (std::atomic<pid_t>& slot : runningChildren)
    if (slot.load() == 0) return &slot;
  return nullptr;
}

USHORT ErrorFromSpawn(int err) {
  switch (err) {
    case ENOEXEC:
    case ELIBBAD:
    case E2BIG: return ERROR_BAD_FORMAT;
    case EAGAIN: return ERROR_NO_PROC_SLOTS;
    default: return kernel::ErrorFromErrno(err);
  }
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

USHORT Fail(USHORT rc, PCHAR failName, SHORT cbFailName, PSZ module) {
  if (failName && cbFailName > 0) {
    const size_t length = module ? strnlen(module, static_cast<size_t>(cbFailName - 1)) : 0;
    if (length) std::memcpy(failName, module, length);
    failName[length] = '\0';
  }
  return rc;
}

// Starts the child; 0 or an errno value.
int Spawn(pid_t* pid, const char* path, const char* cwd, char** argv, char** envp,
          const sigset_t& childMask) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addchdir_np(&actions, cwd);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &childMask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int err = posix_spawn(pid, path, &actions, &attr, argv, envp);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

void FillResults(int status, PRESULTCODES results) {
  if (!results) return;
  if (WIFEXITED(status)) {
    *results = RESULTCODES{kEndedNormally, static_cast<USHORT>(WEXITSTATUS(status))};
    return;
  }
  const int sig = WTERMSIG(status);
  const bool trap = sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE;
  *results = RESULTCODES{trap ? kEndedByTrap : kEndedByKill, static_cast<USHORT>(sig)};
}

}  // namespace

USHORT DosExecPgm(PCHAR pchFailName, SHORT cbFailName, USHORT fsExecFlags, PSZ pszArgs,
                  PSZ pszEnv, PRESULTCODES prescResults, PSZ pszPgmName) {
  if (fsExecFlags != EXEC_SYNC && fsExecFlags != EXEC_ASYNC)
    return Fail(ERROR_INVALID_FUNCTION, pchFailName, cbFailName, pszPgmName);
  if (!pszPgmName || !*pszPgmName)
    return Fail(ERROR_FILE_NOT_FOUND, pchFailName, cbFailName, pszPgmName);
  char path[4096], cwd[4096];
  if (USHORT rc = PlatformHostPath(pszPgmName, path, sizeof path); rc != NO_ERROR)
    return Fail(rc, pchFailName, cbFailName, pszPgmName);
  if (USHORT rc = PlatformHostPath(".", cwd, sizeof cwd); rc != NO_ERROR)
    return Fail(rc, pchFailName, cbFailName, pszPgmName);

  std::vector<std::string> args = execargs::ArgumentVector(pszArgs, pszPgmName);
  std::vector<char*> argv = Pointers(args);
  std::vector<std::string> env;
  std::vector<char*> envp;
  if (pszEnv) {
    env = execargs::EnvironmentStrings(pszEnv);
    envp = Pointers(env);
  }

  // SIGCHLD stays blocked until the child stands in the table, so that its
  // end cannot be missed by the handler.
  InstallReaper();
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &previous);
  ReapRunningChildren();
  std::atomic<pid_t>* slot = fsExecFlags == EXEC_ASYNC ? FreeSlot() : nullptr;
  pid_t pid = 0;
  int err = fsExecFlags == EXEC_ASYNC && !slot ? EAGAIN
                                               : Spawn(&pid, path, cwd, argv.data(),
                                                       pszEnv ? envp.data() : environ, previous);
  if (err == 0 && slot) slot->store(pid);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (err != 0) return Fail(ErrorFromSpawn(err), pchFailName, cbFailName, pszPgmName);

  if (fsExecFlags == EXEC_ASYNC) {
    // Host process ids do not fit the record's 16-bit fields.
    if (prescResults) *prescResults = RESULTCODES{0, 0};
    return NO_ERROR;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Fail(ERROR_INVALID_FUNCTION, pchFailName, cbFailName, pszPgmName);
  }
  FillResults(status, prescResults);
  return NO_ERROR;
}
