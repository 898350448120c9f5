// Screen life, the draw list in depth order, dirty rectangles and the view: creating and
// freeing a screen, adding and removing sprites, scrolling, the hover label and the overlays.
#include "world/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log.h"
#include "graphics/bw_overlay.h"
#include "world/animation.h"
#include "world/world.h"

namespace vexa::world {

namespace {

// Relies on the scene list being ordered by compare_scene_depth, with the greatest depth at the
// head.
SceneItem* deepest_item(Screen& screen) { return core::list_first_as<SceneItem>(&screen.scene); }

// A background is recognised by its depth alone, which must equal the view height. A null item is
// accepted, as the scene may be empty.
bool is_background_item(const Screen& screen, const SceneItem* item) {
  return item && item->depth == screen.view_h;
}

// Owned pixels are released with std::free, so they must come from malloc or calloc. Both fields
// are cleared, so a second call does nothing.
void release_item_pixels(SceneItem& item) {
  if (item.owns_pixels) std::free(item.picture.pixels);
  item.picture.pixels = nullptr;
  item.owns_pixels = 0;
}

}  // namespace

const char* object_name(const GameObject& object) { return object.script.name; }
bool object_present(const GameObject& object) { return object.script.present != 0; }

// Positive when the added item lies deeper than the existing one. Items must have their depth set
// before they are inserted.
int compare_scene_depth(const core::ListItem* existing, const core::ListItem* added) {
  return static_cast<const SceneItem*>(added)->depth - static_cast<const SceneItem*>(existing)->depth;
}

// The memory comes zeroed from calloc, so fields not set below start as zero, and free_screen
// gives it back with std::free.
Screen* create_screen(WorldState& world, const char* name, const char* previous) {
  Screen* screen = static_cast<Screen*>(std::calloc(1, sizeof(Screen)));
  if (!screen) core::fatal_error("Out of memory allocating screen main structure.\n");
  core::list_init(&screen->objects, core::kListDynamic, "Screen objects", sizeof(GameObject), kScreenObjectCapacity,
                  nullptr);
  core::list_init(&screen->scene, core::kListDynamic, "Scene list", sizeof(SceneItem), kSceneCapacity,
                  compare_scene_depth);
  // The item sizes for animations and sounds come from world.list_sizes, which must be filled in
  // before a screen is created.
  core::list_init(&screen->animations, core::kListDynamic, "Anim list", world.list_sizes.animation_item,
                  kAnimCapacity, nullptr);
  core::list_init(&screen->sounds, core::kListDynamic, "Snd list", world.list_sizes.sound_item, kSoundCapacity,
                  nullptr);
  core::list_init(&screen->rects, core::kListDynamic, "Rect list", sizeof(DirtyRect), kRectCapacity, nullptr);
  copy_name_field(screen->name, name);
  if (previous) copy_name_field(screen->previous, previous);
  screen->view_w = world.view_w;
  screen->view_h = world.view_h;
  screen->walk_region = nullptr;
  screen->char_x = screen->char_y = screen->char_dir = -1;
  screen->first_frame = 1;
  screen->scale_near = screen->scale_far = world.view_h;
  // The world starts as large as the view, which leaves scroll_to no room to move until a larger
  // background is known.
  screen->world_w = world.view_w;
  screen->world_h = world.view_h;
  prepare_object(screen->screen_object, screen->name, kKindScreen);
  // host points into the screen itself, so a Screen must not be copied or moved to another
  // address.
  screen->screen_object.script.host = &screen->screen_object;
  screen->screen_object.script.present = 1;

  // The one-bit work area spans 6 views across and 4 down, so a 640 by 480 view needs a bitmap of
  // 3840 by 1920. Its pixels belong to the world and outlive the screen. Being of the overlay
  // kind, it queues no dirty rectangle.
  if (world.bw_work_area) {
    PictureDesc overlay;
    overlay.width = 6 * world.view_w;
    overlay.height = 4 * world.view_h;
    overlay.depth = 1;
    overlay.pixels = world.bw_work_area;
    overlay.kind = kPictureOverlay;
    add_sprite(world, *screen, overlay, kOverlayDepth, nullptr, "BWWorkArea");
  }
  if (world.display) world.display->reset_compositor();
  // Marks the whole view, so the first drawing covers all of it.
  add_rect(*screen, 0, 0, world.view_w, world.view_h, "new screen");
  return screen;
}

// The order matters: the hook sees the screen while it is still complete, the objects, media and
// sprites give up what they hold, and only then are the lists and the screen itself freed.
void free_screen(WorldState& world, Screen* screen) {
  if (!screen) return;
  if (world.hooks.screen_freeing) world.hooks.screen_freeing(*screen);
  if (world.screen == screen) world.screen = nullptr;
  // Runs before reset_object, while the objects still hold their cursor picture and animation.
  core::list_for_each<GameObject>(&screen->objects, [&](GameObject* object) {
    if (world.cursor && (object->cursor_picture || object->cursor_animation)) world.cursor->free_object_cursor(*object);
  });
  if (world.animation) free_screen_media(*world.animation, world, *screen);
  // Pixels and surfaces are released directly instead of through remove_sprite, which would queue
  // rectangles and change the list during the walk.
  core::list_for_each<SceneItem>(&screen->scene, [&](SceneItem* item) {
    release_item_pixels(*item);
    if (item->surface && world.display) world.display->release_surface(*item);
  });
  core::list_for_each<GameObject>(&screen->objects, [&](GameObject* object) {
    object->picture = nullptr;  // the scene goes away as a whole
    object->animation = nullptr;
    reset_object(world, *object, nullptr);
  });
  // The screen's own object is a member of Screen and not an entry in objects, so the loop above
  // does not reach it.
  screen->screen_object.picture = nullptr;
  screen->screen_object.animation = nullptr;
  reset_object(world, screen->screen_object, nullptr);
  core::list_destroy(&screen->objects);
  core::list_destroy(&screen->scene);
  core::list_destroy(&screen->animations);
  core::list_destroy(&screen->sounds);
  core::list_destroy(&screen->rects);
  if (screen->walk_region) free_region(screen->walk_region);
  std::free(screen);
}

// Dirty rectangles

graphics::Scene screen_scene(Screen& screen) {
  // The lists are passed by pointer, but scroll and view size are copies. A Scene kept across a
  // scroll would hold old offsets, so each helper below builds a new one.
  graphics::Scene scene;
  scene.items = &screen.scene;
  scene.rects = &screen.rects;
  scene.scroll_x = screen.scroll_x;
  scene.scroll_y = screen.scroll_y;
  scene.view_w = screen.view_w;
  scene.view_h = screen.view_h;
  return scene;
}

// Positions are relative to the view: callers holding world positions subtract the scroll first.
DirtyRect* add_rect(Screen& screen, int x, int y, int w, int h, const char* label) {
  graphics::Scene scene = screen_scene(screen);
  return graphics::add_rect(scene, x, y, w, h, label);
}

void remove_rect(Screen& screen, DirtyRect*& rect) {
  graphics::Scene scene = screen_scene(screen);
  graphics::remove_rect(scene, rect);
}

void clear_rects(Screen& screen) {
  graphics::Scene scene = screen_scene(screen);
  graphics::clear_rects(scene);
}

DirtyRect* last_rect(Screen* screen) {
  return screen ? static_cast<DirtyRect*>(core::list_last(&screen->rects)) : nullptr;
}

DirtyRect* add_item_rect(Screen& screen, const SceneItem& item, const char* label) {
  graphics::Scene scene = screen_scene(screen);
  return graphics::add_item_rect(scene, item, label);
}

// Drawables

SceneItem* add_sprite(WorldState& world, Screen& screen, const PictureDesc& picture, int depth,
                      Animation* owner_animation, const char* name, bool owns_pixels) {
  // With owns_pixels set, the pixels are taken over even when the list is full, so the caller must
  // not free them after a null result.
  core::ListItem* free_item = core::list_take_free(&screen.scene);
  if (!free_item) {
    if (owns_pixels) std::free(picture.pixels);
    return nullptr;
  }
  SceneItem* item = static_cast<SceneItem*>(free_item);
  item->valid = 1;
  item->depth = depth;
  item->picture = picture;
  item->owns_pixels = owns_pixels ? 1 : 0;
  item->character = -1;
  item->crop_x = 0;
  item->crop_y = 0;
  item->crop_w = picture.width;
  item->crop_h = picture.height;
  copy_name_field(item->name, name);
  item->owner_animation = owner_animation;
  item->drawn = 0;
  item->fade = 0;
  item->surface = nullptr;
  item->pending_rect = nullptr;
  // Depth has to be set by now, since it decides the place in the list.
  core::list_insert_sorted(item, &screen.scene);
  // A new head of the list may be the background. This must come before the rectangle is added,
  // because sync_view may change the scroll subtracted there: a large background at x 100 sets
  // scroll_x to 100, so its rectangle starts at 0.
  if (deepest_item(screen) == item) sync_view(world, screen);
  // The rectangle is remembered so that remove_sprite can withdraw it if the sprite goes before it
  // is drawn. Overlays and sprites of animations get none here.
  if (picture.kind != kPictureOverlay && !owner_animation)
    item->pending_rect = add_rect(screen, picture.x - screen.scroll_x, picture.y - screen.scroll_y, picture.width,
                                  picture.height, item->name);
  // A wide work surface doubles the permitted width: with a view of 640, pictures up to 1280 wide
  // qualify for a surface.
  int wide = world.wide_work_surface ? 1 : 0;
  if (world.options.videomem && world.display && depth != kCursorDepth && !owner_animation &&
      picture.depth == world.bits && picture.kind == 0 && picture.height <= world.view_h &&
      picture.width <= world.view_w * (1 + wide))
    world.display->make_surface(*item);
  return item;
}

// Does nothing for a null item. The caller's pointer is cleared before the work starts, so it does
// not keep pointing at a released entry.
void remove_sprite(WorldState& world, Screen& screen, SceneItem*& item) {
  if (!item) return;
  SceneItem* removed = item;  // the caller's pointer may be one the screen itself holds
  item = nullptr;
  if (!removed->owner_animation) {
    // A drawn sprite leaves an area to repaint, while one not yet drawn only needs its waiting
    // rectangle withdrawn.
    if (removed->drawn) {
      add_item_rect(screen, *removed, removed->name);
    } else if (removed->pending_rect) {
      remove_rect(screen, removed->pending_rect);
    }
  } else if (animation_preloaded(static_cast<const Animation*>(removed->owner_animation))) {
    // Sprites of a preloaded animation take the area to repaint from the animation's geometry, not
    // from the sprite. For other animations nothing is queued here.
    int x, y, bx, by, bw, bh;
    if (animation_geometry(static_cast<const Animation*>(removed->owner_animation), x, y, bx, by, bw, bh))
      add_rect(screen, bx - screen.scroll_x, by - screen.scroll_y, bw, bh, "del animation");
  }
  if (removed->surface && world.display) world.display->release_surface(*removed);
  removed->surface = nullptr;
  release_item_pixels(*removed);
  // Without this, show_hover_label would go on using an entry that has gone back to the list.
  if (screen.hover_label == removed) screen.hover_label = nullptr;
  removed->valid = 0;
  core::list_release(removed, &screen.scene);
}

void remove_sprite_by_pixels(WorldState& world, Screen& screen, const std::uint8_t* pixels) {
  // The match is only noted during the walk and removed afterwards, since removing it would change
  // the list being walked. Only the first match goes.
  SceneItem* found = nullptr;
  core::list_for_each<SceneItem>(&screen.scene, [&](SceneItem* item) {
    if (!found && item->picture.pixels == pixels) found = item;
  });
  if (found) remove_sprite(world, screen, found);
}

void set_sprite_depth(WorldState& world, Screen& screen, SceneItem& item, int depth) {
  (void)world;
  // The item leaves the list before its depth changes, because the list is ordered by depth;
  // changing it in place would break that order.
  core::list_remove(&item, &screen.scene);
  item.depth = depth;
  core::list_insert_sorted(&item, &screen.scene);
  // A sprite not yet drawn needs no new rectangle for the change of depth.
  if (item.drawn) add_item_rect(screen, item, item.name);
}

SceneItem* add_resource_sprite(WorldState& world, Screen& screen, const script::Process& process, int depth,
                               const char* owner_name) {
  const char* owner = owner_name ? owner_name : "";
  const PictureDesc* source = world.display ? world.display->resource_picture(process.resource) : nullptr;
  if (!source || !source->pixels || source->width <= 0 || source->height <= 0) {
    core::log_printf(1, "Unknown resource number %d in object %s.\n", process.resource, owner);
    return nullptr;
  }
  // A cell size of zero or less stands for the full width or height of the picture.
  int cell_w = process.w > 0 ? process.w : source->width;
  int cell_h = process.h > 0 ? process.h : source->height;
  // Kept at 1 or more so that a cell wider than the picture cannot cause a division by zero. With
  // a picture 320 wide and cells of 64 by 64 there are 5 per row, so cell 7 is column 2, row 1,
  // and starts at (128, 64) before process.x and process.y are added.
  int per_row = std::max(1, source->width / cell_w);
  int column = process.cell >= 0 ? process.cell % per_row : 0;
  int row = process.cell >= 0 ? process.cell / per_row : 0;
  long left = static_cast<long>(column) * cell_w + process.x;
  long top = static_cast<long>(row) * cell_h + process.y;
  // A start outside the picture is logged and replaced by the top left corner, so the sizes worked
  // out next are at least 1.
  if (left < 0 || top < 0 || left >= source->width || top >= source->height) {
    core::log_printf(1, "Coordinate out of resource picture number %d in object %s.\n", process.resource, owner);
    left = 0;
    top = 0;
  }
  // Cuts the cell at the picture's right and bottom edges: a 64-wide cell starting at 64 in a
  // picture 100 wide becomes 36 wide.
  int width = static_cast<int>(std::min<long>(cell_w, source->width - left));
  int height = static_cast<int>(std::min<long>(cell_h, source->height - top));
  int bytes_pp = std::max(1, source->depth / 8);
  // A source without a pitch is taken to have rows packed without gaps.
  int pitch = source->pitch > 0 ? source->pitch : source->width * bytes_pp;
  std::uint8_t* pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(width) * height * bytes_pp));
  if (!pixels) {
    core::log_printf(1, "Out of memory for resource pic.\n");
    return nullptr;
  }
  // Rows are copied one at a time because the source may have padding between them and the copy
  // has none; hence the pitch of 0 set below.
  for (int r = 0; r < height; ++r)
    std::memcpy(pixels + static_cast<std::size_t>(r) * width * bytes_pp,
                source->pixels + static_cast<std::size_t>(top + r) * pitch + left * bytes_pp,
                static_cast<std::size_t>(width) * bytes_pp);
  PictureDesc cell = *source;
  cell.width = width;
  cell.height = height;
  cell.pitch = 0;
  cell.pixels = pixels;
  cell.x = process.x;
  cell.y = process.y;
  char label[kNameSize];
  std::snprintf(label, sizeof label, "resource %d", process.resource);
  // The copy now belongs to add_sprite, also when it fails, so it is not freed here.
  return add_sprite(world, screen, cell, depth, nullptr, label, true);
}

SceneItem* add_picture_sprite(WorldState& world, Screen& screen, const char* file, int depth) {
  if (!file || !world.display) return nullptr;
  PictureDesc picture;
  // load_picture reports success with 0. The loaded pixels then pass to the sprite, which frees
  // them.
  if (world.display->load_picture(file, picture) != 0 || !picture.pixels) return nullptr;
  return add_sprite(world, screen, picture, depth, nullptr, file, true);
}

// View

void set_world_from_background(WorldState& world, Screen& screen, const char* file) {
  int w = 0, h = 0;
  if (file && world.display && world.display->picture_size(file, w, h)) {
    // Old offsets may lie outside the new world, so scrolling starts again at the origin.
    screen.scroll_x = screen.scroll_y = 0;
    screen.world_w = std::max(w, screen.view_w);
    screen.world_h = std::max(h, screen.view_h);
  }
  // Set even when the size is unknown, in which case the former world size stays. From here on
  // scroll_to uses the stored size and sync_view does nothing.
  screen.scrollable = 1;
}

void scroll_to(WorldState& world, Screen& screen, int x, int y) {
  // The world is kept at least as large as the view, so the upper limit is not negative. With a
  // world of 1000 and a view of 640, x 500 becomes 360 and x -20 becomes 0.
  auto clamp = [&](int& cx, int& cy) {
    cx = std::max(0, std::min(cx, screen.world_w - screen.view_w));
    cy = std::max(0, std::min(cy, screen.world_h - screen.view_h));
  };
  if (screen.scrollable) {
    clamp(x, y);
    int dx = x - screen.scroll_x, dy = y - screen.scroll_y;
    // The mouse's world position moves by the same distance as the view, so the pointer keeps its
    // place on the screen.
    if ((dx || dy) && world.cursor) world.cursor->move_mouse_world(dx, dy);
    screen.scroll_x = x;
    screen.scroll_y = y;
  } else {
    // Without the scrollable flag the background sprite sets the world size and carries the scroll
    // position. With no background the call ends here, before the cursor is redrawn.
    SceneItem* background = deepest_item(screen);
    if (!is_background_item(screen, background)) return;
    screen.world_w = std::max(background->picture.width, screen.view_w);
    screen.world_h = std::max(background->picture.height, screen.view_h);
    clamp(x, y);
    int dx = x - screen.scroll_x, dy = y - screen.scroll_y;
    // Sprite and scroll offsets are changed together, because sync_view reads the scroll back from
    // the sprite's position.
    background->picture.x = x;
    background->picture.y = y;
    screen.scroll_x = x;
    screen.scroll_y = y;
    if ((dx || dy) && world.cursor) world.cursor->move_mouse_world(dx, dy);
  }
  if (world.cursor) world.cursor->redraw();
}

// The reverse of scroll_to: here the scroll follows the background's position, which is taken as
// it stands, without limiting it to the world.
void sync_view(WorldState& world, Screen& screen) {
  if (screen.scrollable) return;
  SceneItem* background = deepest_item(screen);
  if (!is_background_item(screen, background)) return;
  // A background that fits inside the view leaves scroll and world size unchanged.
  if (background->picture.width <= screen.view_w && background->picture.height <= screen.view_h) return;
  screen.world_w = std::max(background->picture.width, screen.view_w);
  screen.world_h = std::max(background->picture.height, screen.view_h);
  int dx = background->picture.x - screen.scroll_x, dy = background->picture.y - screen.scroll_y;
  screen.scroll_x = background->picture.x;
  screen.scroll_y = background->picture.y;
  if ((dx || dy) && world.cursor) world.cursor->move_mouse_world(dx, dy);
  if (world.cursor) world.cursor->redraw();
}

void show_hover_label(WorldState& world, int x, int y, Screen& screen) {
  if (!world.scene_on) return;
  // -2 for both means at the mouse. A single -1 picks a default: the middle of the view for x, the
  // bottom line for y.
  bool at_mouse = (x == -2 && y == -2);
  if (x == -1) x = screen.view_w / 2;
  if (y == -1) y = screen.view_h - kLabelHeight;
  bool hidden = world.cursor && world.cursor->mouse_hidden();
  const char* text = screen.hover_object ? screen.hover_object->text : nullptr;
  if (screen.hover_label) {
    // The label's name holds its text cut to kNameSize - 1 characters, so only that many are
    // compared. A fixed label with unchanged text stays, while one at the mouse is rebuilt on each
    // call.
    bool same = text && std::strncmp(text, screen.hover_label->name, kNameSize - 1) == 0;
    if (!at_mouse && same && !hidden) return;
    // This also sets screen.hover_label to null, so the early returns below leave no label behind.
    remove_sprite(world, screen, screen.hover_label);
    screen.label_object = nullptr;
  }
  if (hidden || !text || !text[0]) return;
  int kind = kTextAtPosition;
  if (at_mouse) {
    int mx = 0, my = 0;
    if (world.cursor) world.cursor->mouse_world_position(mx, my);
    x = mx;
    y = my;
    kind = kTextAtMouse;
  } else {
    // Given positions are relative to the view and need the scroll added; the mouse position is
    // already in world coordinates.
    x += screen.scroll_x;
    y += screen.scroll_y;
  }
  SceneItem* label = nullptr;
  if (world.text && world.text->font_loaded()) {
    label = world.text->make_text_sprite(screen, nullptr, text, x, y, kind, -1);
  } else {
    int length = static_cast<int>(std::strlen(text));
    int width = kLabelCharWidth * length;
    int left = x - width / 2;
    int top = y;
    // Keeps a label at the mouse inside the view. With no scroll, a view of 640 and a width of 80,
    // a mouse at 10 gives left 0 instead of -30, and one at 630 gives 560 instead of 590. A label
    // wider than the view starts at its left edge.
    if (at_mouse) {
      left = std::max(screen.scroll_x, std::min(left, screen.scroll_x + screen.view_w - width));
      top = std::max(y - kLabelHeight, screen.scroll_y);
    }
    // One bit per pixel, rounded up to whole bytes: a width of 20 takes 3 bytes per row.
    int pitch = (width + 7) / 8;
    std::uint8_t* bits = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(pitch) * kLabelHeight, 1));
    if (!bits) return;
    graphics::bw_text(bits, 0, 0, text, width, kLabelHeight);
    PictureDesc picture;
    picture.width = width;
    picture.height = kLabelHeight;
    picture.depth = 1;
    picture.pitch = pitch;
    picture.x = left;
    picture.y = top;
    picture.pixels = bits;
    picture.kind = kPictureLabel;
    label = add_sprite(world, screen, picture, kOverlayDepth, nullptr, "obj text", true);
    if (label) copy_name_field(label->name, text);  // the label text is what decides whether it stays
  }
  // label is null when no sprite could be made, and then label_object is cleared with it.
  screen.hover_label = label;
  screen.label_object = label ? screen.hover_object : nullptr;
}

void draw_debug_overlay(WorldState& world, Screen& screen, int mouse_x, int mouse_y, unsigned long ticks) {
  if (!world.options.debug || !world.text) return;
  char text[48];
  std::snprintf(text, sizeof text, "%4i,%4i", mouse_x, mouse_y);
  // Adding the scroll keeps the text at the same place in the view, 100 pixels from its right
  // edge.
  world.text->overlay_text(screen.scroll_x + screen.view_w - 100, screen.scroll_y, text);
  std::snprintf(text, sizeof text, "%lu", ticks);
  world.text->overlay_text(screen.scroll_x + screen.view_w - 60, 25, text);
}

}  // namespace vexa::world
