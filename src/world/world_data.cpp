// Record stores over the data set's databases, for the screens and their patches.
#include "world/world_data.h"

#include <string>

namespace vexa::world {

void connect_data_set(WorldState& world, storage::DataSet& set) {
  storage::DataSet* s = &set;
  world.data.texts.fetch = [s](const char* name, std::vector<std::uint8_t>& record) {
    std::string text;
    if (!name || !s->texts || !storage::read_text(*s, name, text)) return false;
    record.assign(text.begin(), text.end());
    return true;
  };
  world.data.fnames.fetch = [s](const char* name, std::vector<std::uint8_t>& record) {
    char file[storage::kNameSize];
    if (!name || !s->fnames || !storage::read_file_name(*s, name, file)) return false;
    record.assign(file, file + strnlen(file, storage::kNameSize - 1));
    record.push_back(0);
    return true;
  };
  world.data.regions.fetch = [s](const char* name, std::vector<std::uint8_t>& record) {
    return name && s->regions && storage::db_read_record(*s->regions, name, record);
  };
  world.data.patch.fetch = [s](const char* name, std::vector<std::uint8_t>& record) {
    return name && s->patch && storage::db_read_record(*s->patch, name, record);
  };
  world.data.patch.store = [s](const char* name, const std::vector<std::uint8_t>& record) {
    return name && s->patch &&
           storage::db_write(*s->patch, name, record.data(), static_cast<std::int32_t>(record.size())) >= 0;
  };
  world.data.patch.remove = [s](const char* name) { return name && s->patch && storage::db_delete(*s->patch, name) == 1; };
  world.data.recreate_patch = [s]() {
    if (s->patch) storage::db_close_discard(s->patch);
    s->patch = storage::db_create(s->patch_path.c_str(), storage::kPatchCapacity, storage::kPatchGrowth, 0, false);
    return static_cast<bool>(s->patch);
  };
}

}  // namespace vexa::world
