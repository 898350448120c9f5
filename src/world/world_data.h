// Connects the world's record stores to the game's data set: texts and file names through the
// storage readers (unscrambled once per read), regions from data.adb, and patch.adb.
#pragma once

#include "storage/data_set.h"
#include "world/world.h"

namespace vexa::world {

// Points world.data at the data set; `set` must outlive the world's use of it. The objects
// role is the script machine's (ScriptHooks::fetch_object_record).
void connect_data_set(WorldState& world, storage::DataSet& set);

}  // namespace vexa::world
