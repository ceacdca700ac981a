/*
 * Reads an environment variable; unset and empty both give an empty string.
 */
#include "platform/settings.h"

#include <cstdlib>

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
