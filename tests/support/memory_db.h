// An in-memory database for tests: records by name, compared ignoring case, served as the
// world's RecordStore.
#pragma once

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "world/world.h"

namespace vexa::world::test {

inline std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A database held in memory, names compared ignoring case; recreating it empties it.
struct MemoryDb final : RecordStore {
  std::map<std::string, std::vector<std::uint8_t>> records;
  bool open() const override { return true; }
  bool fetch(const char* name, std::vector<std::uint8_t>& out) override {
    auto it = records.find(lower(name));
    if (it == records.end()) return false;
    out = it->second;
    return true;
  }
  bool store(const char* name, const std::vector<std::uint8_t>& record) override {
    records[lower(name)] = record;
    return true;
  }
  bool remove(const char* name) override { return records.erase(lower(name)) > 0; }
  bool recreate() override {
    records.clear();
    return true;
  }
  void put(const std::string& name, const std::string& text) {
    records[lower(name.c_str())] = std::vector<std::uint8_t>(text.begin(), text.end());
  }
};

}  // namespace vexa::world::test
