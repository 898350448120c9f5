// One database as the world sees it: records fetched, stored and deleted by name. The base is
// the neutral store, a database that is not open: nothing is found and nothing is written.
#pragma once

#include <cstdint>
#include <vector>

namespace vexa::world {

struct RecordStore {
  virtual ~RecordStore() = default;
  virtual bool open() const { return false; }
  virtual bool fetch(const char* name, std::vector<std::uint8_t>& record) {
    (void)name, (void)record;
    return false;
  }
  virtual bool store(const char* name, const std::vector<std::uint8_t>& record) {
    (void)name, (void)record;
    return false;
  }
  virtual bool remove(const char* name) {
    (void)name;
    return false;
  }
  // Closes the database and creates a new, empty one; false when that fails. A store that is
  // not open has nothing to recreate.
  virtual bool recreate() { return true; }
};

}  // namespace vexa::world
