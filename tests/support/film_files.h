// Small films for tests: solid-colour JPEG frames and motion-JPEG containers of them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace vexa::test_support {

// One solid-colour JPEG image.
inline std::vector<std::uint8_t> encode_jpeg(int w, int h, int r, int g, int b) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[x * 3] = r;
    row[x * 3 + 1] = g;
    row[x * 3 + 2] = b;
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return bytes;
}

inline void put_count(std::vector<std::uint8_t>& b, unsigned v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A container of n frames; frame i is red 8 x i. end_count adds the closing zero count.
inline std::vector<std::uint8_t> make_mjpeg(int n, bool end_count = true, int w = 32, int h = 16) {
  std::vector<std::uint8_t> file;
  for (int i = 0; i < n; ++i) {
    std::vector<std::uint8_t> j = encode_jpeg(w, h, 8 * i, 40, 200);
    put_count(file, static_cast<unsigned>(j.size()));
    file.insert(file.end(), j.begin(), j.end());
  }
  if (end_count) put_count(file, 0);
  return file;
}

}  // namespace vexa::test_support
