// Points every place the platform layer may touch (drives, home, clipboard,
// per-user directories) at a temporary directory for the whole test program.
#include <gtest/gtest.h>

#include "isolated_env.h"

namespace {

class IsolatedPlaces : public ::testing::Environment {
 public:
  IsolatedPlaces() { places_.Set("PM_DRIVES", "C=" + places_.root().string()).Apply(); }

 private:
  testenv::IsolatedEnvironment places_;
};

// Registered before main runs, so the settings hold before any platform call.
::testing::Environment* const places = ::testing::AddGlobalTestEnvironment(new IsolatedPlaces);

}  // namespace
