// Mouse areas: adding, enabling, deleting, the per-frame enter and leave test and the close at a
// screen change. An area's number is the index of its entry in the list's storage.
#include "interaction/mouse_area.h"

#include "core/log.h"

namespace vexa::interaction {

namespace {

int compare_area_depth(const core::ListItem* existing, const core::ListItem* added) {
  return static_cast<const MouseArea*>(existing)->depth - static_cast<const MouseArea*>(added)->depth;
}

// Turns an entry's byte offset in the storage into its index, the inverse of mouse_area_at: an
// entry 3 * item_size bytes in is number 3. The sorted order of the list plays no part.
int number_of(const MouseAreas& areas, const MouseArea* area) {
  return static_cast<int>((reinterpret_cast<const unsigned char*>(area) - areas.list.area) / areas.list.item_size);
}

// An empty name adds nothing, so an area may have an object for entering only or for leaving only.
void add_named(world::WorldState& world, const char* name) {
  if (world.screen && name[0]) world::add_object(world, name, *world.screen, 1, 1);
}

}  // namespace

void init_mouse_areas(MouseAreas& areas) {
  if (areas.ready) return;
  core::list_init(&areas.list, core::kListDynamic, "MouseAreas list", sizeof(MouseArea), kMouseAreaCapacity,
                  compare_area_depth);
  areas.ready = true;
}

void free_mouse_areas(MouseAreas& areas) {
  if (!areas.ready) return;
  core::list_for_each<MouseArea>(&areas.list, [&](MouseArea* a) {
    world::free_region(a->region);
    a->region = nullptr;
    a->valid = 0;
    core::list_release(a, &areas.list);
  });
  core::list_destroy(&areas.list);
  areas.ready = false;
}

// The first area added also creates the list, so callers need not call init_mouse_areas
// themselves.
int add_mouse_area(MouseAreas& areas, world::Region* region, const char* enter, const char* leave, int depth) {
  if (!areas.ready) init_mouse_areas(areas);
  core::ListItem* item = core::list_take_free(&areas.list);
  if (!item) {
    world::free_region(region);
    return -1;
  }
  MouseArea* a = static_cast<MouseArea*>(item);
  a->region = region;
  world::copy_name_field(a->enter, enter);
  world::copy_name_field(a->leave, leave);
  a->state = kAreaClosed;
  a->enabled = 1;
  a->valid = 1;
  // The depth must be set before the sorted insert, because compare_area_depth reads it to find
  // the place.
  a->depth = depth;
  core::list_insert_sorted(a, &areas.list);
  return number_of(areas, a);
}

MouseArea* mouse_area_at(MouseAreas& areas, int number) {
  // Numbers come from scripts: only an entry of the storage that is in use is an area.
  if (!areas.ready || number < 0 || number >= areas.list.capacity) return nullptr;
  auto* a = reinterpret_cast<MouseArea*>(areas.list.area + static_cast<std::size_t>(number) * areas.list.item_size);
  return a->valid == 1 ? a : nullptr;
}

void mouse_area_mode(MouseAreas& areas, world::WorldState& world, int number, int mode) {
  if (mode < -1 || mode > 1) {
    core::log_printf(1, "Forbidden value (%d) of 2nd parameter.\n", mode);
    return;
  }
  MouseArea* a = mouse_area_at(areas, number);
  if (mode == -1) {
    if (!a) {
      core::log_printf(1, "Unused mouse_area ID: %d.\n", number);
      return;
    }
    a->valid = 0;
    world::free_region(a->region);
    a->region = nullptr;
    core::list_release(a, &areas.list);
    if (areas.list.busy_count == 0) core::list_reset_free(&areas.list);
    return;
  }
  if (!a) return;
  // Enabling is a count that starts at 1: after two disables it is -1 and takes two enables to
  // work again, and an extra enable outweighs one later disable. An open area still closes on
  // every disable, whatever the count.
  if (mode == 0) {
    if (a->state == kAreaOpen) add_named(world, a->leave);
    a->state = kAreaClosed;
    a->enabled -= 1;
  } else {
    a->enabled += 1;
  }
}

void update_mouse_areas(MouseAreas& areas, world::WorldState& world, int x, int y, bool player_enabled,
                        bool verbose) {
  if (!areas.ready || !world.screen) return;
  int vx = x - world.screen->scroll_x, vy = y - world.screen->scroll_y;
  // At most one area opens per call, and the areas after it in the list are not tested until the
  // next frame. When the mouse moves from one area into another that stands earlier in the list,
  // the new one's enter object is therefore added a frame before the old one's leave object.
  bool opened = false;
  core::list_for_each<MouseArea>(&areas.list, [&](MouseArea* a) {
    if (opened || a->enabled <= 0 || !a->region) return;
    // Tested before player_enabled, so restricted mode closes open areas even while the player is
    // disabled.
    if (world.restricted) {
      if (a->state == kAreaOpen) {
        if (verbose) core::log_printf(0, "ua: mouse_area close: %s\n", a->leave);
        add_named(world, a->leave);
        a->state = kAreaRestricted;
      }
      return;
    }
    if (!player_enabled) return;
    if (world::region_contains(vx, vy, *a->region) <= 0) {
      if (a->state == kAreaOpen) {
        if (verbose) core::log_printf(0, "ua: mouse_area close: %s\n", a->leave);
        add_named(world, a->leave);
      }
      // Set for a restricted area too, which makes it able to open again. Until the mouse has been
      // outside, such an area stays shut even after restricted mode ends.
      a->state = kAreaClosed;
    } else if (a->state == kAreaClosed) {
      if (verbose) core::log_printf(0, "ua: mouse_area open: %s\n", a->enter);
      add_named(world, a->enter);
      a->state = kAreaOpen;
      opened = true;
    }
  });
}

// The enabled count is left alone and disabled areas are closed as well, so each area starts the
// next screen closed but otherwise as it was.
void close_mouse_areas(MouseAreas& areas, world::WorldState& world) {
  if (!areas.ready) return;
  core::list_for_each<MouseArea>(&areas.list, [&](MouseArea* a) {
    if (a->state == kAreaOpen) add_named(world, a->leave);
    a->state = kAreaClosed;
  });
}

}  // namespace vexa::interaction
