// The display's memory side, shared by the SDL2 and headless backends: the WorkArea, the
// presented (front) frame in screen order, the palette and the darkness, the torus copy of
// dirty rectangles from WorkArea to front frame, and conversion of the front frame to RGB.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace vexa::platform {

constexpr int kPaletteEntries = 256;
constexpr int kMaxDarkness = 100;
constexpr int kMinDarkness = -500;  // the brightest a screen fade goes

// One display's buffers: reset by frame_init at every open_window. A whole frame presented
// without a torus origin swaps the two buffers instead of copying; until the WorkArea is locked
// again its pixels are then the front frame's (work_in_front), and the lock copies them back
// unless the caller said it redraws every pixel (frame_discard_work).
struct FrameBuffers {
  DisplayInfo info;
  int pitch = 0;                      // bytes per row of both buffers
  std::vector<std::uint8_t> work;     // the WorkArea the compositor draws into
  std::vector<std::uint8_t> front;    // the presented frame, screen point (x, y) at (x, y)
  bool work_in_front = false;         // the WorkArea's pixels are those of front, not of work
  bool discard_work = false;          // the next lock need not bring the WorkArea's pixels back
  std::uint8_t palette[kPaletteEntries * 3] = {};  // 8-bit modes
  int darkness = 0;                   // kMinDarkness..kMaxDarkness, negative brightens
};

// A rectangle copy from WorkArea (src) to screen (dst).
struct CopyPiece {
  int src_x = 0, src_y = 0, dst_x = 0, dst_y = 0, w = 0, h = 0;
};
constexpr int kMaxTorusPieces = 4;

// Validates the mode and sets up zeroed buffers; false with a logged message for a bad mode.
bool frame_init(FrameBuffers& frame, int width, int height, int depth, bool green_6bit);
// The default palette of 8-bit modes: black, light grey, then the 3-3-2 colour cube.
void default_palette(std::uint8_t* rgb);
void frame_set_palette(FrameBuffers& frame, const std::uint8_t* rgb, int first, int count);

// The WorkArea's pixels for drawing (they stay valid until the next present); they are the
// last composed frame's unless frame_discard_work was called since the last lock.
std::uint8_t* frame_lock_work(FrameBuffers& frame);
// The caller of the next frame_lock_work draws every pixel before presenting: the WorkArea's
// old pixels may be dropped (a whole frame then costs no copy between the buffers).
void frame_discard_work(FrameBuffers& frame);
// Fills the front frame with black; the WorkArea keeps its pixels.
void frame_clear_front(FrameBuffers& frame);

// Clips rect to the screen and splits it at the torus seams: 0 (empty) to 4 pieces.
int torus_pieces(const Rect& rect, int origin_x, int origin_y, int width, int height,
                 CopyPiece out[kMaxTorusPieces]);
// Copies the listed rectangles (all of the screen when count is 0) from WorkArea to front
// frame through the torus origin; the clipped screen rectangles that changed are appended to
// changed. A negative count copies nothing.
void frame_present(FrameBuffers& frame, const Rect* rects, int count, int origin_x, int origin_y,
                   std::vector<Rect>& changed);
// The same copy pixel by pixel with modulo arithmetic, never swapping: the reference for tests.
void frame_present_slow(FrameBuffers& frame, const Rect* rects, int count, int origin_x,
                        int origin_y);

// Darkness as the gamma ramp does it: channel value v (0..255) at a level of at most 100
// (negative levels brighten, saturating at 255).
int darken_channel(int value, int level);

// One pixel of the front frame as 8-bit red, green, blue (no darkness).
void pixel_rgb(const FrameBuffers& frame, const std::uint8_t* pixel, std::uint8_t rgb[3]);
// The front frame as 24-bit RGB rows with the darkness applied.
void frame_to_rgb(const FrameBuffers& frame, std::vector<std::uint8_t>& rgb);
// A rectangle of the front frame as 32-bit B, G, R, X pixels (8 bits through the palette,
// 16 bits expanded like read-back), with the darkness applied, for displays that show every
// depth as 32 bits.
void frame_rect_to_xrgb(const FrameBuffers& frame, const Rect& rect, std::uint8_t* dst,
                        int dst_pitch);

}  // namespace vexa::platform
