// The dirty-rectangle list of a scene: rectangles clipped to the view and aligned to 8 pixels.
#include "graphics/scene.h"

#include "core/log.h"

namespace vexa::graphics {

DirtyRect* add_rect(Scene& scene, int x, int y, int w, int h, const char* label) {
  // Cutting the left edge takes the hidden part off the width: x = -10, w = 50 becomes x = 0, w =
  // 40. This precedes the right-hand clip, which needs the final x.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (x + w > scene.view_w) w = scene.view_w - x;
  if (y + h > scene.view_h) h = scene.view_h - y;
  if (w <= 0 || h <= 0) return nullptr;
  // x is not negative here, so c is 0 to 7. The width grows by the same amount and the right edge
  // stays put: x = 13, w = 20 becomes x = 8, w = 25, still ending at 33.
  int c = x % kRectAlign;
  x -= c;
  w += c;
  if (h > kMaxRectHeight) {
    core::log_printf(0, "Too high rect - crash (%s) -> x=%d, y=%d, w=%d, h=%d\n", label ? label : "", x, y, w, h);
    core::log_printf(0, "crash");
    return nullptr;
  }
  DirtyRect* rect = core::list_alloc_as<DirtyRect>(scene.rects);
  rect->x = x;
  rect->y = y;
  rect->w = w;
  rect->h = h;
  script::copy_name_field(rect->label, label);
  return rect;
}

void remove_rect(Scene& scene, DirtyRect*& rect) {
  if (!rect) return;
  // The caller's pointer is cleared before the release, so the address is kept here to find the
  // items that refer to it.
  DirtyRect* removed = rect;
  rect = nullptr;
  // A draw entry may still name it as its pending rectangle (merging removes rectangles too).
  core::list_for_each<SceneItem>(scene.items, [&](SceneItem* item) {
    if (item->pending_rect == removed) item->pending_rect = nullptr;
  });
  core::list_release(removed, scene.rects);
}

void clear_rects(Scene& scene) {
  while (core::ListItem* item = core::list_first(scene.rects)) core::list_release(item, scene.rects);
  // All rectangles are gone, so no item may keep a pointer to one.
  core::list_for_each<SceneItem>(scene.items, [](SceneItem* item) { item->pending_rect = nullptr; });
}

DirtyRect* add_item_rect(Scene& scene, const SceneItem& item, const char* label) {
  return add_rect(scene, item.picture.x - scene.scroll_x, item.picture.y - scene.scroll_y, item.crop_w, item.crop_h,
                  label ? label : item.name);
}

}  // namespace vexa::graphics
