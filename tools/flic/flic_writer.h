// Writing FLC animations from 8-bit frames with one palette, and choosing that palette for
// true-colour frames. The reader side lives in graphics/flic.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::flic {

using Bytes = std::vector<std::uint8_t>;

struct RgbImage {
  int width = 0, height = 0;
  Bytes rgb;    // rows of width x 3 bytes, top row first
  Bytes alpha;  // width x height opacities when the file had them, else empty
};

// Encodes frames (width x height indices each) as FLC: the first frame byte-run packed with the
// palette chunk, later frames as line deltas (or byte runs when smaller), then the ring frame
// that brings the last frame back to the first. speed_ms is the frame delay in milliseconds.
Bytes encode_flc(const std::vector<Bytes>& frames, int width, int height, const std::uint8_t* palette,
                 std::uint32_t speed_ms);

// Chunk payloads, exposed for tests.
Bytes encode_byte_run(const std::uint8_t* frame, int width, int height);
Bytes encode_line_delta(const std::uint8_t* previous, const std::uint8_t* frame, int width, int height);

struct KeyColour {
  bool used = false;
  int r = 0, g = 0, b = 0;  // this colour is kept exactly, at palette index r
};

// Builds a palette of at most 256 colours for the images (exact when they hold 256 colours or
// fewer, otherwise a median cut) and maps every pixel to an index.
void quantize(const std::vector<RgbImage>& images, const KeyColour& key, std::uint8_t* palette,
              std::vector<Bytes>& indexed);

}  // namespace vexa::flic
