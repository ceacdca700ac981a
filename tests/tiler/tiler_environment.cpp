/*
 * Runs one tiler for the whole test program. SetUp applies the display and drive settings, enters
 * the work folder and only then starts the tiler with its save path. Root() dereferences the
 * pointer SetUp fills and TearDown clears, so call it only between the two.
 */
#include "tiler_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "call_log.h"
#include "isolated_env.h"
#include "startup.h"

namespace tilertest {

namespace {

testenv::IsolatedEnvironment* root = nullptr;
std::filesystem::path work;

class TilerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    root = new testenv::IsolatedEnvironment;
    const std::filesystem::path r = root->root();
    for (const char* dir : {"work", "c/OS2/BITMAP"}) std::filesystem::create_directories(r / dir);
    root->Set("PM_METRICS", "1024x768:4:20")
        .Set("PM_DRIVES", "C=" + root->Path("c") + ";H=" + root->Path("home") + ";Z=/")
        .Apply();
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
    // If the process can't leave the work folder, root is kept, as the current directory still
    // lies inside it.
    if (chdir("/") != 0) return;
    delete root;
    root = nullptr;
  }
};

// gtest owns the registered object and deletes it.
const auto* registered = ::testing::AddGlobalTestEnvironment(new TilerEnvironment);

}  // namespace

const std::filesystem::path& Root() { return root->root(); }
const std::filesystem::path& WorkDir() { return work; }
std::string CapturePath() { return (work / "CAPTURE.BMP").string(); }

}  // namespace tilertest
