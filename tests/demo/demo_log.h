// What the demo's end-to-end tests read in a player's log: the messages that mean the game or
// the engine went wrong (a script error, a missing name or file, an instruction the engine
// lacks), and the log's lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vexa::demo_test {

inline constexpr const char* kLogFaults[] = {
    "Cannot find",       "is not available", "Error ",           "stack underflow",    "stack overflow",
    "Invalid ",          "used before definition", "does not exist", "is not in the scene", "Cannot remove",
    "was not found",     "is not found",     "Patch error",      "Cannot read code",   "Fatal",
    "not found in group file", "Cannot play joking"};

// The first line of `lines` that holds one of the fault messages, or "" when there is none.
inline std::string first_fault(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    for (const char* fault : kLogFaults)
      if (line.find(fault) != std::string::npos) return line;
  return "";
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace vexa::demo_test
