// The global variable table: creation-ordered entries and a name-sorted index searched by
// binary search, case-insensitively.
#include "script/variables.h"

#include <cstring>

#include "storage/names.h"

namespace vexa::script {
namespace {

// Binary search; found: the sorted position, else -(insertion position) - 1.
int search(const VarTable& vars, int count, const char* name) {
  int lo = 0, hi = count - 1;
  while (hi >= lo) {
    int mid = lo + (hi - lo) / 2;
    int c = compare_names(vars.entries[vars.sorted[mid]].name, name);
    if (c > 0) hi = mid - 1;
    else if (c < 0) lo = mid + 1;
    else return mid;
  }
  // With "a" and "c" indexed, looking for "b" ends at lo = 1 and returns -2; the extra -1 keeps
  // "insert at 0" apart from "found at 0".
  return -lo - 1;
}

void insert_sorted(VarTable& vars, int count, int position, int index) {
  // Only the indexes shift, so entry numbers held elsewhere stay valid; the caller raises the
  // indexed count.
  std::memmove(&vars.sorted[position + 1], &vars.sorted[position], sizeof(vars.sorted[0]) * (count - position));
  vars.sorted[position] = index;
}

}  // namespace

int compare_names(const char* a, const char* b) { return storage::name_compare(a, b); }

int find_var(const VarTable& vars, const char* name) {
  if (!name) return -1;
  int at = search(vars, vars.indexed, name);
  return at >= 0 ? vars.sorted[at] : -1;
}

int add_var(VarTable& vars, const char* name) {
  if (vars.count >= kMaxVars || !name) return -1;
  int at = search(vars, vars.indexed, name);
  if (at >= 0) return vars.sorted[at];
  int index = vars.count;
  VarEntry& entry = vars.entries[index];
  // clear_vars leaves old names in place, so a reused entry may still hold one.
  std::memset(entry.name, 0, sizeof(entry.name));
  // Neither count has been raised yet, so this return leaves the table's contents as they were.
  if (!copy_ident(entry.name, name)) return -1;  // too long: logged, nothing created
  entry.value = 0;
  insert_sorted(vars, vars.indexed, -at - 1, index);
  vars.indexed += 1;
  vars.count += 1;
  return index;
}

std::int32_t var_by_index(const VarTable& vars, int index) {
  // The -1 of a failed find_var therefore reads as 0.
  return index >= 0 && index < vars.count ? vars.entries[index].value : 0;
}

void set_var_by_index(VarTable& vars, int index, std::int32_t value) {
  if (index >= 0 && index < vars.count) vars.entries[index].value = value;
}

void clear_vars(VarTable& vars) {
  vars.count = 0;
  vars.indexed = 0;
  // Outdates every VarCacheEntry filled earlier; add_var needs no such step because it moves no
  // entry.
  vars.generation += 1;
}

void rebuild_var_index(VarTable& vars) {
  if (vars.count < 0) vars.count = 0;
  if (vars.count > kMaxVars) vars.count = kMaxVars;
  int indexed = 0;
  for (int i = 0; i < vars.count; ++i) {
    vars.entries[i].name[kNameSize - 1] = '\0';  // a loaded name always ends inside its field
    int at = search(vars, indexed, vars.entries[i].name);
    // The first of equal names wins: "Door", "key", "DOOR" give count 3 but indexed 2, and the
    // third is reachable only by index.
    if (at >= 0) continue;
    insert_sorted(vars, indexed, -at - 1, i);
    ++indexed;
  }
  vars.indexed = indexed;
  vars.generation += 1;
}

}  // namespace vexa::script
