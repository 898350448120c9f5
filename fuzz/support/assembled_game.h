// A small game for the fuzz targets: object records assembled once from sources, served as the
// script machine's objects database.
#pragma once

#include <strings.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "script/assembler.h"
#include "script/script.h"

namespace vexa::fuzz_support {

struct AssembledGame {
  std::map<std::string, std::vector<std::uint8_t>> objects;

  AssembledGame(std::initializer_list<std::pair<const char*, const char*>> sources) {
    for (const auto& [name, source] : sources) {
      std::vector<std::uint8_t> record;
      std::string error;
      if (script::assemble_source(source, name, record, error)) objects[name] = record;
    }
  }

  // Points the script machine's objects database at these records (names ignore case).
  void serve(script::ScriptState& script) const {
    script.hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      for (const auto& [key, record] : objects)
        if (strcasecmp(key.c_str(), name) == 0) {
          out = record;
          return true;
        }
      return false;
    };
  }
};

}  // namespace vexa::fuzz_support
