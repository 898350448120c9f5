// Connects the world's record stores to the game's data set: texts and file names through the
// storage readers (unscrambled once per read), regions from data.adb, and patch.adb; and a
// database file of its own as a record store to read from.
#pragma once

#include "storage/data_set.h"
#include "world/world.h"

namespace vexa::world {

// Points world.data at the data set; `set` must outlive the world's use of it. The objects
// role is the script machine's (ScriptHooks::fetch_object_record).
void connect_data_set(WorldState& world, storage::DataSet& set);

// Reads the records of one database file (none: not open); writes go nowhere.
class DbFileStore final : public RecordStore {
 public:
  explicit DbFileStore(storage::DbFile* db) : db_(db) {}
  bool open() const override { return db_ != nullptr; }
  bool fetch(const char* name, std::vector<std::uint8_t>& record) override;

 private:
  storage::DbFile* db_;
};

}  // namespace vexa::world
