// Screen and object patch records of patch.adb: their stored form, writing a screen's record
// when it is left, applying it when the screen is entered, and the per-object overrides.
#include "world/patch.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/le_bytes.h"
#include "core/log.h"

namespace vexa::world {

namespace {

// Keeps changes to screens and objects as fixed-layout records in one patch store, both kinds
// keyed by plain name. The patch setters read the record or start from an empty one, change one
// part, then encode and store it, so the rest survives. write_screen_patch captures a live screen
// in such a record, and apply_screen_patch replays it onto a screen, with world.patching set
// meanwhile. Records too short for their layout are logged and treated as missing. Editing a
// record leaves live screens and objects alone until it is applied.
void put_name(std::uint8_t* p, const char* name) { copy_name_field(reinterpret_cast<char*>(p), name); }
// Copies one byte less than the field and adds the terminator, so a stored name that fills its
// field still ends.
void get_name(char* out, const std::uint8_t* p) {
  std::memcpy(out, p, kNameSize - 1);
  out[kNameSize - 1] = '\0';
}
bool fetch_patch(WorldState& world, const char* name, std::vector<std::uint8_t>& record) {
  return world.data.patch->open() && name && world.data.patch->fetch(name, record);
}

bool store_patch(WorldState& world, const char* name, const std::vector<std::uint8_t>& record) {
  if (!world.data.patch->open()) return false;
  return world.data.patch->store(name, record);
}

// The screen's record, or a fresh all-zero one when it has none or the stored one is refused.
ScreenPatch screen_record_or_empty(WorldState& world, const char* screen_name) {
  ScreenPatch patch;
  read_screen_patch(world, screen_name, patch);
  return patch;
}

// A refused record counts as empty, so the setter that asked for it then stores a fresh one in its
// place.
ObjectPatch object_record_or_empty(WorldState& world, const char* object_name) {
  ObjectPatch patch;
  std::vector<std::uint8_t> record;
  if (fetch_patch(world, object_name, record)) {
    std::string error;
    if (!decode_object_patch(record.data(), record.size(), patch, error)) {
      core::log_printf(1, "Ignoring object patch %s: %s\n", object_name, error.c_str());
      patch = ObjectPatch{};
    }
  }
  return patch;
}

ScreenPatch::Entry* find_entry(ScreenPatch& patch, const char* name) {
  for (auto& entry : patch.entries)
    if (strcasecmp(entry.name, name) == 0) return &entry;
  return nullptr;
}

}  // namespace

// Stored form

std::vector<std::uint8_t> encode_screen_patch(const ScreenPatch& patch) {
  std::vector<std::uint8_t> out(kScreenPatchHeaderSize + kScreenPatchEntrySize * patch.entries.size(), 0);
  std::uint8_t* p = out.data();
  p[0] = patch.visited;
  put_name(p + 1, patch.region);
  put_name(p + 33, patch.previous);
  // Fields are packed without alignment: the first integer sits at 65, after one byte and two
  // 32-byte names. They therefore go through the byte writers instead of a struct copy.
  // decode_screen_patch reads the same offsets, and the two must change together.
  core::write_u32(p + 65, patch.load_mode);
  core::write_u32(p + 69, patch.char_x);
  core::write_u32(p + 73, patch.char_y);
  core::write_u32(p + 77, patch.char_dir);
  core::write_u32(p + 81, patch.char_shown);
  core::write_u32(p + 85, static_cast<std::int32_t>(patch.entries.size()));
  // The palette holds 256 RGB entries, 768 bytes, which is why the cursor name follows at 89 + 768
  // = 857.
  std::memcpy(p + 89, patch.palette, kPaletteSize);
  put_name(p + 857, patch.cursor);
  std::uint8_t* e = p + kScreenPatchHeaderSize;
  for (const auto& entry : patch.entries) {
    core::write_u16(e, entry.count);
    put_name(e + 2, entry.name);
    e += kScreenPatchEntrySize;
  }
  return out;
}

bool decode_screen_patch(const std::uint8_t* data, std::size_t size, ScreenPatch& out, std::string& error) {
  out = ScreenPatch{};
  if (!data || size < static_cast<std::size_t>(kScreenPatchHeaderSize)) {
    error = "record of " + std::to_string(size) + " bytes is shorter than its header";
    return false;
  }
  // The count is read only once the header is known to be there, and a negative or excessive one
  // is refused before it sizes anything. Extra bytes behind the last entry are accepted.
  std::int32_t n = core::read_i32(data + 85);
  if (n < 0 || n > kMaxPatchEntries ||
      size < kScreenPatchHeaderSize + static_cast<std::size_t>(n) * kScreenPatchEntrySize) {
    error = "entry count " + std::to_string(n) + " does not fit a record of " + std::to_string(size) + " bytes";
    return false;
  }
  out.visited = data[0];
  get_name(out.region, data + 1);
  get_name(out.previous, data + 33);
  out.load_mode = core::read_i32(data + 65);
  out.char_x = core::read_i32(data + 69);
  out.char_y = core::read_i32(data + 73);
  out.char_dir = core::read_i32(data + 77);
  out.char_shown = core::read_i32(data + 81);
  std::memcpy(out.palette, data + 89, kPaletteSize);
  get_name(out.cursor, data + 857);
  out.entries.resize(static_cast<std::size_t>(n));
  const std::uint8_t* e = data + kScreenPatchHeaderSize;
  for (auto& entry : out.entries) {
    entry.count = core::read_i16(e);
    get_name(entry.name, e + 2);
    e += kScreenPatchEntrySize;
  }
  return true;
}

std::vector<std::uint8_t> encode_object_patch(const ObjectPatch& patch) {
  std::vector<std::uint8_t> out(kObjectPatchSize, 0);
  put_name(out.data(), patch.text);
  put_name(out.data() + 32, patch.region);
  // The depth is a 16-bit value behind two 32-byte names, which makes up the 66 bytes of the
  // record.
  core::write_u16(out.data() + 64, patch.depth);
  return out;
}

bool decode_object_patch(const std::uint8_t* data, std::size_t size, ObjectPatch& out, std::string& error) {
  out = ObjectPatch{};
  if (!data || size < static_cast<std::size_t>(kObjectPatchSize)) {
    error = "record of " + std::to_string(size) + " bytes is shorter than 66";
    return false;
  }
  get_name(out.text, data);
  get_name(out.region, data + 32);
  out.depth = core::read_i16(data + 64);
  return true;
}

// False covers a missing and a refused record alike; `out` is then an empty patch, never a
// half-decoded one.
bool read_screen_patch(WorldState& world, const char* screen_name, ScreenPatch& out) {
  out = ScreenPatch{};
  std::vector<std::uint8_t> record;
  if (!fetch_patch(world, screen_name, record)) return false;
  std::string error;
  if (!decode_screen_patch(record.data(), record.size(), out, error)) {
    core::log_printf(1, "Ignoring screen patch %s: %s\n", screen_name, error.c_str());
    out = ScreenPatch{};
    return false;
  }
  return true;
}

// The name of the screen being patched doubles as the flag: apply_screen_patch fills it and
// empties it again.
bool patching_in_progress(const WorldState& world) { return world.patching[0] != '\0'; }

// Screen records

void write_screen_patch(WorldState& world, Screen& screen) {
  if (!world.data.patch->open()) return;
  core::log_printf(5, "Start screen patch\n");
  // Starts from the stored record because the region name is the one field not refreshed below; a
  // fresh record would lose a region set by set_screen_region_patch.
  ScreenPatch patch = screen_record_or_empty(world, screen.name);
  patch.visited = 1;
  patch.load_mode = screen.load_mode;
  // These values are stored when there is no character: position and direction -1, not shown.
  int x = -1, y = -1, dir = -1, shown = 0;
  if (world.character) world.character->snapshot(x, y, dir, shown);
  patch.char_x = x;
  patch.char_y = y;
  patch.char_dir = dir;
  patch.char_shown = shown;
  const char* cursor = world.cursor ? world.cursor->default_name() : nullptr;
  if (!cursor) cursor = screen.cursor_picture;
  copy_name_field(patch.cursor, cursor ? cursor : "");
  copy_name_field(patch.previous, screen.previous);
  std::memcpy(patch.palette, world.palette, kPaletteSize);
  // The list is rebuilt from the objects present now, so earlier additions and removal marks in
  // the record give way to the screen's actual content.
  patch.entries.clear();
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* object) {
    // Objects in the inventory are left out, as they would otherwise be put back on the screen at
    // the next visit. Clones and objects without references are not recorded either.
    if (object->ref_count <= 0 || (object->script.flags & (script::kFlagClone | script::kFlagInInventory))) return;
    ScreenPatch::Entry entry{};
    entry.count = object->ref_count;
    copy_name_field(entry.name, object->script.name);
    patch.entries.push_back(entry);
  });
  store_patch(world, screen.name, encode_screen_patch(patch));
  core::log_printf(5, "End screen patch\n");
}

bool screen_patch_state(WorldState& world, const char* screen_name, bool& first_visit) {
  ScreenPatch patch;
  bool found = read_screen_patch(world, screen_name, patch);
  // A record can exist before the first visit: set_screen_region_patch or
  // add_object_to_screen_patch on a screen not yet entered stores one with visited still 0. Both
  // the result and first_visit are then true.
  first_visit = !found || patch.visited == 0;
  return found;
}

void apply_screen_patch(WorldState& world, Screen& screen) {
  ScreenPatch patch;
  if (!read_screen_patch(world, screen.name, patch)) return;
  // Lets patching_in_progress answer true while add_object runs below. Both breaks in the loop
  // still lead to the line that clears it.
  copy_name_field(world.patching, screen.name);
  if (patch.region[0]) set_screen_region(world, screen, patch.region);
  screen.char_x = patch.char_x;
  screen.char_y = patch.char_y;
  screen.char_dir = patch.char_dir;
  screen.char_pos_valid = patch.char_shown;
  screen.load_mode = patch.load_mode;
  copy_name_field(screen.cursor_picture, patch.cursor);
  std::memcpy(screen.palette, patch.palette, kPaletteSize);
  // An empty name means none was recorded, so the screen keeps the one it has.
  if (patch.previous[0]) copy_name_field(screen.previous, patch.previous);
  for (const auto& entry : patch.entries) {
    // Zero or less is a removal: the object is released if the screen has it. A positive count,
    // taken from ref_count when the screen was written, is handed to add_object.
    if (entry.count <= 0) {
      GameObject* object = find_object(&screen, entry.name);
      if (object && object_present(*object)) release_object(world, nullptr, object, screen);
    } else if (!add_object(world, entry.name, screen, 0, entry.count)) {  // put back: its init ran before
      core::log_printf(1, "Patch error:");
      break;
    }
    // The remaining entries belong to a screen that is no longer current, so they are not applied.
    // After the loop only the world is touched, since the passed screen may already be freed.
    if (world.screen != &screen) break;  // an added object's code changed the screen
  }
  world.patching[0] = '\0';
}

int set_screen_region(WorldState& world, Screen& screen, const char* region_name) {
  Region* region = world.data.regions->open() ? read_region(*world.data.regions, region_name, nullptr) : nullptr;
  if (!region) {
    core::log_printf(1, "Cannot find region name %s for screen %s.\n", region_name ? region_name : "", screen.name);
    return -1;
  }
  // The old region is freed only once the new one has been read, so an unknown name leaves the
  // walk region as it was.
  if (screen.walk_region) free_region(screen.walk_region);
  screen.walk_region = region;
  return 1;
}

// Changes only the record. The region takes effect when apply_screen_patch next runs for that
// screen, and write_screen_patch preserves it until then.
int set_screen_region_patch(WorldState& world, const char* screen_name, const char* region_name) {
  if (!world.data.patch->open()) return 0;
  ScreenPatch patch = screen_record_or_empty(world, screen_name);
  copy_name_field(patch.region, region_name);
  return store_patch(world, screen_name, encode_screen_patch(patch)) ? 1 : 0;
}

int add_object_to_screen_patch(WorldState& world, const char* object_name, const char* screen_name) {
  if (!world.data.patch->open() || !object_name) return 0;
  ScreenPatch patch = screen_record_or_empty(world, screen_name);
  if (ScreenPatch::Entry* entry = find_entry(patch, object_name)) {
    // Counts are stored in 16 bits: one step past 32767 would read back as -32768, which
    // apply_screen_patch takes for a removal.
    if (entry->count < INT16_MAX) ++entry->count;
  } else {
    ScreenPatch::Entry added{};
    added.count = 1;
    copy_name_field(added.name, object_name);
    patch.entries.push_back(added);
  }
  return store_patch(world, screen_name, encode_screen_patch(patch)) ? 1 : 0;
}

int remove_object_from_screen_patch(WorldState& world, const char* object_name, const char* screen_name,
                                    bool only_if_listed) {
  if (!world.data.patch->open() || !object_name) return 0;
  ScreenPatch patch = screen_record_or_empty(world, screen_name);
  bool listed = false;
  for (auto it = patch.entries.begin(); it != patch.entries.end(); ++it)
    if (strcasecmp(it->name, object_name) == 0) {
      // The whole entry goes, whatever its count. Erasing invalidates the iterator, so the loop
      // has to stop here.
      patch.entries.erase(it);
      listed = true;
      break;
    }
  if (!listed) {
    // An unlisted object can still be on the screen when the patch is applied, so a count of -1 is
    // stored to make apply_screen_patch release it. With only_if_listed nothing is written and the
    // result is 0.
    if (only_if_listed) return 0;
    ScreenPatch::Entry removed{};
    removed.count = -1;
    copy_name_field(removed.name, object_name);
    patch.entries.push_back(removed);
  }
  return store_patch(world, screen_name, encode_screen_patch(patch)) ? 1 : 0;
}

bool object_in_screen_patch(WorldState& world, const char* object_name, const char* screen_name) {
  ScreenPatch patch;
  if (!object_name || !read_screen_patch(world, screen_name, patch)) return false;
  ScreenPatch::Entry* entry = find_entry(patch, object_name);
  // A removal mark is an entry too, so finding the name is not enough.
  return entry && entry->count > 0;
}

// Object records

void apply_object_patch(WorldState& world, GameObject& object) {
  std::vector<std::uint8_t> record;
  if (!fetch_patch(world, object.script.name, record)) return;
  ObjectPatch patch;
  std::string error;
  if (!decode_object_patch(record.data(), record.size(), patch, error)) {
    core::log_printf(1, "Ignoring object patch %s: %s\n", object.script.name, error.c_str());
    return;
  }
  // Empty names and a depth of 0 mean no override, so the object keeps what it has. A name that
  // cannot be found is logged by the setter and the other overrides still apply.
  if (patch.text[0]) set_object_text(world, object, patch.text);
  if (patch.region[0]) set_object_region(world, object, patch.region);
  if (patch.depth != 0) object.depth = patch.depth;
}

int set_object_text_patch(WorldState& world, const char* object_name, const char* text_name) {
  if (!world.data.patch->open()) return 0;
  ObjectPatch patch = object_record_or_empty(world, object_name);
  copy_name_field(patch.text, text_name);
  return store_patch(world, object_name, encode_object_patch(patch)) ? 1 : 0;
}

int set_object_region_patch(WorldState& world, const char* object_name, const char* region_name) {
  if (!world.data.patch->open()) return 0;
  ObjectPatch patch = object_record_or_empty(world, object_name);
  copy_name_field(patch.region, region_name);
  return store_patch(world, object_name, encode_object_patch(patch)) ? 1 : 0;
}

int set_object_depth_patch(WorldState& world, const char* object_name, int depth) {
  if (!world.data.patch->open()) return 0;
  ObjectPatch patch = object_record_or_empty(world, object_name);
  // The record holds 16 bits, so the depth has to lie between -32768 and 32767. Storing 0 cancels
  // the override, as apply_object_patch skips it.
  patch.depth = static_cast<std::int16_t>(depth);
  return store_patch(world, object_name, encode_object_patch(patch)) ? 1 : 0;
}

int set_object_text(WorldState& world, GameObject& object, const char* text_name) {
  std::vector<std::uint8_t> text;
  if (!text_name || !world.data.texts->open() || !world.data.texts->fetch(text_name, text)) {
    core::log_printf(1, "Cannot find text name %s in object %s.\n", text_name ? text_name : "", object.script.name);
    return -1;
  }
  // One byte more than the record, for the terminator. The block comes from malloc because
  // reset_object and the next call here release it with std::free.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) core::fatal_error("Out of memory allocating text area.\n");
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  // The old text goes only now that its replacement is complete, so a failed lookup leaves the
  // object's text unchanged.
  std::free(object.text);
  object.text = copy;
  return 1;
}

int set_object_region(WorldState& world, GameObject& object, const char* region_name) {
  Region* region = (region_name && world.data.regions->open())
                       ? read_region(*world.data.regions, region_name, nullptr)
                       : nullptr;
  if (!region) {
    core::log_printf(1, "Cannot find region name %s in object %s.\n", region_name ? region_name : "",
                     object.script.name);
    return -1;
  }
  // Reached only with a new region in hand; after a failed read the object keeps its old one. The
  // trap region is not affected.
  if (object.region) free_region(object.region);
  object.region = region;
  return 1;
}

// Removes a screen's or an object's record alike. Live state is not rolled back, and a screen gets
// a new record as soon as write_screen_patch runs for it.
void clear_patch(WorldState& world, const char* record_name) {
  core::log_printf(5, "Clear patch start\n");
  if (world.data.patch->open() && record_name) world.data.patch->remove(record_name);
  core::log_printf(5, "Clear patch end\n");
}

}  // namespace vexa::world
