// Mouse areas: regions in view coordinates that add one object when the mouse enters them and
// another when it leaves. Engine-wide, kept across screens, ordered by the creator's depth.
#pragma once

#include <cstdint>

#include "core/item_list.h"
#include "world/region.h"
#include "world/world.h"

namespace vexa::interaction {

constexpr int kMouseAreaCapacity = 100;
constexpr int kAreaClosed = 0, kAreaOpen = 1, kAreaRestricted = 2;

struct MouseArea : core::ListItem {
  world::Region* region;  // owned
  char enter[world::kNameSize];
  char leave[world::kNameSize];
  std::int32_t enabled;  // works while above 0
  std::int32_t state;
  std::int32_t valid;
  std::int32_t depth;
};

struct MouseAreas {
  core::ItemList list = {};
  bool ready = false;
};

void init_mouse_areas(MouseAreas& areas);
void free_mouse_areas(MouseAreas& areas);
// Takes ownership of the region; -1 (and the region freed) when the list is full.
int add_mouse_area(MouseAreas& areas, world::Region* region, const char* enter, const char* leave, int depth);
// Mode -1 deletes, 0 disables (closing an open area), 1 enables. Unknown numbers do nothing.
void mouse_area_mode(MouseAreas& areas, world::WorldState& world, int number, int mode);
// Per frame: (x, y) in world coordinates; `player_enabled` gates opening and closing.
void update_mouse_areas(MouseAreas& areas, world::WorldState& world, int x, int y, bool player_enabled,
                        bool verbose);
void close_mouse_areas(MouseAreas& areas, world::WorldState& world);
// The entry of a number, or none when the number is outside the list or unused.
MouseArea* mouse_area_at(MouseAreas& areas, int number);

}  // namespace vexa::interaction
