// Waiting for a thread of this process to end, known by its name.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace testenv {

// Whether a thread of this process is named name now.
inline bool ThreadNamed(const std::string& name) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) return true;
  }
  return false;
}

// Waits up to a minute until no thread is named name; false if one still is.
inline bool WaitUntilNoThreadNamed(const std::string& name) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (ThreadNamed(name)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace testenv
