// A fixture that gives each test its own drives: HOME, XDG_DATA_HOME and
// PM_DRIVES point into a temporary directory, and the drive map is reloaded
// from there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kernel/drive_map.h"
#include "test_env.h"

class DriveFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    std::filesystem::current_path(startDir_);
  }

  // A directory below the temporary root, made with its parents.
  std::filesystem::path Dir(const std::string& relative) {
    std::filesystem::path p = root_.path() / relative;
    std::filesystem::create_directories(p);
    return std::filesystem::canonical(p);
  }
  std::filesystem::path File(const std::string& relative, size_t size = 1) {
    std::filesystem::path p = root_.path() / relative;
    std::filesystem::create_directories(p.parent_path());
    testenv::WriteFile(p, std::vector<unsigned char>(size, 'x'));
    return std::filesystem::canonical(p);
  }

  // Sets PM_DRIVES ("" for the defaults), enters workingDir and reloads the
  // drive map.
  void Map(const std::string& mapText, const std::filesystem::path& workingDir) {
    drives_.reset();
    drives_ = std::make_unique<testenv::ScopedEnv>("PM_DRIVES", mapText);
    std::filesystem::current_path(workingDir);
    kernel::ReloadDriveMap();
  }

  testenv::TempDir root_;
  testenv::ScopedEnv home_{"HOME", (root_.path() / "home").string()};
  testenv::ScopedEnv data_{"XDG_DATA_HOME", (root_.path() / "data").string()};
  std::unique_ptr<testenv::ScopedEnv> drives_;
  std::filesystem::path startDir_ = std::filesystem::current_path();
};
