// Record stores over the data set's databases, for the screens and their patches, and over a
// database file of its own.
#include "world/world_data.h"

#include <cstring>
#include <string>

namespace vexa::world {

namespace {

// One role of the data set. Open once connected, as the roles' files may come and go (patch.adb
// is made again for a new game); a role whose file is missing finds nothing.
class DataSetStore : public RecordStore {
 public:
  explicit DataSetStore(storage::DataSet& set) : s(set) {}
  bool open() const override { return true; }

 protected:
  storage::DataSet& s;
};

class TextStore final : public DataSetStore {
 public:
  using DataSetStore::DataSetStore;
  bool fetch(const char* name, std::vector<std::uint8_t>& record) override {
    std::string text;
    if (!name || !s.texts || !storage::read_text(s, name, text)) return false;
    record.assign(text.begin(), text.end());
    return true;
  }
};

class FileNameStore final : public DataSetStore {
 public:
  using DataSetStore::DataSetStore;
  bool fetch(const char* name, std::vector<std::uint8_t>& record) override {
    char file[storage::kNameSize];
    if (!name || !s.fnames || !storage::read_file_name(s, name, file)) return false;
    record.assign(file, file + strnlen(file, storage::kNameSize - 1));
    record.push_back(0);
    return true;
  }
};

class RegionStore final : public DataSetStore {
 public:
  using DataSetStore::DataSetStore;
  bool fetch(const char* name, std::vector<std::uint8_t>& record) override {
    return name && s.regions && storage::db_read_record(*s.regions, name, record);
  }
};

class PatchStore final : public DataSetStore {
 public:
  using DataSetStore::DataSetStore;
  bool fetch(const char* name, std::vector<std::uint8_t>& record) override {
    return name && s.patch && storage::db_read_record(*s.patch, name, record);
  }
  bool store(const char* name, const std::vector<std::uint8_t>& record) override {
    return name && s.patch &&
           storage::db_write(*s.patch, name, record.data(), static_cast<std::int32_t>(record.size())) >= 0;
  }
  bool remove(const char* name) override { return name && s.patch && storage::db_delete(*s.patch, name) == 1; }
  bool recreate() override {
    if (s.patch) storage::db_close_discard(s.patch);
    s.patch = storage::db_create(s.patch_path.c_str(), storage::kPatchCapacity, storage::kPatchGrowth, 0, false);
    return static_cast<bool>(s.patch);
  }
};

template <class Store>
RecordStore* own(GameData& data, storage::DataSet& set) {
  data.owned.push_back(std::make_unique<Store>(set));
  return data.owned.back().get();
}

}  // namespace

void connect_data_set(WorldState& world, storage::DataSet& set) {
  GameData& data = world.data;
  data.owned.clear();
  data.texts = own<TextStore>(data, set);
  data.fnames = own<FileNameStore>(data, set);
  data.regions = own<RegionStore>(data, set);
  data.patch = own<PatchStore>(data, set);
}

bool DbFileStore::fetch(const char* name, std::vector<std::uint8_t>& record) {
  return name && db_ && storage::db_read_record(*db_, name, record);
}

}  // namespace vexa::world
