// Text pictures on the current screen: a text drawn with a font of the font table becomes a draw
// item placed by its alignment, on its own or as an object's picture with a mouse region.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/log.h"
#include "graphics/graphics_state.h"
#include "interaction/tell.h"
#include "world/world.h"

namespace vexa::interaction {

namespace {

constexpr int kTextDepth = -9;

// Where alignment puts a text picture of w x h for the point (x, y).
void place(Texts& t, const world::Screen& screen, int alignment, int w, int h, int& x, int& y) {
  switch (alignment) {
    case graphics::kAlignLeft:
      break;
    case graphics::kAlignRight:
      x -= w;
      break;
    case graphics::kAlignCentre:
      x -= w / 2;
      break;
    case graphics::kAlignAbove: {
      x -= w / 2;
      y -= h;
      x = std::max(screen.scroll_x, std::min(x, screen.scroll_x + screen.view_w - w));
      y -= t.the_host().cursor_picture_height() / 2;
      y = std::max(y, screen.scroll_y);
      break;
    }
    default:
      x = 0;
      y = 0;
  }
}

}  // namespace

world::SceneItem* make_text(Texts& t, world::GameObject* owner, int x, int y, int alignment, const char* text,
                            int font, int max_width) {
  if (!text || font < 0 || font >= graphics::kFontCount || !t.world || !t.world->screen || !t.graphics || !t.fonts)
    return nullptr;
  world::WorldState& w = *t.world;
  world::Screen& screen = *w.screen;
  std::string copy(text);  // wrapping turns spaces into line feeds
  graphics::TextLayout layout;
  graphics::Picture picture;
  if (!graphics::measure_text(*t.fonts, font, copy.data(), max_width, layout) ||
      !graphics::draw_text(*t.graphics, *t.fonts, font, copy.c_str(), layout, alignment, picture))
    return nullptr;
  place(t, screen, alignment, picture.width, picture.height, x, y);
  world::PictureDesc desc;
  desc.width = picture.width;
  desc.height = picture.height;
  desc.depth = picture.depth;
  desc.x = x;
  desc.y = y;
  desc.pixels = picture.pixels;
  desc.kind = 0;
  if (!owner) return world::add_sprite(w, screen, desc, kTextDepth, nullptr, copy.c_str(), true);

  if (owner->picture) world::remove_sprite(w, screen, owner->picture);
  if (owner->region) world::free_region(owner->region);  // a first text has none to free
  owner->region = nullptr;
  owner->picture = world::add_sprite(w, screen, desc, owner->depth, nullptr, world::object_name(*owner), true);
  char region[96];
  std::snprintf(region, sizeof region, "%d %d %d %d %d %d %d %d,%d %d", 0, 0, 0, desc.height, desc.width, desc.height,
                desc.width, 0, desc.width / 2, desc.height / 2);
  std::string error;
  owner->region = world::parse_region_text(region, error);
  return owner->picture;
}

}  // namespace vexa::interaction
