// Writes 24-bit RGB pictures as PNG files (uncompressed deflate blocks: no zlib needed).
// Used for frame dumps, region drawings and test output.
#pragma once

#include <cstdint>
#include <vector>

namespace vexa::graphics {

// rgb holds height rows of width x 3 bytes (red, green, blue), top row first.
bool write_png_rgb(const char* path, const std::uint8_t* rgb, int width, int height);
std::vector<std::uint8_t> encode_png_rgb(const std::uint8_t* rgb, int width, int height);

}  // namespace vexa::graphics
