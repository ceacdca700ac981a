// Each installed program started from its menu entry on an X display (an
// Xvfb of the test's own): its window carries the class the entry's
// StartupWMClass names, which docks and task bars match the entry by, as
// xprop reads it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installed_tree.h"
#include "isolated_env.h"
#include "xvfb_server.h"

// After the other headers: Xlib's macros would clash.
#include "x_probe.h"

namespace installtest {
namespace {

// Starts the program of the menu entry on the display, with a picture for its
// %f, and gives the WM_CLASS of its window as xprop prints it, or "".
std::string ClassOfWindow(const InstalledTree& tree, const std::string& program, const std::string& displayName) {
  const std::string entry = Text(tree / ("share/applications/" + program + ".desktop"));
  const std::string windowClass = EntryValue(entry, "StartupWMClass");
  if (windowClass.empty()) return "";

  testenv::TempDir work;
  const std::filesystem::path picture = work.path() / "ein Bild.bmp";
  testenv::WriteFile(picture, SolidBmp24(120, 90, 255, 0, 0));
  std::vector<std::string> words = ExecWords(entry, picture.string());
  words[0] = (tree / "bin" / words[0]).string();
  const std::string display = "DISPLAY=" + displayName;
  testenv::IsolatedEnvironment env;
  env.Set("DISPLAY", displayName).Set("PM_DISPLAY", "").Set("PM_DRIVES", "");  // as the desktop starts it
  const pid_t started = testenv::StartProgram(words[0], words, env.Entries());
  if (started < 0) return "";

  testenv::XProbe probe(displayName);
  const ::Window window = probe.AwaitWindowOfClass(windowClass);
  std::string classes;
  if (window != 0) classes = RunTool({"xprop", "-id", std::to_string(window), "WM_CLASS"}, {display}).output;
  kill(started, SIGTERM);
  int status = 0;
  waitpid(started, &status, 0);
  return classes;
}

TEST(InstalledOnX, ProgramWindowsHaveTheClassesTheirMenuEntriesName) {
  InstalledTree tree;
  ASSERT_TRUE(tree.installed()) << tree.log();
  testenv::XvfbServer server("1280x1024x24");
  ASSERT_FALSE(server.display().empty());
  for (const auto& [program, windowClass] : {std::pair{"quilvo", "Quilvo"}, std::pair{"tesmar", "Tesmar"}}) {
    EXPECT_EQ("StartupWMClass=" + std::string(windowClass),
              "StartupWMClass=" + EntryValue(Text(tree / ("share/applications/" + std::string(program) + ".desktop")),
                                             "StartupWMClass"));
    EXPECT_EQ("WM_CLASS(STRING) = \"" + std::string(program) + "\", \"" + windowClass + "\"\n",
              ClassOfWindow(tree, program, server.display()));
  }
}

}  // namespace
}  // namespace installtest
