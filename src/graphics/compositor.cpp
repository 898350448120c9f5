// Frame composition over the dirty rectangles of a screen's scene, torus scrolling, and the
// presentation of the composed rectangles.
#include "graphics/compositor.h"

#include <algorithm>
#include <cstring>

#include "core/item_list.h"
#include "core/log.h"
#include "graphics/blit.h"
#include "graphics/bw_overlay.h"
#include "graphics/graphics_state.h"
#include "graphics/scene.h"

namespace vexa::graphics {

namespace {

constexpr int kMaxCopyRows = 800;
constexpr int kTextLineColours = 40;  // entries of a text-lines item's colour list

// The locked WorkArea.
struct Frame {
  std::uint8_t* base;
  int pitch, width, height, bpp;
};

struct Box {
  int x, y, w, h;
};

bool intersect(const Box& a, const Box& b, Box& out) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// A drawing target clipped to a view box that lives in the WorkArea at (box + t).
struct Target {
  std::uint8_t* dst;  // the WorkArea pixel of the box's top-left corner
  int pitch;
  Box box;            // view coordinates
  // Destination coordinates of a view point relative to the box.
  int rx(int view_x) const { return view_x - box.x; }
  int ry(int view_y) const { return view_y - box.y; }
};

Target target_of(const Frame& f, const Box& box, int tx, int ty) {
  std::uint8_t* dst = f.base + static_cast<std::ptrdiff_t>(box.y + ty) * f.pitch + static_cast<std::ptrdiff_t>(box.x + tx) * f.bpp;
  return {dst, f.pitch, box};
}

void fill_black(const Frame& f, const Target& t) {
  for (int y = 0; y < t.box.h; ++y) std::memset(t.dst + static_cast<std::ptrdiff_t>(y) * t.pitch, 0, static_cast<std::size_t>(t.box.w) * f.bpp);
}

int effective_level(int d, int item_level) { return d + (100 - d) * item_level / 100; }

}  // namespace

int darkness_level(int gamma, int fade_density) {
  return effective_level(std::clamp(gamma, kMinDarknessLevel, kMaxDarknessLevel),
                         std::clamp(fade_density, kMinDarknessLevel, kMaxDarknessLevel));
}

namespace {

// The dirty area inside `inside` as disjoint view rectangles: bands of rows, each with the
// merged spans of the rectangles covering it. Drawing through them touches every pixel once
// even where dirty rectangles overlap, as a whole frame does; effects that change what lies
// below them (darkened boxes, shades, shadows) depend on that.
void dirty_area_in(const Scene& scene, const Box& inside, std::vector<Box>& out) {
  out.clear();
  std::vector<Box> parts;
  core::list_for_each<DirtyRect>(scene.rects, [&](DirtyRect* r) {
    Box b;
    if (intersect(inside, {r->x, r->y, r->w, r->h}, b)) parts.push_back(b);
  });
  if (parts.size() == 1) {
    out = parts;
    return;
  }
  std::vector<int> edges;
  for (const Box& b : parts) {
    edges.push_back(b.y);
    edges.push_back(b.y + b.h);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<int, int>> spans;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    const int y0 = edges[k], y1 = edges[k + 1];
    spans.clear();
    for (const Box& b : parts)
      if (b.y <= y0 && b.y + b.h >= y1) spans.push_back({b.x, b.x + b.w});
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 0; i < spans.size();) {
      int x0 = spans[i].first, x1 = spans[i].second;
      for (++i; i < spans.size() && spans[i].first <= x1; ++i) x1 = std::max(x1, spans[i].second);
      out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
}

int source_pitch_pixels(const PictureDesc& p) {
  int bpp = p.depth / 8;
  return p.pitch > 0 && bpp > 0 ? p.pitch / bpp : p.width;
}

// Every torus piece of every dirty rectangle, in list order.
template <class F>
void for_each_piece(const Compositor& c, const Scene& scene, bool optimizedraw, F&& visit) {
  core::list_for_each<DirtyRect>(scene.rects, [&](DirtyRect* r) {
    TorusPiece pieces[kMaxTorusSplit];
    int n = torus_split(c.origin_x, c.origin_y, scene.view_w, scene.view_h, optimizedraw, r->x, r->y, r->w, r->h, pieces);
    for (int i = 0; i < n; ++i) visit(pieces[i]);
  });
}

void restore_background(const Compositor& c, GraphicsState& gs, const Frame& f, Scene& scene,
                        const SceneItem* background, int level, bool optimizedraw) {
  for_each_piece(c, scene, optimizedraw, [&](const TorusPiece& p) {
    Target t = target_of(f, {p.x, p.y, p.w, p.h}, p.tx, p.ty);
    if (!background || !background->picture.pixels) {
      fill_black(f, t);
      return;
    }
    const PictureDesc& pic = background->picture;
    Box on_view{pic.x - scene.scroll_x, pic.y - scene.scroll_y, pic.width, pic.height};
    Box covered;
    if (!intersect(on_view, t.box, covered) || covered.w != t.box.w || covered.h != t.box.h) fill_black(f, t);
    if (covered.h > kMaxCopyRows) {
      core::log_printf(0, "CopyAreaToWorkArea: too big height\n");
      return;
    }
    BlitParams b;
    b.dst = t.dst;
    b.pitch = t.pitch;
    b.x = t.rx(on_view.x);
    b.y = t.ry(on_view.y);
    b.clip_width = t.box.w;
    b.clip_height = t.box.h;
    b.src = pic.pixels;
    b.src_pitch = source_pitch_pixels(pic);
    b.sx = 0;
    b.sy = 0;
    b.w = pic.width;
    b.h = pic.height;
    b.palette = pic.palette;
    b.level = level;
    blit_opaque(gs, b);
  });
}

// Where an animation's current frame box stands in the world, and which part of the frame it
// shows.
struct AnimBox {
  int x, y, src_x, src_y, w, h;
};

AnimBox animation_box(const SceneAnimation& anim) {
  const AnimFrames& frames = anim.file;
  return {anim.x_offset + frames.box_x, anim.y_offset + frames.box_y, frames.box_x, frames.box_y, frames.box_width,
          frames.box_height};
}

// Draws one item into one clipped target.
void draw_item_in(GraphicsState& gs, const Scene& scene, const SceneItem& item,
                  const Target& t, int level) {
  const PictureDesc& pic = item.picture;
  const PixelFormat& format = gs.format;
  Surface area{t.dst, t.pitch, t.box.w, t.box.h};
  int vx = pic.x - scene.scroll_x, vy = pic.y - scene.scroll_y;

  if (item.owner_animation) {
    const AnimFrames& frames = item.owner_animation->file;
    const AnimBox g = animation_box(*item.owner_animation);
    BlitParams b;
    b.dst = t.dst;
    b.pitch = t.pitch;
    b.clip_width = t.box.w;
    b.clip_height = t.box.h;
    b.level = level;
    if (frames.converted && format.depth != 8) {
      b.src = frames.converted;
      b.src_pitch = g.w;
      b.sx = 0;
      b.sy = 0;
    } else {
      b.src = frames.frame.pixels;
      b.src_pitch = frames.frame.width;
      b.sx = g.src_x;
      b.sy = g.src_y;
      b.palette = frames.frame.palette;
    }
    if (!b.src) return;
    b.w = g.w;
    b.h = g.h;
    b.x = t.rx(g.x - scene.scroll_x);  // the geometry's position already includes the box
    b.y = t.ry(g.y - scene.scroll_y);
    blit_transparent(gs, b);
    return;
  }

  switch (pic.kind) {
    case kKindPacked:
      if (format.depth == 8 && pic.pixels) {
        Picture packed;
        packed.width = pic.width;
        packed.height = pic.height;
        packed.depth = 8;
        packed.pixels = pic.pixels;
        packed.kind = kKindPacked;
        blit_packed(gs, t.dst, t.pitch, t.rx(vx), t.ry(vy), t.box.w, t.box.h, packed);
      }
      break;
    case kKindChecker:
      // A black 50 % shade whose pattern follows world coordinates, so that pieces drawn in
      // different frames or after a scroll fit together as in a whole frame.
      checkerboard(format, area, t.rx(vx), t.ry(vy), pic.width, pic.height, 0,
                   t.box.x + t.box.y + scene.scroll_x + scene.scroll_y);
      break;
    case kKindBwMask:
      if (pic.pixels)
        bw_expand(gs, t.dst, t.pitch, t.rx(-scene.scroll_x), t.ry(-scene.scroll_y), t.box.w, t.box.h, pic.pixels, 0, 0,
                  pic.width, pic.height, pic.width, pic.height, kOverlayDefault);
      break;
    case kKindGrey:
      if (format.depth == 8) grey_shade_8(area, t.rx(vx), t.ry(vy), pic.width, pic.height, kGreyShadeStrength, gs.palette);
      break;
    case kKindBlack:
      fill_rect(format, area, t.rx(vx), t.ry(vy), pic.width, pic.height, 0);
      break;
    case kKindText:
      // Text lines with a colour list: band i of 16 rows in colour i (the menu highlight).
      if (pic.pixels && pic.palette) {
        for (int band = 0; band * kBwGlyphHeight < pic.height && band < kTextLineColours; ++band)
          bw_expand(gs, t.dst, t.pitch, t.rx(vx), t.ry(vy) + band * kBwGlyphHeight, t.box.w, t.box.h, pic.pixels, 0,
                    band * kBwGlyphHeight, pic.width, pic.height, pic.width, kBwGlyphHeight, pic.palette[band]);
        break;
      }
      [[fallthrough]];
    case kKindBwAtItem:
      if (pic.pixels)
        bw_expand(gs, t.dst, t.pitch, t.rx(vx), t.ry(vy), t.box.w, t.box.h, pic.pixels, 0, 0, pic.width, pic.height,
                  pic.width, pic.height, kOverlayDefault);
      break;
    case kKindRain:
      break;  // drawn once per frame by the caller: the drops move with each drawing
    case kKindDarkBox:
      // The percentage travels in the picture's depth field of a box without pixels.
      if (format.depth != 8) darken_box(format, area, t.rx(vx), t.ry(vy), pic.width, pic.height, pic.depth);
      break;
    default: {
      if (!pic.pixels) return;
      BlitParams b;
      b.dst = t.dst;
      b.pitch = t.pitch;
      b.x = t.rx(vx);
      b.y = t.ry(vy);
      b.clip_width = t.box.w;
      b.clip_height = t.box.h;
      b.src = pic.pixels;
      b.src_pitch = source_pitch_pixels(pic);
      b.sx = item.crop_x;
      b.sy = item.crop_y;
      b.w = item.crop_w;
      b.h = item.crop_h;
      b.palette = pic.palette;
      b.shadow = item.character != -1;  // characters cast their shadows
      b.level = level;
      blit_transparent(gs, b);
    }
  }
}

// The view rectangle an item may touch, for clipping against the dirty pieces.
Box item_box(const Scene& scene, const SceneItem& item) {
  const PictureDesc& pic = item.picture;
  if (item.owner_animation) {
    const AnimBox g = animation_box(*item.owner_animation);
    return {g.x - scene.scroll_x, g.y - scene.scroll_y, g.w, g.h};
  }
  if (pic.kind == kKindBwMask) return {0, 0, scene.view_w, scene.view_h};
  int w = pic.kind == 0 ? item.crop_w : pic.width, h = pic.kind == 0 ? item.crop_h : pic.height;
  return {pic.x - scene.scroll_x, pic.y - scene.scroll_y, w, h};
}

// A character item: its treated copy blitted with its shadow into every piece it meets.
void draw_character(Compositor& c, GraphicsState& gs, const Frame& f, const Scene& scene, const SceneItem& item,
                    int level, bool optimizedraw) {
  int w = 0, h = 0;
  if (!character_copy(gs, scene, item, c.character, w, h)) return;
  const Box box{item.picture.x - scene.scroll_x, item.picture.y - scene.scroll_y, w, h};
  for_each_piece(c, scene, optimizedraw, [&](const TorusPiece& p) {
    Box clip;
    if (!intersect(box, {p.x, p.y, p.w, p.h}, clip)) return;
    Target t = target_of(f, clip, p.tx, p.ty);
    BlitParams b;
    b.dst = t.dst;
    b.pitch = t.pitch;
    b.x = t.rx(box.x);
    b.y = t.ry(box.y);
    b.clip_width = t.box.w;
    b.clip_height = t.box.h;
    b.src = c.character.copy.data();
    b.src_pitch = w;
    b.w = w;
    b.h = h;
    b.shadow = true;
    b.level = level;
    blit_transparent(gs, b);
  });
}

// Cuts one axis of a view span [pos, pos + len) at the WorkArea's edge `size`, giving one or
// two {view position, length, shift} pieces.
int split_axis(int pos, int len, int origin, int size, int out[2][3]) {
  int shifted = pos + origin;
  if (shifted >= size) shifted -= size;
  if (shifted + len <= size) {
    out[0][0] = pos, out[0][1] = len, out[0][2] = shifted - pos;
    return 1;
  }
  int first = size - shifted;
  out[0][0] = pos, out[0][1] = first, out[0][2] = shifted - pos;
  out[1][0] = pos + first, out[1][1] = len - first, out[1][2] = -(pos + first);
  return 2;
}

}  // namespace

int torus_split(int origin_x, int origin_y, int width, int height, bool optimizedraw, int x, int y, int w, int h,
                TorusPiece out[kMaxTorusSplit]) {
  if (!optimizedraw) {
    out[0] = {x, y, w, h, 0, 0};
    return 1;
  }
  int xs[2][3], ys[2][3];
  const int nx = split_axis(x, w, origin_x, width, xs);
  const int ny = split_axis(y, h, origin_y, height, ys);
  int n = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) out[n++] = {xs[i][0], ys[j][0], xs[i][1], ys[j][1], xs[i][2], ys[j][2]};
  return n;
}

void merge_dirty(Scene& scene) {
  bool changed = true;
  while (changed) {
    changed = false;
    core::ListItem* first = core::list_first(scene.rects);
    if (!first) return;
    for (core::ListItem* qi = first; !changed; qi = qi->next) {
      auto* q = static_cast<DirtyRect*>(qi);
      for (core::ListItem* ri = qi->next; ri != first && !changed; ri = ri->next) {
        auto* r = static_cast<DirtyRect*>(ri);
        DirtyRect* drop = nullptr;
        auto inside = [](const DirtyRect* a, const DirtyRect* b) {
          return a->x >= b->x && a->y >= b->y && a->x + a->w <= b->x + b->w && a->y + a->h <= b->y + b->h;
        };
        // Both orders of the pair are tried so that the rules apply symmetrically.
        for (int pass = 0; pass < 2 && !drop; ++pass) {
          DirtyRect* a = pass ? r : q;
          DirtyRect* b = pass ? q : r;
          if (inside(a, b)) {
            drop = a;
          } else if (a->x == b->x && a->w == b->w && b->y <= a->y && a->y <= b->y + b->h + 1) {
            a->h = std::max(a->y + a->h, b->y + b->h) - b->y;
            a->y = b->y;
            drop = b;
          } else if (a->y == b->y && a->h == b->h && b->x <= a->x && a->x <= b->x + b->w + 1) {
            a->w = std::max(a->x + a->w, b->x + b->w) - b->x;
            a->x = b->x;
            drop = b;
          }
        }
        if (drop) {
          remove_rect(scene, drop);
          changed = true;
        }
      }
      if (qi->next == first) break;
    }
  }
}

void scroll_view(Compositor& c, Scene& scene, int dx, int dy) {
  const int W = scene.view_w, H = scene.view_h;
  if (!dx && !dy) return;
  // Rectangles registered before the move now show their content shifted by the move.
  std::vector<Box> shifted;
  core::list_for_each<DirtyRect>(scene.rects, [&](DirtyRect* r) { shifted.push_back({r->x + dx, r->y + dy, r->w, r->h}); });
  for (const Box& b : shifted) add_rect(scene, b.x, b.y, b.w, b.h, "scrolled rect");

  c.origin_x -= dx;
  c.origin_y -= dy;
  if (c.origin_x < 0) c.origin_x += W;
  if (c.origin_x >= W) c.origin_x -= W;
  if (c.origin_y < 0) c.origin_y += H;
  if (c.origin_y >= H) c.origin_y -= H;
  if (std::abs(dx) >= W || std::abs(dy) >= H) {
    c.force_full = true;
    return;
  }
  if (dy == 0) {
    add_rect(scene, dx > 0 ? 0 : W + dx, 0, std::abs(dx), H, "screen shift dx");
  } else if (dx == 0) {
    add_rect(scene, 0, dy > 0 ? 0 : H + dy, W, std::abs(dy), "screen shift dy");
  } else if (dx > 0 && dy > 0) {
    add_rect(scene, dx, 0, W - dx, dy, "screen shift dx");
    add_rect(scene, 0, dy, dx, H - dy, "screen shift dy");
    add_rect(scene, 0, 0, dx, dy, "screen shift dxdy");
  } else if (dx > 0 && dy < 0) {
    add_rect(scene, 0, 0, dx, H + dy, "screen shift dx");
    add_rect(scene, dx, H + dy, W - dx, -dy, "screen shift dy");
    add_rect(scene, 0, H + dy, dx, -dy, "screen shift dxdy");
  } else if (dx < 0 && dy > 0) {
    add_rect(scene, 0, 0, W + dx, dy, "screen shift dx");
    add_rect(scene, W + dx, dy, -dx, H - dy, "screen shift dy");
    add_rect(scene, W + dx, 0, -dx, dy, "screen shift dxdy");
  } else {
    add_rect(scene, 0, H + dy, W + dx, -dy, "screen shift dx");
    add_rect(scene, W + dx, 0, -dx, H + dy, "screen shift dy");
    add_rect(scene, W + dx, H + dy, -dx, -dy, "screen shift dxdy");
  }
}

void reset_compositor(Compositor& c) {
  c.origin_x = c.origin_y = 0;
  c.last_scroll_x = c.last_scroll_y = 0;
  c.shown_origin_x = c.shown_origin_y = -1;  // the next frame is shown whole
  c.force_full = true;
  c.composed = false;
  set_rain(c.rain, 0, kDefaultRainRate);
  c.rain.drawn = false;
}

bool draw_screen(Compositor& c, GraphicsState& gs, platform::Platform& display, Scene& scene) {
  if (!scene.items || !scene.rects) return false;
  const bool optimizedraw = scene.torus;

  int dx = c.last_scroll_x - scene.scroll_x, dy = c.last_scroll_y - scene.scroll_y;
  c.last_scroll_x = scene.scroll_x;
  c.last_scroll_y = scene.scroll_y;
  if (optimizedraw)
    scroll_view(c, scene, dx, dy);
  else if (dx || dy)
    c.force_full = true;

  SceneItem* first = core::list_first_as<SceneItem>(scene.items);
  const bool restore_rain = optimizedraw && !c.force_full;

  // Without a display that darkens, the darkness is drawn into every pixel, so the frame is
  // drawn whole while it lasts and once more when it changes back to none.
  const int level = std::clamp(scene.fade_density, kMinDarknessLevel, kMaxDarknessLevel);
  int darkness = 0;
  if (scene.fading && !display.hardware_darkness()) {
    darkness = level;
    c.force_full = true;
  }
  if (darkness != c.drawn_darkness) c.force_full = true;
  if (!optimizedraw) c.force_full = true;
  if (display.take_redraw_request()) c.force_full = true;

  // A whole frame restores every pixel of a view that fills the WorkArea, so the display need
  // not keep the last frame's pixels for it.
  const platform::DisplayInfo shown = display.display_info();
  if (first && c.force_full && shown.width == scene.view_w && shown.height == scene.view_h && scene.view_h <= kMaxCopyRows)
    display.discard_work_area();

  platform::Surface s = display.lock_work_area();
  if (!s.pixels) {
    core::log_printf(0, "Cannot get WorkArea.\n");
    return false;
  }
  Frame f{s.pixels, s.pitch, s.width, s.height, std::max(1, s.depth / 8)};
  if (!first) {
    display.unlock_work_area();
    return false;
  }
  c.drawn_darkness = darkness;
  if (c.rain.intensity != scene.rain_density || c.rain.rate != scene.rain_speed)
    set_rain(c.rain, std::clamp(scene.rain_density, 0, 100), std::clamp(scene.rain_speed, 0, 100));

  // Rain restores what its last drops covered.
  if (restore_rain) {
    for (core::ListItem* it = first;; it = it->next) {
      auto* item = static_cast<SceneItem*>(it);
      if (item->picture.kind == kKindRain && !item->owner_animation) {
        if (item->drawn && c.rain.drawn)
          rain(gs.format, c.rain, Surface{f.base, f.pitch, f.width, f.height}, 0, 0, f.width, f.height, true, 0);
        break;
      }
      if (it->next == first) break;
    }
  }

  c.full_frame = false;
  if (c.force_full) {
    clear_rects(scene);
    add_rect(scene, 0, 0, scene.view_w, scene.view_h, "ForceDraw");
    c.force_full = false;
    c.full_frame = true;
  } else {
    merge_dirty(scene);
  }

  // With no dirty rectangle no pixel changes (only rain draws outside them): the items are
  // only marked drawn, and nothing is presented.
  const bool idle = !c.full_frame && !core::list_first(scene.rects);
  SceneItem* background = first->depth == scene.view_h ? first : nullptr;
  restore_background(c, gs, f, scene, background, effective_level(darkness, first->fade), optimizedraw);
  if (background) background->drawn = 1;

  bool rain_drawn = false;
  std::vector<Box> area;
  core::ListItem* it = background ? first->next : first;
  bool any = !(background && it == first);
  while (any) {
    auto* item = static_cast<SceneItem*>(it);
    if (std::find(scene.left_out, scene.left_out + scene.left_out_count, item) != scene.left_out + scene.left_out_count) {
      // not part of this frame
    } else if (idle && !rain_drawn && !(item->picture.kind == kKindRain && !item->owner_animation)) {
      if (scene.scene_on || item->picture.kind == kKindText) item->drawn = 1;
    } else if (scene.scene_on || item->picture.kind == kKindText) {
      int item_level = effective_level(darkness, item->fade);
      Box ibox = item_box(scene, *item);
      if (item->picture.kind == kKindRain && !item->owner_animation) {
        Surface whole{f.base, f.pitch, f.width, f.height};
        rain(gs.format, c.rain, whole, item->picture.x - scene.scroll_x, item->picture.y - scene.scroll_y,
             item->picture.width, item->picture.height, false, item_level, optimizedraw ? c.origin_x : 0,
             optimizedraw ? c.origin_y : 0);
        rain_drawn = true;
      } else if (is_character_item(*item)) {
        draw_character(c, gs, f, scene, *item, item_level, optimizedraw);
      } else {
        // After the rain every later item covers the whole screen: the drops fell everywhere.
        Box on_screen;
        if (rain_drawn) {
          area.clear();
          if (intersect(ibox, {0, 0, scene.view_w, scene.view_h}, on_screen)) area.push_back(on_screen);
        } else {
          dirty_area_in(scene, ibox, area);
        }
        for (const Box& b : area) {
          TorusPiece pieces[kMaxTorusSplit];
          int n = torus_split(c.origin_x, c.origin_y, scene.view_w, scene.view_h, optimizedraw, b.x, b.y, b.w, b.h,
                              pieces);
          for (int i = 0; i < n; ++i) {
            const TorusPiece& p = pieces[i];
            draw_item_in(gs, scene, *item, target_of(f, {p.x, p.y, p.w, p.h}, p.tx, p.ty), item_level);
          }
        }
      }
      item->drawn = 1;
    }
    if (it->next == first) break;
    it = it->next;
  }
  if (rain_drawn) {
    c.force_full = true;  // the drops move every frame
    c.full_frame = true;  // and this frame changed pixels outside the dirty rectangles
  }

  c.present_rects.clear();
  if (!c.full_frame)
    core::list_for_each<DirtyRect>(scene.rects, [&](DirtyRect* r) { c.present_rects.push_back({r->x, r->y, r->w, r->h}); });
  c.composed = true;

  if (!scene.still) bw_clear(gs);
  display.unlock_work_area();
  if (display.hardware_darkness()) display.set_darkness(level);
  return true;
}

void present_frame(Compositor& c, platform::Platform& display, Scene& scene) {
  // After a scroll every shown pixel moved, so the whole picture is shown again.
  bool whole = c.full_frame || c.origin_x != c.shown_origin_x || c.origin_y != c.shown_origin_y;
  if (c.composed && (whole || !c.present_rects.empty())) {
    display.present_frame(c.present_rects.data(), whole ? 0 : static_cast<int>(c.present_rects.size()),
                          scene.torus ? c.origin_x : 0, scene.torus ? c.origin_y : 0);
    c.shown_origin_x = c.origin_x;
    c.shown_origin_y = c.origin_y;
  }
  c.composed = false;
  if (scene.rects) clear_rects(scene);
}

void clear_screen(GraphicsState& gs, platform::Platform& display) {
  platform::Surface s = display.lock_work_area();
  if (s.pixels)
    for (int y = 0; y < s.height; ++y) std::memset(s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch, 0, static_cast<std::size_t>(s.width) * (s.depth / 8));
  display.unlock_work_area();
  bw_clear(gs);
}

void clear_screen_black(GraphicsState& gs, platform::Platform& display) {
  std::uint8_t black[kPaletteBytes] = {};
  display.set_palette(black, 0, 256);
  clear_screen(gs, display);
}

}  // namespace vexa::graphics
