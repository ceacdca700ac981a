/*
 * Builds a private directory tree for the tiler tests, points the environment at it and starts the
 * tiler once for the whole test program. Googletest calls SetUp before the first test and TearDown
 * after the last, so the tests share one running tiler. The accessors read the namespace's root
 * and work, which stay unset until SetUp has run.
 */
#include "tiler_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "call_log.h"
#include "startup.h"
#include "test_env.h"

namespace tilertest {

namespace {

testenv::TempDir* root = nullptr;
std::filesystem::path work;

class TilerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    root = new testenv::TempDir;
    const std::filesystem::path r = root->path();
    for (const char* dir : {"work", "home", "clipboard", "c/OS2/BITMAP", "runtime", "data", "config", "cache"})
      std::filesystem::create_directories(r / dir);
    setenv("PM_DISPLAY", "null", 1);
    setenv("PM_METRICS", "1024x768:4:20", 1);
    setenv("PM_CLIPBOARD", (r / "clipboard").c_str(), 1);
    setenv("PM_DRIVES", ("C=" + (r / "c").string() + ";H=" + (r / "home").string() + ";Z=/").c_str(), 1);
    setenv("HOME", (r / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (r / "runtime").c_str(), 1);
    setenv("XDG_DATA_HOME", (r / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (r / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (r / "cache").c_str(), 1);
    unsetenv("PM_INPUT");
    unsetenv("PM_SCREENSHOT");
    // CapturePath() joins onto work, so work is assigned before the capture path is built.
    work = r / "work";
    ASSERT_EQ(chdir(work.c_str()), 0);
    std::string capture = CapturePath();
    char program[] = "tesmar";
    char* argv[] = {program, capture.data(), nullptr};
    ASSERT_EQ(StartTiler(2, argv), 1);
    CountDrawCalls();
  }
  void TearDown() override {
    EndTiler();
    // The process leaves the directory before it is deleted; if that fails, the tree stays on
    // disk.
    if (chdir("/") != 0) return;
    delete root;
    root = nullptr;
  }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new TilerEnvironment);

}  // namespace

const std::filesystem::path& Root() { return root->path(); }
const std::filesystem::path& WorkDir() { return work; }
std::string CapturePath() { return (work / "CAPTURE.BMP").string(); }

}  // namespace tilertest
