// What the demo tests read of a player's log: the screens entered (the user-action log names
// them) and the music volume the game settled on.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace vexa::test_support {

inline std::vector<std::string> screens_entered(const std::string& log) {
  std::vector<std::string> screens;
  const std::string prefix = "Loading screen object ";
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) screens.push_back(line.substr(prefix.size()));
  return screens;
}

// The last "music_volume=N" line, or "" when there is none.
inline std::string last_music_volume(const std::string& log) {
  const std::size_t at = log.rfind("\nmusic_volume=");
  return at == std::string::npos ? std::string() : log.substr(at + 1, log.find('\n', at + 1) - at - 1);
}

}  // namespace vexa::test_support
