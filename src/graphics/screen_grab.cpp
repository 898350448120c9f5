// Screen grabs: the 24-bit BMP of a 16- or 32-bit screen and the run-length PCX of an 8-bit
// screen with the current palette. Plain files, written whole or reported as failed.
#include <cstdio>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"

namespace vexa::graphics {

namespace {

// Low byte first, keeping only the low 16 bits: 0x1234 is stored as 34 12.
void put16(std::vector<std::uint8_t>& o, unsigned v) {
  o.push_back(v & 0xFF);
  o.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& o, unsigned v) {
  put16(o, v & 0xFFFF);
  put16(o, v >> 16);
}

// The close is part of the result, because buffered bytes may fail to reach the disk only at that
// point.
bool write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Size and pixel layout come from gs.format, so `pixels` must hold that many rows, `pitch` bytes
// apart. Null pixels or another depth return false before a file is opened.
bool grab_screen(const GraphicsState& gs, const char* path, const std::uint8_t* pixels, int pitch) {
  const PixelFormat& f = gs.format;
  if (!pixels || (f.depth != 16 && f.depth != 32)) return false;
  int w = f.width, h = f.height;
  std::vector<std::uint8_t> o;
  o.reserve(54 + static_cast<std::size_t>(w) * h * 3);
  o.push_back('B');
  o.push_back('M');
  // Total file size, headers included: 640 x 480 gives 921600 + 54 = 921654.
  put32(o, static_cast<unsigned>(w * h * 3 + 54));
  put16(o, 0);
  put16(o, 0);
  put32(o, 54);
  put32(o, 40);
  put32(o, static_cast<unsigned>(w));
  put32(o, static_cast<unsigned>(h));
  put16(o, 1);
  put16(o, 24);
  for (int i = 0; i < 6; ++i) put32(o, 0);
  // A BMP with positive height stores its bottom row first, so the rows are walked upwards.
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(pitch) * y;
    for (int x = 0; x < w; ++x) {
      if (f.depth == 32) {
        // Blue, green and red are copied in memory order and the fourth byte is dropped.
        o.push_back(row[4 * x]);
        o.push_back(row[4 * x + 1]);
        o.push_back(row[4 * x + 2]);
      } else {
        // Each field is shifted to the top of its byte, leaving the low bits zero. With six green
        // bits 0xFFFF becomes blue 248, green 252, red 248; with five, green is 248 and red starts
        // one bit lower.
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        o.push_back(static_cast<std::uint8_t>((v & 0x1F) << 3));
        if (f.green_6bit) {
          o.push_back(static_cast<std::uint8_t>(((v >> 5) & 0x3F) << 2));
          o.push_back(static_cast<std::uint8_t>(((v >> 11) & 0x1F) << 3));
        } else {
          o.push_back(static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3));
          o.push_back(static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3));
        }
      }
    }
  }
  return write_file(path, o);
}

bool grab_screen_pcx(const GraphicsState& gs, const char* path, const std::uint8_t* pixels, int pitch) {
  const PixelFormat& f = gs.format;
  if (!pixels || f.depth != 8) return false;
  int w = f.width, h = f.height;
  std::vector<std::uint8_t> o(128, 0);
  o[0] = 10;
  o[1] = 5;
  o[2] = 1;
  o[3] = 8;
  // Writes low byte first at a fixed place in the 128-byte header, so `at` + 1 must stay below
  // 128.
  auto set16 = [&](int at, int v) {
    o[at] = v & 0xFF;
    o[at + 1] = (v >> 8) & 0xFF;
  };
  // The limits are the last column and row, not the size: a width of 640 gives 639.
  set16(8, w - 1);
  set16(10, h - 1);
  set16(12, w);
  set16(14, h);
  o[65] = 1;
  set16(66, w);
  set16(68, 1);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(pitch) * y;
    for (int x = 0; x < w; ++x) {
      // PCX reads a byte of 192 or more as a run count, so such a pixel is sent as a run of one:
      // 200 becomes 193, 200, while 100 stays a single byte.
      if (row[x] >= 192) o.push_back(193);
      o.push_back(row[x]);
    }
  }
  // This byte announces the 256-colour palette that closes the file, so nothing may follow the
  // palette.
  o.push_back(12);
  o.insert(o.end(), gs.palette, gs.palette + kPaletteBytes);
  return write_file(path, o);
}

}  // namespace vexa::graphics
