// Screen and object patches kept in patch.adb: which objects a screen holds and how often,
// its walk region, the main character's place, palette and mouse picture, and per-object text,
// region and depth overrides. Written when a screen is left and applied when it is entered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

namespace vexa::world {

constexpr int kScreenPatchHeaderSize = 889;
constexpr int kScreenPatchEntrySize = 34;
constexpr int kObjectPatchSize = 66;
constexpr int kMaxPatchEntries = 10000;  // more than any screen can hold; bounds a stored count

// The header of a screen patch record in memory.
struct ScreenPatch {
  std::uint8_t visited = 0;
  char region[kNameSize] = {};
  char previous[kNameSize] = {};
  std::int32_t load_mode = 0;
  std::int32_t char_x = 0, char_y = 0, char_dir = 0, char_shown = 0;
  std::uint8_t palette[kPaletteSize] = {};
  char cursor[kNameSize] = {};
  struct Entry {
    std::int16_t count;
    char name[kNameSize];
  };
  std::vector<Entry> entries;
};

struct ObjectPatch {
  char text[kNameSize] = {};
  char region[kNameSize] = {};
  std::int16_t depth = 0;
};

// Record forms. decode_* refuse (false, with `error` set) a record that is short or whose
// entry count does not match its length; names are always cut to 31 characters.
std::vector<std::uint8_t> encode_screen_patch(const ScreenPatch& patch);
bool decode_screen_patch(const std::uint8_t* data, std::size_t size, ScreenPatch& out, std::string& error);
std::vector<std::uint8_t> encode_object_patch(const ObjectPatch& patch);
bool decode_object_patch(const std::uint8_t* data, std::size_t size, ObjectPatch& out, std::string& error);

// Reads the screen's record; false when absent or refused (the refusal is logged).
bool read_screen_patch(WorldState& world, const char* screen_name, ScreenPatch& out);

void write_screen_patch(WorldState& world, Screen& screen);
// Whether the screen has a record and whether this is a first visit (no record, or visited 0).
bool screen_patch_state(WorldState& world, const char* screen_name, bool& first_visit);
void apply_screen_patch(WorldState& world, Screen& screen);
int set_screen_region(WorldState& world, Screen& screen, const char* region_name);
int set_screen_region_patch(WorldState& world, const char* screen_name, const char* region_name);
int add_object_to_screen_patch(WorldState& world, const char* object_name, const char* screen_name);
int remove_object_from_screen_patch(WorldState& world, const char* object_name, const char* screen_name,
                                    bool only_if_listed);
bool object_in_screen_patch(WorldState& world, const char* object_name, const char* screen_name);
void apply_object_patch(WorldState& world, GameObject& object);
int set_object_text_patch(WorldState& world, const char* object_name, const char* text_name);
int set_object_region_patch(WorldState& world, const char* object_name, const char* region_name);
int set_object_depth_patch(WorldState& world, const char* object_name, int depth);
int set_object_text(WorldState& world, GameObject& object, const char* text_name);
int set_object_region(WorldState& world, GameObject& object, const char* region_name);
void clear_patch(WorldState& world, const char* record_name);

// True while a patch is applied; the patch-changing instructions are refused meanwhile.
bool patching_in_progress(const WorldState& world);

}  // namespace vexa::world
