// A program for the program-start tests: writes its working directory and
// its arguments, one a line, to the file named by ARGV_DUMP_FILE, after the
// file named by ARGV_DUMP_WAIT (if set) has appeared; exits with the status
// given in ARGV_DUMP_EXIT (0 when unset).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (const char* wait = std::getenv("ARGV_DUMP_WAIT")) {
    for (int i = 0; i < 3000 && access(wait, F_OK) != 0; ++i) usleep(10000);
  }
  const char* out = std::getenv("ARGV_DUMP_FILE");
  if (!out) return 100;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 101;
  FILE* f = std::fopen(out, "w");
  if (!f) return 102;
  std::fprintf(f, "%s\n", cwd);
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  const char* status = std::getenv("ARGV_DUMP_EXIT");
  return status ? std::atoi(status) : 0;
}
