// Object records and the engine-variable record through the database layer.
#include "script/database_io.h"

namespace vexa::script {

// The hook holds a reference to `objects`, not a copy. Installing it again replaces the database
// used before.
void use_objects_database(ScriptState& state, storage::DbFile& objects) {
  state.hooks.fetch_object_record = [&objects](const char* name, std::vector<std::uint8_t>& record) {
    return storage::db_read_record(objects, name, record);
  };
}

bool save_engine_variables(const ScriptState& state, storage::DbFile& database, const char* record_name) {
  // Settling works on a copy, so saving in the middle of a fade does not disturb the running
  // volumes.
  const std::vector<std::uint8_t> bytes = encode_engine_vars(settled_engine_vars(state));
  return storage::db_write(database, record_name, bytes.data(), static_cast<std::int32_t>(bytes.size())) >= 0;
}

void load_engine_variables(ScriptState& state, storage::DbFile& database, const char* record_name) {
  std::vector<std::uint8_t> bytes;
  const bool present = storage::db_read_record(database, record_name, bytes);
  // When the record is missing, `present` is false and decoding returns before it looks at the
  // bytes.
  decode_engine_vars(state, bytes.data(), bytes.size(), present);
}

}  // namespace vexa::script
