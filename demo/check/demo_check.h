// Build-time check of a game's sources: every name its scripts hand to a picture, animation,
// sample, object, screen, region or text instruction must be defined by the manifest (and a
// file name must name a file of the game folder), and every region text must parse.
#pragma once

#include <string>
#include <vector>

namespace vexa::demo {

// One line of a vexa-adb manifest: KIND NAME SOURCE.
struct ManifestEntry {
  std::string kind, name, source;
  int line = 0;
};

// Reads the manifest; malformed lines are reported in `problems` and skipped.
std::vector<ManifestEntry> read_manifest(const std::string& path, std::vector<std::string>& problems);

// Checks the game described by the manifest; `game_dir` holds the files that file-name records
// name. Returns one message per problem, each starting with the source file and line.
std::vector<std::string> check_game(const std::string& manifest_path, const std::string& game_dir);

}  // namespace vexa::demo
