// Picture, the in-memory and streamed animation records, and the operations on pictures that
// need no file: cropping of transparent borders, copying out and zero-run packing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "graphics/pixel_format.h"

namespace vexa::graphics {

struct GraphicsState;

// Picture kinds: plain pixels and zero-run packed; the compositor uses further values.
constexpr std::uint8_t kKindPlain = 0;
constexpr std::uint8_t kKindPacked = 1;
constexpr std::uint8_t kKindForeignA = 6;  // pixels belong to someone else
constexpr std::uint8_t kKindForeignB = 7;

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 0;
  std::int32_t x = 0;  // offset of the stored rectangle inside the full image
  std::int32_t y = 0;
  std::uint8_t* pixels = nullptr;  // malloc'd unless one of the shared areas
  std::uint8_t kind = kKindPlain;
  const std::uint8_t* palette = nullptr;  // 256 x B, G, R, 0 of an 8-bit picture, not owned
};

constexpr std::uint8_t kSourceFlic = 0;
constexpr std::uint8_t kSourceAvi = 1;

struct AnimFrames {
  std::uint8_t source = kSourceFlic;
  Picture frame;  // current frame at full size (8-bit for FLIC)
  std::int32_t reserved = 0;
  std::int32_t delay = 0;
  std::int32_t current = 0;
  std::int32_t count = 0;
  std::uint8_t* data = nullptr;    // the file after the first frame
  std::uint8_t* cursor = nullptr;  // read position in data
  std::int32_t data_size = 0;
  std::int32_t box_x = 0, box_y = 0, box_width = 0, box_height = 0;  // union of opaque boxes
  std::uint8_t* converted = nullptr;  // box of the current frame in screen format (16/32 bits)
  std::uint8_t palette[kPaletteBytes] = {};
  bool top_down = false;  // AVI: frame rows stored from the top (a negative bitmap height)
};

struct AnimStream {
  std::uint8_t source = kSourceFlic;
  Picture frame;  // pixels = the LoadArea
  std::int32_t frame_number = 0;
  std::int32_t frame_count = 0;
  std::FILE* file = nullptr;  // none once closed
  std::int32_t delay = 0;
  std::int32_t width = 0, height = 0;  // of the decoded frame
  // Private copy of the decoded frame: deltas apply to it, so that a caller that reuses the
  // LoadArea between two reads cannot corrupt the next frame.
  std::uint8_t* work = nullptr;
  long data_at = 0;               // AVI: file position of the first frame's data
  std::int32_t frame_bytes = 0;   // AVI: bytes of one frame in the file
  bool top_down = false;          // AVI: rows stored from the top
};

struct OpaqueBox {
  int top, bottom, left, right;  // bottom and right exclusive
};

// True when pixels are one of the shared areas (or borrowed by kind), which no picture owns.
bool picture_owns_pixels(const GraphicsState& gs, const Picture& picture);
void free_picture(GraphicsState& gs, Picture& picture);

OpaqueBox opaque_box(const GraphicsState& gs, const std::uint8_t* pixels, int width, int height, int depth);
OpaqueBox opaque_box_no_shadow(const GraphicsState& gs, const std::uint8_t* pixels, int width, int height,
                               int depth);
void crop_picture(const GraphicsState& gs, Picture& picture);
void crop_box(const GraphicsState& gs, Picture& result, const Picture& source);
void crop_box_no_shadow(const GraphicsState& gs, Picture& result, const Picture& source);
// Copies the box set by crop_box out of source into result.pixels (allocated by the caller).
void copy_cropped(const GraphicsState& gs, Picture& result, const Picture& source);

// Packs an 8-bit picture in place when that saves enough; the packed bytes of w x h pixels.
void pack_zero_runs(Picture& picture);
// The stream alone (for tests and tools): pixels -> packed bytes.
void pack_zero_runs_stream(const std::uint8_t* pixels, std::size_t count, std::uint8_t* out, std::size_t& out_size);

}  // namespace vexa::graphics
