// Shared helpers of the graphics tests: a private temporary folder as the current folder, a
// captured log, a GraphicsState set to a chosen mode, and writers for small fixture files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/options.h"
#include "graphics/graphics.h"
#include "storage/archive.h"
#include "../support/files.h"
#include "../support/log_capture.h"
#include "../support/temp_folder.h"

namespace vexa::graphics::test {

using Bytes = std::vector<std::uint8_t>;

// Gives the graphics tests their common ground: a fixture with its own folder, log and graphics
// state, and builders that put together BMP and FLIC files in memory. The builders append
// little-endian fields through the two put helpers and return plain bytes, which a test hands to
// write_file and then loads by name. Pixels of loaded pictures are read back through the fixture's
// pixel helpers.
inline void put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// The low half goes first: 0x12345678 becomes 78 56 34 12.
inline void put32(Bytes& b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

class GraphicsTest : public ::testing::Test {
 protected:
  // The folder is entered before anything else, because tests name their files relative to it. The
  // archives are attached before the display mode is set.
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.enter();
    gs.archives = &archives;
    set_mode(64, 48, 32);
  }
  void TearDown() override { resources_close(gs); }

  // green6 chooses between six and five bits of green in 16-bit modes, where pure red is 0xF800 or
  // 0x7C00. Tests may call this again to change the mode midway.
  void set_mode(int w, int h, int depth, bool green6 = true) {
    ASSERT_TRUE(set_display_mode(gs, w, h, depth, green6, options));
  }

  std::string log_text() { return log_.text(); }
  static int count_of(const std::string& text, const std::string& what) {
    return test_support::count_of(text, what);
  }

  // Returns void because ASSERT_NE needs that in order to leave the function. An existing file of
  // the same name is replaced.
  static void write_file(const char* name, const Bytes& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static Bytes read_file(const char* name) { return test_support::file_bytes(name); }

  std::uint32_t pixel32(const Picture& p, int x, int y) {
    std::uint32_t v;
    // Rows follow each other without padding: in a picture 2 wide, pixel (1, 1) starts at byte (1
    // * 2 + 1) * 4 = 12. Copying avoids any demand on the alignment of the pixel memory.
    std::memcpy(&v, p.pixels + (static_cast<std::size_t>(y) * p.width + x) * 4, 4);
    return v;
  }
  std::uint16_t pixel16(const Picture& p, int x, int y) {
    std::uint16_t v;
    std::memcpy(&v, p.pixels + (static_cast<std::size_t>(y) * p.width + x) * 2, 2);
    return v;
  }

 private:
  // The folder and the log come first, so that they outlive what the test opens.
  test_support::TempFolder folder_{"vexa_graphics"};
  test_support::LogCapture log_;

 protected:
  // gs points to the archives, so they are declared before it and destroyed after it.
  storage::Archives archives;
  core::Options options;
  GraphicsState gs;
};

// An uncompressed BMP; pixel(x, y) gives the file's bytes for one pixel (top-down coordinates).
template <class F>
Bytes make_bmp(int w, int h, int bits, F pixel, int compression = 0) {
  // BMP rows are filled up to a multiple of four bytes: 3 pixels of 24 bits make 9 bytes and 3 of
  // padding. A row already on the boundary gets none.
  int row = w * bits / 8, pad = (4 - row % 4) % 4;
  int table = bits == 8 ? 1024 : 0;
  Bytes b = {'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte info header; 8-bit files add 256 palette
  // entries of four bytes.
  put32(b, 54 + table + (row + pad) * h);
  put32(b, 0);
  put32(b, 54 + table);
  put32(b, 40);
  put32(b, w);
  put32(b, h);
  put16(b, 1);
  put16(b, bits);
  put32(b, compression);
  for (int i = 0; i < 5; ++i) put32(b, 0);
  // Entries are stored blue, green, red, zero, so entry 10 has blue 10 and red 245. The uneven
  // channels make swapped red and blue show.
  for (int i = 0; i < table / 4; ++i) b.insert(b.end(), {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i), 0});
  // A positive height in the header means that the bottom row is stored first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      // The callback must return exactly bits / 8 bytes, or the rows no longer fit the header.
      Bytes p = pixel(x, y);
      b.insert(b.end(), p.begin(), p.end());
    }
    for (int i = 0; i < pad; ++i) b.push_back(0xCC);
  }
  return b;
}

// Builds FLIC files chunk by chunk.
struct FlicBuilder {
  FlicBuilder(int w, int h) : width(w), height(h) {}
  int width, height;
  bool flc = true;
  std::uint32_t speed = 100;
  std::uint32_t first_frame_offset = 128;  // FLC header field (0: the frame follows the header)
  std::vector<Bytes> frames;               // each: concatenated chunks
  // The default leaves out the closing ring frame: three frames give a count of 2. A file with a
  // single frame would get 0, so such a test sets 1 itself.
  int header_frames = -1;                  // frame count in the header (-1: frames.size() - 1)

  static Bytes chunk(int type, const Bytes& data) {
    Bytes c;
    // The size counts the chunk's own 6-byte header: 3 data bytes give 9.
    put32(c, static_cast<unsigned>(data.size() + 6));
    put16(c, type);
    c.insert(c.end(), data.begin(), data.end());
    return c;
  }
  static Bytes palette_chunk(const std::uint8_t* rgb, int packets = 1) {
    Bytes d;
    // Only the count field changes with packets; the data stays one packet, which skips 0 entries
    // and uses a length of 0 to mean 256 colours.
    put16(d, packets);
    d.push_back(0);
    d.push_back(0);
    d.insert(d.end(), rgb, rgb + 768);
    return chunk(4, d);
  }
  static Bytes copy_chunk(const Bytes& pixels) { return chunk(16, pixels); }
  void add_frame(std::initializer_list<Bytes> chunks) {
    Bytes f;
    for (const Bytes& c : chunks) f.insert(f.end(), c.begin(), c.end());
    frames.push_back(f);
  }
  Bytes build() const {
    Bytes b(128, 0);
    // Indexes into b anew on each call, so it still works after the frames have made the vector
    // grow.
    auto set16 = [&](int at, unsigned v) { b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF; };
    auto set32 = [&](int at, unsigned v) { set16(at, v & 0xFFFF), set16(at + 2, v >> 16); };
    set16(4, flc ? 0xAF12 : 0xAF11);
    set16(6, header_frames >= 0 ? header_frames : static_cast<unsigned>(frames.size() - 1));
    set16(8, width);
    set16(10, height);
    set16(12, 8);
    set32(16, speed);
    if (flc) set32(80, first_frame_offset);
    for (const Bytes& f : frames) {
      put32(b, static_cast<unsigned>(f.size() + 16));
      put16(b, 0xF1FA);
      // The chunk count is left at 0, so a reader has to find the chunks by the sizes.
      put16(b, 0);
      for (int i = 0; i < 8; ++i) b.push_back(0);
      b.insert(b.end(), f.begin(), f.end());
    }
    // The file size is known only after all frames are appended, so this field is filled in last.
    set32(0, static_cast<unsigned>(b.size()));
    return b;
  }
};

// A grey ramp palette with a few marked entries.
inline void test_palette(std::uint8_t* pal) {
  // Entry i is the grey (i, i, i), so an index can be read off its colour. The caller provides 768
  // bytes.
  for (int i = 0; i < 256; ++i) pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = static_cast<std::uint8_t>(i);
  pal[3 * 1] = 255, pal[3 * 1 + 1] = 0, pal[3 * 1 + 2] = 0;  // 1: red
  pal[3 * 2] = 0, pal[3 * 2 + 1] = 0, pal[3 * 2 + 2] = 255;  // 2: blue
}

}  // namespace vexa::graphics::test
