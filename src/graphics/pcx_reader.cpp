// The PCX reader: 24-bit files of three colour planes, run-length encoded or not. In 8-bit
// modes each colour becomes the nearest index of the current palette.
#include <cstring>
#include <vector>

#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/graphics_state.h"
#include "graphics/picture_load.h"
#include "storage/file.h"

namespace vexa::graphics {

namespace {
// Checks a fixed header, then streams the rest of the file through a 4096-byte block into a buffer
// for one scan line. When that buffer is full, the line is written to the LoadArea in the screen's
// pixel layout and the buffer starts again. Bytes running out early give 1, with the picture
// already set up and partly filled.
constexpr int kPcxHeader = 128;
constexpr std::size_t kPcxBlock = 4096;
}  // namespace

int pcx_read(GraphicsState& gs, Picture& p, std::FILE* f) {
  storage::Archives& ar = *gs.archives;
  std::uint8_t h[kPcxHeader];
  if (storage::file_read(ar, h, 1, sizeof h, f) != sizeof h) return 1;
  if (h[0] != 10 || h[1] != 5 || h[65] != 3) return 1;
  bool rle = h[2] != 0;
  // The header stores inclusive corners, so columns 0 to 639 make a width of 640.
  int width = core::read_u16(h + 8) - core::read_u16(h + 4) + 1, height = core::read_u16(h + 10) - core::read_u16(h + 6) + 1;
  int bpl = core::read_u16(h + 66);
  const PixelFormat& fmt = gs.format;
  if (width <= 0 || height <= 0 || bpl < width) return 1;
  if (!fits_load_area(gs, width, height)) {
    core::log_printf(2, "PCX not loaded: %dx%d is larger than the screen\n", width, height);
    return 1;
  }
  start_load_area_picture(gs, p, width, height);

  // One line holds the R, G and B planes in turn, bpl bytes each; bytes of a plane past width are
  // padding that emit skips.
  std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(bpl)), block(kPcxBlock);
  const std::uint8_t* inverse = fmt.depth == 8 ? inverse_palette(gs) : nullptr;
  std::size_t fill = 0, block_len = 0, block_pos = 0;
  int row = 0;
  auto next_byte = [&](int& out) {
    if (block_pos == block_len) {
      block_len = storage::file_read(ar, block.data(), 1, kPcxBlock, f);
      block_pos = 0;
      if (block_len == 0) return false;
    }
    out = block[block_pos++];
    return true;
  };
  auto emit = [&]() {
    std::uint8_t* dst = p.pixels + static_cast<std::size_t>(row) * width * fmt.bytes_per_pixel;
    const std::uint8_t *rp = line.data(), *gp = rp + bpl, *bp = gp + bpl;
    for (int j = 0; j < width; ++j) {
      if (fmt.depth == 8) {
        dst[j] = inverse_index(inverse, rp[j], gp[j], bp[j]);
      } else if (fmt.depth == 16) {
        std::uint16_t v = pack16(fmt, rp[j], gp[j], bp[j]);
        std::memcpy(dst + 2 * j, &v, 2);
      } else {
        dst[4 * j] = bp[j];
        dst[4 * j + 1] = gp[j];
        dst[4 * j + 2] = rp[j];
        dst[4 * j + 3] = 0;
      }
    }
    ++row;
    fill = 0;
  };
  while (row < height) {
    int b;
    if (!next_byte(b)) return 1;
    int count = 1;
    // A byte of 192 or more is a run: 197 gives 197 & 63 = 5 copies of the byte after it. A
    // literal value that high therefore needs a run of one.
    if (rle && b >= 192) {
      count = b & 63;
      if (!next_byte(b)) return 1;
    }
    // A run may continue on the next scan line.
    while (count-- > 0 && row < height) {
      line[fill++] = static_cast<std::uint8_t>(b);
      if (fill == line.size()) emit();
    }
  }
  return 0;
}

}  // namespace vexa::graphics
