// One test's isolation from the user's own files and desktop: a scratch
// folder, and the settings that point HOME, the XDG directories, the drives
// and the clipboard into it and leave every other layer setting at its
// default. A test changes what it needs with Set, then hands Entries to a
// program it starts, or applies them to its own process.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_env.h"

namespace testenv {

class IsolatedEnvironment {
 public:
  // The folders home, data, config, cache, runtime (private), clipboard and
  // c (drive C) inside the scratch folder, and the settings naming them.
  IsolatedEnvironment() {
    for (const char* dir : {"home", "data", "config", "cache", "runtime", "clipboard", "c"})
      std::filesystem::create_directories(root() / dir);
    chmod(Path("runtime").c_str(), 0700);
    settings_ = {
        {"HOME", Path("home")},
        {"XDG_DATA_HOME", Path("data")},
        {"XDG_CONFIG_HOME", Path("config")},
        {"XDG_CACHE_HOME", Path("cache")},
        {"XDG_RUNTIME_DIR", Path("runtime")},
        {"PM_CLIPBOARD", Path("clipboard")},
        {"PM_DRIVES", "C=" + Path("c")},
        {"PM_DISPLAY", "null"},
        {"PM_METRICS", ""},
        {"PM_INPUT", ""},
        {"PM_INPUT_LINE", ""},
        {"PM_SCREENSHOT", ""},
        {"PM_SCALE", ""},
    };
  }
  IsolatedEnvironment(const IsolatedEnvironment&) = delete;
  IsolatedEnvironment& operator=(const IsolatedEnvironment&) = delete;

  // Changes or adds a setting; an empty value is the setting's default, as
  // an unset one.
  IsolatedEnvironment& Set(const std::string& name, const std::string& value) {
    settings_[name] = value;
    return *this;
  }

  const std::filesystem::path& root() const { return dir_.path(); }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  // NAME=VALUE entries for a program the test starts, those of overrides
  // (NAME=VALUE) winning.
  std::vector<std::string> Entries(const std::vector<std::string>& overrides = {}) const {
    std::map<std::string, std::string> settings = settings_;
    for (const std::string& entry : overrides) {
      const size_t eq = entry.find('=');
      settings[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : settings) entries.push_back(name + "=" + value);
    return entries;
  }

  // Sets them in this process until the object goes.
  IsolatedEnvironment& Apply() {
    for (const auto& [name, value] : settings_) applied_.push_back(std::make_unique<ScopedEnv>(name.c_str(), value));
    return *this;
  }

 private:
  TempDir dir_;
  std::map<std::string, std::string> settings_;
  std::vector<std::unique_ptr<ScopedEnv>> applied_;
};

}  // namespace testenv
