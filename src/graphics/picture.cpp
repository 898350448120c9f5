// Picture ownership, the opaque box of a picture and cropping to it, and zero-run packing.
#include "graphics/picture.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/graphics_state.h"

namespace vexa::graphics {

// Decides who frees a picture's pixels, finds the rectangle left after dropping transparent
// borders, and packs 8-bit pixels as alternating runs. The box search serves two paths:
// crop_picture shrinks a picture inside its own buffer, while crop_box or crop_box_no_shadow only
// measures, so that the caller can allocate pixels before calling copy_cropped. Packing comes
// after any cropping, because cropping addresses pixels by row and column and a packed picture has
// no fixed rows.
bool picture_owns_pixels(const GraphicsState& gs, const Picture& p) {
  if (!p.pixels) return false;
  if (p.kind == kKindForeignA || p.kind == kKindForeignB) return false;
  return p.pixels != gs.load_area.data() && p.pixels != gs.bw_work_area.data();
}

// Pixels in a shared area or of a foreign kind are only let go, not freed. The null left behind
// makes a second call harmless.
void free_picture(GraphicsState& gs, Picture& p) {
  if (picture_owns_pixels(gs, p)) std::free(p.pixels);
  p.pixels = nullptr;
}

namespace {

// Transparency test of one pixel, chosen by the picture depth and the screen depth.
struct TransparentTest {
  const GraphicsState& gs;
  int depth;
  bool no_shadow;
  bool operator()(const std::uint8_t* row, int col) const {
    const PixelFormat& f = gs.format;
    switch (depth) {
      case 8: {
        int i = row[col];
        // On an 8-bit screen the index itself is the key. On deeper screens the index is looked up
        // in the current palette, so every index that shows the key colour counts as transparent.
        if (f.depth == 8) return i == f.key8;
        std::uint32_t w = palette_word(gs.palette, i);
        return w == f.key24 || (no_shadow && in_shadow_range(f, w));
      }
      case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * col, 2);
        return is_key16(f, v);
      }
      case 32: {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * col, 4);
        return is_key32(f, v);
      }
      default:
        return false;
    }
  }
};

// Trims rows first, then columns within the remaining rows only, which saves testing rows known to
// be transparent. Bottom and right are exclusive: opaque pixels in rows 2 to 5 give top 2 and
// bottom 6.
OpaqueBox find_box(const TransparentTest& t, const std::uint8_t* pixels, int width, int height, int depth) {
  // The answer for a picture with no opaque pixel: equal edges, so width and height come out as 0.
  OpaqueBox box{height, height, width, width};
  if (!pixels || width <= 0 || height <= 0) return box;
  std::size_t pitch = static_cast<std::size_t>(width) * (depth / 8);
  auto row_opaque = [&](int r) {
    const std::uint8_t* row = pixels + pitch * r;
    for (int c = 0; c < width; ++c)
      if (!t(row, c)) return true;
    return false;
  };
  int top = 0;
  while (top < height && !row_opaque(top)) ++top;
  if (top == height) return box;
  // Row top is known to be opaque, so the search upwards may stop just below it and the box keeps
  // at least one row.
  int bottom = height;
  while (bottom - 1 > top && !row_opaque(bottom - 1)) --bottom;
  auto col_opaque = [&](int c) {
    for (int r = top; r < bottom; ++r)
      if (!t(pixels + pitch * r, c)) return true;
    return false;
  };
  int left = 0;
  while (left < width && !col_opaque(left)) ++left;
  int right = width;
  while (right - 1 > left && !col_opaque(right - 1)) --right;
  return OpaqueBox{top, bottom, left, right};
}

}  // namespace

OpaqueBox opaque_box(const GraphicsState& gs, const std::uint8_t* pixels, int width, int height, int depth) {
  return find_box(TransparentTest{gs, depth, false}, pixels, width, height, depth);
}

OpaqueBox opaque_box_no_shadow(const GraphicsState& gs, const std::uint8_t* pixels, int width, int height,
                               int depth) {
  // Shadow colours are told apart only for 8-bit pictures on a deeper screen; in other cases the
  // whole picture is the box.
  if (depth != 8 || gs.format.depth == 8) return OpaqueBox{0, height, 0, width};
  return find_box(TransparentTest{gs, depth, true}, pixels, width, height, depth);
}

// Crops in place without shrinking the allocation. The offsets grow by what was cut, so the
// picture still lands at the same spot: a box with left 2 and top 1 adds 2 to x and 1 to y.
void crop_picture(const GraphicsState& gs, Picture& p) {
  OpaqueBox b = opaque_box(gs, p.pixels, p.width, p.height, p.depth);
  int bpp = p.depth / 8;
  int new_width = b.right - b.left;
  // If only the bottom is cut, the remaining rows already lie where they belong. Otherwise rows
  // move from the top down, each to an address no higher than its source, so no unread row is
  // overwritten; memmove covers overlap within a row.
  if (b.left != 0 || b.right != p.width || b.top != 0) {
    std::size_t old_pitch = static_cast<std::size_t>(p.width) * bpp, new_pitch = static_cast<std::size_t>(new_width) * bpp;
    for (int r = b.top; r < b.bottom; ++r)
      std::memmove(p.pixels + new_pitch * (r - b.top), p.pixels + old_pitch * r + static_cast<std::size_t>(b.left) * bpp,
                   new_pitch);
  }
  p.x += b.left;
  p.y += b.top;
  p.width = new_width;
  p.height = b.bottom - b.top;
}

// Leaves result.pixels alone; x and y are positions inside source, which copy_cropped reads as the
// place to copy from.
static void set_box(Picture& result, const Picture& source, const OpaqueBox& b) {
  result.x = b.left;
  result.y = b.top;
  result.width = b.right - b.left;
  result.height = b.bottom - b.top;
  result.depth = source.depth;
  result.kind = kKindPlain;
}

void crop_box(const GraphicsState& gs, Picture& result, const Picture& source) {
  set_box(result, source, opaque_box(gs, source.pixels, source.width, source.height, source.depth));
}

void crop_box_no_shadow(const GraphicsState& gs, Picture& result, const Picture& source) {
  set_box(result, source, opaque_box_no_shadow(gs, source.pixels, source.width, source.height, source.depth));
}

// Resets x and y to 0 at the end, so a caller that needs the offset must save it first, and a
// second call would copy from the top left corner. A box reaching outside source copies no pixels,
// though depth and offset are still set.
void copy_cropped(const GraphicsState&, Picture& result, const Picture& source) {
  int bpp = source.depth / 8;
  if (result.pixels && source.pixels && result.width > 0 && result.height > 0 && result.x >= 0 && result.y >= 0 &&
      result.x + result.width <= source.width && result.y + result.height <= source.height) {
    std::size_t src_pitch = static_cast<std::size_t>(source.width) * bpp;
    std::size_t row = static_cast<std::size_t>(result.width) * bpp;
    for (int r = 0; r < result.height; ++r)
      std::memcpy(result.pixels + row * r, source.pixels + src_pitch * (result.y + r) + static_cast<std::size_t>(result.x) * bpp,
                  row);
  }
  result.depth = source.depth;
  result.x = 0;
  result.y = 0;
}

namespace {

// The longest run that the two-byte form of put_count can hold.
constexpr std::size_t kMaxRun = 65535;

// Lengths 1 to 254 take one byte; others take a 0 marker and two bytes, low first. So 300 becomes
// 0, 44, 1, and an empty run becomes 0, 0, 0.
void put_count(std::vector<std::uint8_t>& out, std::size_t n) {
  if (n >= 1 && n <= 254) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else {
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
  }
}

// Writes a zero-run length, then a length and the bytes of the non-zero run, and repeats. Pixels 0
// 0 0 5 7 become 3, 2, 5, 7. A run cut at kMaxRun is followed by an empty run of the other sort,
// which keeps the alternation; a zero run that ends the pixels has no length after it.
void pack_into(const std::uint8_t* px, std::size_t n, std::vector<std::uint8_t>& out) {
  std::size_t pos = 0;
  while (pos < n) {
    std::size_t z = 0;
    while (pos + z < n && z < kMaxRun && px[pos + z] == 0) ++z;
    put_count(out, z);
    pos += z;
    if (pos >= n) break;
    std::size_t m = 0;
    while (pos + m < n && m < kMaxRun && px[pos + m] != 0) ++m;
    put_count(out, m);
    out.insert(out.end(), px + pos, px + pos + m);
    pos += m;
  }
}

}  // namespace

// On entry out_size is the room in out, on return the size needed. With a null or too small out
// nothing is copied, so a first call can ask for the size.
void pack_zero_runs_stream(const std::uint8_t* pixels, std::size_t count, std::uint8_t* out, std::size_t& out_size) {
  std::vector<std::uint8_t> packed;
  pack_into(pixels, count, packed);
  if (out && packed.size() <= out_size) std::memcpy(out, packed.data(), packed.size());
  out_size = packed.size();
}

void pack_zero_runs(Picture& p) {
  if (p.depth != 8 || !p.pixels || p.kind != kKindPlain || p.width <= 0 || p.height <= 0) return;
  std::size_t n = static_cast<std::size_t>(p.width) * p.height;
  std::vector<std::uint8_t> packed;
  try {
    packed.reserve(2 * n);
    pack_into(p.pixels, n, packed);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Packs only when about a third is saved: for 900 pixels, 599 packed bytes pass (898 < 900) and
  // 600 do not. This also ensures that the stream fits in the old buffer.
  if (packed.size() * 3 / 2 >= n) return;
  std::memcpy(p.pixels, packed.data(), packed.size());
  std::memset(p.pixels + packed.size(), 0, n - packed.size());
  // Width, height and depth still describe the unpacked picture; kind alone tells that the bytes
  // are a stream, and it stops a second packing.
  p.kind = kKindPacked;
}

}  // namespace vexa::graphics
