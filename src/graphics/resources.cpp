// The resource picture list: up to 100 preloaded pictures in screen format, ordered by name
// (ignoring case) and numbered by their slot in the list's storage.
#include <strings.h>

#include <cstring>

#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"

namespace vexa::graphics {

namespace {

int compare_names(const core::ListItem* existing, const core::ListItem* added) {
  return strcasecmp(static_cast<const ResourceItem*>(existing)->name, static_cast<const ResourceItem*>(added)->name);
}

// Gives the storage address for a number, or null when the list is not ready or the number is out
// of range. It does not tell whether the slot is occupied, so callers test `used` themselves.
ResourceItem* slot(const GraphicsState& gs, int number) {
  if (!gs.resources_ready || number < 0 || number >= gs.resources.capacity) return nullptr;
  return reinterpret_cast<ResourceItem*>(gs.resources.area + static_cast<std::size_t>(number) * gs.resources.item_size);
}

}  // namespace

void resources_init(GraphicsState& gs) {
  // A second init first frees the pictures of the old list, which would otherwise be lost when the
  // list is set up again.
  if (gs.resources_ready) resources_close(gs);
  core::list_init(&gs.resources, core::kListDynamic, "Resource list", sizeof(ResourceItem), kResourceCapacity,
                  compare_names);
  gs.resources_ready = true;
}

void resources_close(GraphicsState& gs) {
  if (!gs.resources_ready) return;
  // Takes the first item each time, since releasing it removes it from the list. The picture goes
  // first, while its record is still held.
  while (core::ListItem* item = core::list_first(&gs.resources)) {
    ResourceItem* r = static_cast<ResourceItem*>(item);
    free_picture(gs, r->picture);
    r->used = 0;
    core::list_release(item, &gs.resources);
  }
  core::list_destroy(&gs.resources);
  gs.resources_ready = false;
}

// The picture is built in a local and copied into the slot only once loading and finishing have
// both succeeded.
int resource_load(GraphicsState& gs, const char* name) {
  if (!gs.resources_ready || !name) return -1;
  core::ListItem* item = core::list_take_free(&gs.resources);
  if (!item) return -1;
  ResourceItem* r = static_cast<ResourceItem*>(item);
  Picture p;
  if (load_picture(gs, p, name) != 0 || finish_picture(gs, p, name, nullptr) != 1) {
    // The pixels may still lie in the shared load area, which does not belong to this picture and
    // must not be freed. The slot was never inserted, so it goes back with list_return_free and
    // not list_release.
    if (p.pixels && p.pixels != load_area(gs)) free_picture(gs, p);
    core::list_return_free(item, &gs.resources);
    return -1;
  }
  r->picture = p;
  // The name must be in place before the sorted insert, which compares it. Zero filling keeps a
  // cut name terminated.
  std::memset(r->name, 0, sizeof r->name);
  std::strncpy(r->name, name, sizeof r->name - 1);
  r->used = 1;
  core::list_insert_sorted(item, &gs.resources);
  // Inverse of slot(): the third slot of the storage gives 2, wherever the name sorts. Later
  // inserts therefore do not change numbers already handed out.
  return static_cast<int>((reinterpret_cast<unsigned char*>(r) - gs.resources.area) / gs.resources.item_size);
}

// Returns 0 for a bad number or an empty slot, so freeing the same number twice does nothing the
// second time.
int resource_free(GraphicsState& gs, int number) {
  ResourceItem* r = slot(gs, number);
  if (!r || !r->used) return 0;
  free_picture(gs, r->picture);
  r->used = 0;
  core::list_release(r, &gs.resources);
  return 1;
}

const Picture* resource_get(const GraphicsState& gs, int number) {
  ResourceItem* r = slot(gs, number);
  return r && r->used ? &r->picture : nullptr;
}

const Picture* resource_find(const GraphicsState& gs, const char* name) {
  if (!gs.resources_ready || !name) return nullptr;
  const Picture* found = nullptr;
  core::list_for_each<ResourceItem>(&gs.resources, [&](ResourceItem* r) {
    // The walk has no early exit, so `!found` keeps the first match in list order when a name was
    // loaded more than once.
    if (!found && r->used && strcasecmp(r->name, name) == 0) found = &r->picture;
  });
  return found;
}

}  // namespace vexa::graphics
