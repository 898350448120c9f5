// Motion-JPEG container writing: libjpeg's compressor into memory and the counted frames.
#include "mjpeg_writer.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "core/le_bytes.h"

namespace vexa::film_tool {

// Produces the film's bytes entirely in memory: encode_jpeg makes one image from tightly packed
// RGB rows, and build_container strings finished images together without looking inside them.
Bytes encode_jpeg(const std::uint8_t* rgb, int width, int height, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With out null and size 0 libjpeg allocates the buffer itself; both are final after
  // jpeg_finish_compress, and the buffer is then released here with free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(c.next_scanline) * width * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return bytes;
}

bool is_jpeg(const Bytes& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

Bytes build_container(const std::vector<Bytes>& jpegs) {
  Bytes out;
  std::uint8_t count[4];
  for (const Bytes& j : jpegs) {
    // Frames of 5 and 7 bytes give 4 + 5 + 4 + 7 + 4 = 24 bytes. An image must not be empty, since
    // its count would read as the closing zero.
    core::write_u32(count, static_cast<std::uint32_t>(j.size()));
    out.insert(out.end(), count, count + 4);
    out.insert(out.end(), j.begin(), j.end());
  }
  core::write_u32(count, 0);
  out.insert(out.end(), count, count + 4);
  return out;
}

}  // namespace vexa::film_tool
