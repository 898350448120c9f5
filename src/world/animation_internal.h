// Helpers the animation, screen-sound and instruction files share: the per-process rings,
// phase-variable access, variable names for messages and file names from the names database.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/animation.h"
#include "world/world.h"

namespace vexa::world::anim_detail {

// Joins `item` to the ring whose entry point the process keeps in `head`.
template <class T>
void ring_join(void*& head, T* item) {
  T* first = static_cast<T*>(head);
  if (!first) {
    item->ring_next = item->ring_prev = item;
    head = item;
    return;
  }
  item->ring_next = first;
  item->ring_prev = first->ring_prev;
  first->ring_prev->ring_next = item;
  first->ring_prev = item;
}

template <class T>
void ring_leave(void*& head, T* item) {
  if (!item->ring_next) return;
  if (item->ring_next == item) {
    if (head == item) head = nullptr;
  } else {
    if (head == item) head = item->ring_next;
    item->ring_prev->ring_next = item->ring_next;
    item->ring_next->ring_prev = item->ring_prev;
  }
  item->ring_next = item->ring_prev = nullptr;
}

// Phase variables are global script variables by index; negative indexes read 0 and write nothing.
inline std::int32_t read_phase(const WorldState& world, int index) {
  return world.script && index >= 0 ? script::var_by_index(world.script->vars, index) : 0;
}
inline void write_phase(WorldState& world, int index, std::int32_t value) {
  if (world.script && index >= 0) script::set_var_by_index(world.script->vars, index, value);
}
inline const char* var_name(const WorldState& world, int index) {
  if (!world.script || index < 0 || index >= world.script->vars.count) return "";
  return world.script->vars.entries[index].name;
}

// Registers a world instruction with the script machine; nothing when there is none.
inline void register_op(WorldState& world, int opcode, script::WorldOp op) {
  if (world.script) script::register_world_op(*world.script, opcode, std::move(op));
}

// A world instruction as a named function, and a table of them by opcode.
struct Instruction {
  script::Opcode opcode;
  int (*run)(WorldState* world, script::OpCall& call);
};
template <std::size_t N>
void register_instructions(WorldState& world, const Instruction (&table)[N]) {
  WorldState* w = &world;
  for (const Instruction& entry : table)
    register_op(world, entry.opcode, [w, run = entry.run](script::OpCall& c) { return run(w, c); });
}

// The same for instructions that also need the animation layer.
struct AnimationInstruction {
  script::Opcode opcode;
  int (*run)(AnimationState* animation, WorldState* world, script::OpCall& call);
};
template <std::size_t N>
void register_instructions(AnimationState& animation, WorldState& world, const AnimationInstruction (&table)[N]) {
  AnimationState* a = &animation;
  WorldState* w = &world;
  for (const AnimationInstruction& entry : table)
    register_op(world, entry.opcode, [a, w, run = entry.run](script::OpCall& c) { return run(a, w, c); });
}

// A name for a log line: an absent one prints as empty.
inline const char* or_empty(const char* s) { return s ? s : ""; }

// Frees the PictureDesc kept in an untyped slot and empties the slot.
inline void free_picture_desc(void*& slot) {
  if (!slot) return;
  PictureDesc* picture = static_cast<PictureDesc*>(slot);
  std::free(picture->pixels);
  delete picture;
  slot = nullptr;
}

inline void copy_name(char* dst, const char* src) {
  int i = 0;
  for (; src && src[i] && i < kNameSize - 1; ++i) dst[i] = src[i];
  dst[i] = '\0';
}

// Copies the names database's record for a logical name into `file`; false when there is
// no record (an empty record gives an empty name and true).
inline bool find_file_name(WorldState& world, const char* name, char* file) {
  file[0] = '\0';
  std::vector<std::uint8_t> record;
  if (!name || !world.data.fnames->open() || !world.data.fnames->fetch(name, record)) return false;
  std::size_t n = 0;
  while (n < record.size() && n < static_cast<std::size_t>(kNameSize - 1) && record[n]) ++n;
  std::memcpy(file, record.data(), n);
  file[n] = '\0';
  return true;
}

// The file name a logical name stands for in the names database; false when it has none.
inline bool resolve_file(WorldState& world, const char* name, char* file) {
  return find_file_name(world, name, file) && file[0] != '\0';
}

// Wakes a process that waits for an item that ended; the process table runs it after the tick.
inline void release_waiter(script::Process* owner) {
  if (owner && owner->state == script::PS_PASSIVE) {
    owner->state = script::PS_ACTIVE;
    owner->resumed = 1;
  }
}

}  // namespace vexa::world::anim_detail
