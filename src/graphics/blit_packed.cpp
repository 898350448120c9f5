// Drawing of zero-run packed 8-bit pictures: zero runs skip, literal runs copy, both flowing
// across row ends. The stream is read only within the picture's w x h byte buffer.
#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "graphics/blit.h"
#include "graphics/graphics_state.h"

namespace vexa::graphics {

namespace {

// Bounded reader of the packed stream.
struct PackedReader {
  const std::uint8_t* p;
  std::size_t size, pos = 0;
  bool count(std::size_t& n) {
    if (pos >= size) return false;
    n = p[pos++];
    if (n != 0) return true;
    if (pos + 2 > size) return false;
    n = p[pos] | (p[pos + 1] << 8);
    pos += 2;
    return true;
  }
};

}  // namespace

void blit_packed(GraphicsState& gs, std::uint8_t* dst, int pitch, int x, int y, int clip_width, int clip_height,
                 const Picture& pic) {
  if (!dst || !pic.pixels) return;
  if (gs.reference_blitters) return blit_packed_reference(gs, dst, pitch, x, y, clip_width, clip_height, pic);
  if (gs.format.depth != 8 || pic.depth != 8 || pic.kind != kKindPacked || pic.width <= 0 || pic.height <= 0) {
    core::log_printf(2, "invalid rll copy call\n");
    return;
  }
  const int w = pic.width, h = pic.height;
  const std::size_t total = static_cast<std::size_t>(w) * h;
  const int first_col = x < 0 ? -x : 0, col_limit = x + w > clip_width ? clip_width - x : w;
  const int first_row = y < 0 ? -y : 0, row_limit = y + h > clip_height ? clip_height - y : h;
  if (first_col >= col_limit || first_row >= row_limit) return;
  PackedReader in{pic.pixels, total};
  std::size_t pos = 0;  // pixel position in the picture
  const bool inside = first_col == 0 && first_row == 0 && col_limit == w && row_limit == h;
  while (pos < total) {
    std::size_t n;
    if (!in.count(n)) return;
    pos += n;
    if (pos >= total) return;
    if (!in.count(n)) return;
    n = std::min({n, total - pos, in.size - in.pos});
    const std::uint8_t* lit = in.p + in.pos;
    in.pos += n;
    // Copy the literal run row piece by row piece.
    while (n > 0) {
      int row = static_cast<int>(pos / w), col = static_cast<int>(pos % w);
      int piece = static_cast<int>(std::min<std::size_t>(n, static_cast<std::size_t>(w - col)));
      if (row >= row_limit) return;
      if (inside) {
        std::memcpy(dst + static_cast<std::ptrdiff_t>(y + row) * pitch + x + col, lit, piece);
      } else if (row >= first_row) {
        int from = std::max(col, first_col), to = std::min(col + piece, col_limit);
        if (to > from)
          std::memcpy(dst + static_cast<std::ptrdiff_t>(y + row) * pitch + x + from, lit + (from - col), to - from);
      }
      lit += piece;
      pos += piece;
      n -= piece;
    }
  }
}

}  // namespace vexa::graphics
