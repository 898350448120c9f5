// The script machine's records in database files: object records fetched from the objects
// database, and the engine-variable record of a saved game.
#pragma once

#include "script/script.h"
#include "storage/db_file.h"

namespace vexa::script {

// Makes load_object_code and record_is_screen/object read from this database; it must stay
// open while the hook is installed.
void use_objects_database(ScriptState& state, storage::DbFile& objects);

// Writes the engine variables as record `record_name`; false when the database refused it.
bool save_engine_variables(const ScriptState& state, storage::DbFile& database, const char* record_name);
// Reads them back; a missing record logs "Cannot load internal names." and changes nothing.
void load_engine_variables(ScriptState& state, storage::DbFile& database, const char* record_name);

}  // namespace vexa::script
