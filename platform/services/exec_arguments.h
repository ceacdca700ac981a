// The argument vector of a started program, as the platform's C start-up
// code makes it from the argument block. Internal to the layer.
#pragma once

#include <string>
#include <vector>

namespace execargs {

// The words of the argument text: runs of blanks and tabs separate them, and
// every other character, double quotes included, belongs to a word.
std::vector<std::string> SplitArgumentText(const char* text);

// argv of the block "program name\0argument text\0\0": the program name,
// then the words of the argument text. fallbackName stands in for a missing
// block.
std::vector<std::string> ArgumentVector(const char* block, const char* fallbackName);

// The strings of an environment block "NAME=value\0...\0\0".
std::vector<std::string> EnvironmentStrings(const char* block);

}  // namespace execargs
