// Points every place the platform layer may touch (drives, home, clipboard,
// per-user directories) at a temporary directory for the whole test program.
#include <gtest/gtest.h>

#include <memory>

#include "test_env.h"

namespace {

class IsolatedPlaces : public ::testing::Environment {
 public:
  IsolatedPlaces()
      : drives_("PM_DRIVES", "C=" + root_.str()),
        home_("HOME", root_.str()),
        clipboard_("PM_CLIPBOARD", root_.str() + "/clipboard"),
        data_("XDG_DATA_HOME", root_.str() + "/data"),
        config_("XDG_CONFIG_HOME", root_.str() + "/config"),
        runtime_("XDG_RUNTIME_DIR", root_.str() + "/runtime") {}

 private:
  testenv::TempDir root_;
  testenv::ScopedEnv drives_;
  testenv::ScopedEnv home_;
  testenv::ScopedEnv clipboard_;
  testenv::ScopedEnv data_;
  testenv::ScopedEnv config_;
  testenv::ScopedEnv runtime_;
};

// Registered before main runs, so the settings hold before any platform call.
::testing::Environment* const places = ::testing::AddGlobalTestEnvironment(new IsolatedPlaces);

}  // namespace
