// The FLIC (FLI and FLC) reader: header and palette, still frames into the LoadArea, whole
// animations in memory and streamed animations, plus the chunk decoder over memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "graphics/picture.h"

namespace vexa::graphics {

struct GraphicsState;

constexpr std::uint16_t kFliMagic = 0xAF11;
constexpr std::uint16_t kFlcMagic = 0xAF12;
constexpr std::uint16_t kFlicFrameType = 0xF1FA;
constexpr int kFlicHeaderSize = 128;
constexpr int kFlicFrameHeaderSize = 16;
constexpr int kFlicChunkHeaderSize = 6;

enum FlicChunk : std::uint16_t {
  kChunkWordDelta = 7,
  kChunkColour256 = 4,
  kChunkColour64 = 11,
  kChunkLineDelta = 12,
  kChunkBlack = 13,
  kChunkByteRun = 15,
  kChunkCopy = 16,
};

struct FlicHeader {
  std::uint16_t magic = 0;
  int frames = 0;
  int width = 0, height = 0;
  std::uint32_t speed = 0;
  std::uint32_t first_frame = 0;  // file offset of frame 1
  int delay() const { return static_cast<int>(static_cast<std::uint64_t>(speed) * 35 / 1000); }
};

// Parses the 128-byte header; false when it is not a FLIC.
bool parse_flic_header(const std::uint8_t* bytes, std::size_t size, FlicHeader& header);

// Decodes the chunks of one frame body (the bytes after the 16-byte frame header) into an
// 8-bit buffer of width x height. False when a chunk does not fit the body or its data is cut
// short; every write stays inside the buffer.
bool flic_decode_frame_body(std::uint8_t* frame, int width, int height, const std::uint8_t* body, std::size_t size);
// Finds the first colour chunk of a frame body; 1 when it is the accepted 256-colour form
// (then palette gets 768 bytes), 0 when the first colour chunk is another form, -1 when none.
int flic_find_palette(const std::uint8_t* body, std::size_t size, std::uint8_t* palette);

int flic_read_palette(GraphicsState& gs, std::uint8_t* palette, const char* name);
int flic_frame_count(GraphicsState& gs, const char* name);
int flic_load_first_frame(GraphicsState& gs, Picture& picture, std::FILE* file, bool header_only);
int flic_load_frame(GraphicsState& gs, Picture& picture, const char* name, int n);
int flic_load_animation(GraphicsState& gs, AnimFrames& anim, const char* name);
int anim_next_frame(GraphicsState& gs, AnimFrames& anim);
void free_animation(GraphicsState& gs, AnimFrames& anim);

int flic_open_stream(GraphicsState& gs, AnimStream& stream, const char* name);
int flic_stream_next(GraphicsState& gs, AnimStream& stream);
void flic_close_stream(GraphicsState& gs, AnimStream& stream);

}  // namespace vexa::graphics
