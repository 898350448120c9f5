// The global script variables: up to 10000 named 32-bit integers in creation order, with a
// sorted index for binary search by name (ignoring case). Entries never move while the table lives.
#pragma once

#include <cstdint>

#include "script/object.h"

namespace vexa::script {

constexpr int kMaxVars = 10000;

struct VarEntry {
  char name[kNameSize];
  std::int32_t value;
};
static_assert(sizeof(VarEntry) == 36, "saved games store 36-byte entries");

// One game: emptied by a new game, replaced by a loaded saved game.
struct VarTable {
  std::int32_t count = 0;
  VarEntry entries[kMaxVars];
  std::int32_t sorted[kMaxVars];  // entry indexes ordered by name
  std::int32_t indexed = 0;       // entries in `sorted` (fewer than count after a load with duplicates)
  std::uint32_t generation = 0;   // changes whenever entries are dropped or re-indexed (clear, load)
};

int compare_names(const char* a, const char* b);  // the storage name order: A-Z folded to a-z
int find_var(const VarTable& vars, const char* name);
int add_var(VarTable& vars, const char* name);    // -1 when the table is full
std::int32_t var_by_index(const VarTable& vars, int index);
void set_var_by_index(VarTable& vars, int index, std::int32_t value);
void clear_vars(VarTable& vars);

// Rebuilds the sorted index after the entries were replaced by a loaded game (saved games
// store the count as int32, then that many 36-byte entries in storage order); names that are
// already present (ignoring case) are not indexed twice. Counts outside 0..10000 are cut.
void rebuild_var_index(VarTable& vars);

}  // namespace vexa::script
