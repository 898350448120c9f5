// The screen compositor: once per frame it brings the WorkArea up to date with the scene of the
// current screen. It merges the dirty rectangles, restores the background under them and draws the
// scene items in list order clipped to them; with `optimizedraw` the WorkArea is a torus, so
// that scrolling moves no pixels and costs only the newly exposed strips.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/compositor_character.h"
#include "graphics/effects.h"
#include "graphics/scene.h"
#include "platform/platform.h"

namespace vexa::graphics {

struct GraphicsState;

// One piece of a dirty rectangle after the torus split: the view rectangle (x, y, w, h) lives
// in the WorkArea at (x + tx, y + ty).
struct TorusPiece {
  int x, y, w, h;
  int tx, ty;
};
constexpr int kMaxTorusSplit = 4;  // a rectangle crosses at most one vertical and one horizontal seam

// Compositor state across frames; the origin and rain are reset with every new screen.
struct Compositor {
  int origin_x = 0, origin_y = 0;          // torus origin
  int last_scroll_x = 0, last_scroll_y = 0;  // view position of the last composed frame
  bool force_full = false;                 // next frame is one full-screen rectangle
  bool full_frame = false;                 // the frame just composed is presented whole
  bool composed = false;                   // a frame waits to be presented
  int drawn_darkness = 0;                  // darkness drawn into the WorkArea by the last frame
  RainState rain;
  TintTables tint;
  CharacterScratch character;  // the character pipeline's buffers
  std::vector<platform::Rect> present_rects;  // view rectangles of the frame just composed
  int shown_origin_x = 0, shown_origin_y = 0;  // origin of the last presented frame
};

// Darkness levels run from -500 (brightest) to 100 (black); 0 leaves colours unchanged.
constexpr int kMinDarknessLevel = -500, kMaxDarknessLevel = 100;
// The screen's darkness after the engine's base darkness: gamma + (100 - gamma) x fade / 100.
int darkness_level(int gamma, int fade_density);

// Splits a view rectangle by the torus origin into 1, 2 or 4 pieces; returns their count.
int torus_split(int origin_x, int origin_y, int width, int height, bool optimizedraw, int x, int y, int w, int h,
                TorusPiece out[kMaxTorusSplit]);
// Merges the scene's dirty rectangles until no rule applies.
void merge_dirty(Scene& scene);
// Applies a view move of (dx, dy) (old minus new position) to the origin and marks the exposed strips.
void scroll_view(Compositor& c, Scene& scene, int dx, int dy);

// Composes one frame of the scene into the WorkArea; false when there was nothing to compose
// (no WorkArea, an empty scene). It changes only the scene's rectangles.
bool draw_screen(Compositor& c, GraphicsState& gs, platform::Platform& display, Scene& scene);
// Shows what draw_screen composed and empties the dirty list.
void present_frame(Compositor& c, platform::Platform& display, Scene& scene);
// Forgets the origin and the rain for a new screen.
void reset_compositor(Compositor& c);

// Zeroes the WorkArea and the visible part of the one-bit overlay; the black variant first
// sends an all-black palette.
void clear_screen(GraphicsState& gs, platform::Platform& display);
void clear_screen_black(GraphicsState& gs, platform::Platform& display);

}  // namespace vexa::graphics
