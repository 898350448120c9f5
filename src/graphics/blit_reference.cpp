// Slow, obviously-correct twins of the blitters: one pixel at a time, every destination
// pixel tested against the clip rectangle, levels computed by formula instead of tables.
#include <vector>

#include "graphics/blit.h"
#include "graphics/blit_common.h"

namespace vexa::graphics {

using namespace detail;

namespace {

// The same whole-number formula as in prepare_intensity. Both must round and clamp alike, or the
// twins differ: v = 200 at level 50 gives 100, at level -50 it gives 300 and is cut to 255.
int through_level(int v, int level) {
  int r = v * (100 - level) / 100;
  return r < 0 ? 0 : r > 255 ? 255 : r;
}

std::uint32_t level32(std::uint32_t v, int L) {
  return (v & 0xFF000000u) | (through_level((v >> 16) & 0xFF, L) << 16) | (through_level((v >> 8) & 0xFF, L) << 8) |
         through_level(v & 0xFF, L);
}
// The channels are taken in the order of expand16, red lowest, and packed again after scaling.
std::uint16_t level16(const PixelFormat& f, std::uint16_t v, int L) {
  std::uint32_t e = f.expand16[v];
  return pack16(f, through_level(e & 0xFF, L), through_level((e >> 8) & 0xFF, L), through_level((e >> 16) & 0xFF, L));
}

// Right and bottom edges are exclusive: x = w is already outside.
bool inside(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }

// One pixel of the transparent blit, following the routine table row by row.
void transparent_pixel(GraphicsState& gs, const BlitParams& p, std::uint8_t* d, std::uint8_t* s) {
  const PixelFormat& f = gs.format;
  const int k = shadow_factor(gs.shadow_level), L = clamp_level(p.level), S = gs.shadow_level;
  if (f.depth == 8) {
    if (*s != f.key8) *d = *s;
    return;
  }
  bool is16 = f.depth == 16;
  if (p.palette) {
    if (is16) {
      std::uint16_t c = entry16(f, p.palette, *s);
      // The key comes before the shadow test, as in the fast routine, so a colour that is both is
      // skipped.
      if (c == f.key16) return;
      if (p.shadow && in_shadow_range16(f, c)) {
        if (S) store16(d, darken16(f, load16(d), k));
        return;
      }
      store16(d, c);
    } else {
      std::uint32_t c = entry32(p.palette, *s);
      if (c == f.key24) return;
      if (p.shadow && in_shadow_range(f, c)) {
        if (S) store32(d, darken32(load32(d), k));
        return;
      }
      store32(d, c);
    }
    return;
  }
  if (is16) {
    std::uint16_t v = load16(s);
    if (v == f.key16) return;
    if (p.shadow && in_shadow_range16(f, v)) {
      // Only a blit without level and with a shadow strength darkens and then turns the source
      // pixel into the key. Otherwise the shadow pixel is skipped and stays in the source for a
      // later blit.
      if (L == 0 && S) {
        store16(d, darken16(f, load16(d), k));
        store16(s, f.key16);
      }
      return;
    }
    store16(d, L ? level16(f, v, L) : v);
  } else {
    std::uint32_t v = load32(s);
    // The top byte is masked off here, while the palette branch above compares the whole entry.
    if ((v & 0xFFFFFF) == f.key24) return;
    if (p.shadow && in_shadow_range(f, v)) {
      if (L == 0 && S) {
        store32(d, darken32(load32(d), k));
        store32(s, f.key24);
      }
      return;
    }
    store32(d, L ? level32(v, L) : v);
  }
}

}  // namespace

// Walks the whole unclipped rectangle and skips the pixels outside. Source and destination are
// both addressed from the same i and j, so sx and sy need no correction for a negative x or y.
void blit_transparent_reference(GraphicsState& gs, const BlitParams& p) {
  if (!p.dst || !p.src) return;
  // A palette means one source byte per pixel, except in 8 bits, where it is ignored.
  int bpp = gs.format.bytes_per_pixel, sbpp = p.palette && bpp != 1 ? 1 : bpp;
  for (int i = 0; i < p.h; ++i)
    for (int j = 0; j < p.w; ++j) {
      if (!inside(p.x + j, p.y + i, p.clip_width, p.clip_height)) continue;
      std::uint8_t* d = p.dst + static_cast<std::ptrdiff_t>(p.y + i) * p.pitch + static_cast<std::ptrdiff_t>(p.x + j) * bpp;
      std::uint8_t* s = p.src + (static_cast<std::ptrdiff_t>(p.sy + i) * p.src_pitch + p.sx + j) * sbpp;
      transparent_pixel(gs, p, d, s);
    }
}

void blit_opaque_reference(GraphicsState& gs, const BlitParams& p) {
  if (!p.dst || !p.src) return;
  const PixelFormat& f = gs.format;
  int bpp = f.bytes_per_pixel, sbpp = p.palette && bpp != 1 ? 1 : bpp;
  int L = clamp_level(p.level);
  for (int i = 0; i < p.h; ++i)
    for (int j = 0; j < p.w; ++j) {
      if (!inside(p.x + j, p.y + i, p.clip_width, p.clip_height)) continue;
      std::uint8_t* d = p.dst + static_cast<std::ptrdiff_t>(p.y + i) * p.pitch + static_cast<std::ptrdiff_t>(p.x + j) * bpp;
      const std::uint8_t* s = p.src + (static_cast<std::ptrdiff_t>(p.sy + i) * p.src_pitch + p.sx + j) * sbpp;
      // The order of the choices matters: 8 bits copies the index, then a palette wins over the
      // level, and the level applies to direct pixels only.
      if (bpp == 1) *d = *s;
      else if (bpp == 2) store16(d, p.palette ? entry16(f, p.palette, *s) : L ? level16(f, load16(s), L) : load16(s));
      else store32(d, p.palette ? entry32(p.palette, *s) : L ? level32(load32(s), L) : load32(s));
    }
}

void blit_scaled_reference(GraphicsState& gs, const ScaleParams& p) {
  const PixelFormat& f = gs.format;
  // The same limits as in blit_scaled; they have to change together, or one twin draws where the
  // other does not.
  if (!p.dst || !p.src || p.w < 1 || p.h < 1 || p.w > f.width || p.scale == 0) return;
  // Unit scale and negative scales become a plain transparent blit with shadows on; the anchors
  // and p.transparent are not consulted on this path.
  if (p.scale == kScaleUnit || p.scale < 0) {
    BlitParams b;
    b.dst = p.dst, b.pitch = p.pitch, b.x = p.x, b.y = p.y, b.clip_width = p.clip_width, b.clip_height = f.height;
    b.src = p.src, b.src_pitch = p.src_pitch ? p.src_pitch : p.w, b.sx = p.sx, b.sy = p.sy, b.w = p.w, b.h = p.h;
    b.palette = p.palette, b.shadow = true;
    blit_transparent_reference(gs, b);
    return;
  }
  int ax = p.anchor_x < 0 ? 0 : p.anchor_x > p.w ? p.w : p.anchor_x;
  int ay = p.anchor_y < 0 ? 0 : p.anchor_y > p.h ? p.h : p.anchor_y;
  // Computed in 64 bits and rounded down: w = 50 at scale 15000 gives 75, while w = 3 at scale
  // 2000 gives 0, and then nothing is drawn.
  long long W = static_cast<long long>(p.w) * p.scale / kScaleUnit, H = static_cast<long long>(p.h) * p.scale / kScaleUnit;
  if (W < 1 || H < 1 || W > 65535 || H > 65535) return;
  // One entry more than is drawn, because an anchor on the far edge starts the column walk at
  // index W.
  std::vector<int> cols(W + 1), rows(H + 1);
  build_scale_map(cols.data(), static_cast<int>(W + 1), p.w, ax, static_cast<int>(ax * static_cast<long long>(p.scale) / kScaleUnit), p.scale, false);
  // The row anchor is passed one higher than the column anchor, since build_scale_map starts its
  // row walks one below the index it is given.
  build_scale_map(rows.data(), static_cast<int>(H + 1), p.h, ay,
                  static_cast<int>(ay * static_cast<long long>(p.scale) / kScaleUnit) + 1, p.scale, true);
  int bpp = f.bytes_per_pixel, sbpp = p.palette && bpp != 1 ? 1 : bpp, spitch = p.src_pitch ? p.src_pitch : p.w;
  for (int r = 0; r < H; ++r)
    for (int j = 0; j < W; ++j) {
      if (!inside(p.x + j, p.y + r, p.clip_width, f.height)) continue;
      std::uint8_t* d = p.dst + static_cast<std::ptrdiff_t>(p.y + r) * p.pitch + static_cast<std::ptrdiff_t>(p.x + j) * bpp;
      // The maps are indexed by the unclipped r and j, so clipping never changes which source
      // pixel is picked.
      const std::uint8_t* s = p.src + (static_cast<std::ptrdiff_t>(p.sy + rows[r]) * spitch + p.sx + cols[j]) * sbpp;
      if (bpp == 1) {
        if (!p.transparent || *s != f.key8) *d = *s;
      } else if (bpp == 2) {
        std::uint16_t v = p.palette ? entry16(f, p.palette, *s) : load16(s);
        if (!p.transparent || v != f.key16) store16(d, v);
      } else {
        std::uint32_t v = p.palette ? entry32(p.palette, *s) : load32(s);
        bool key = p.palette ? v == f.key24 : (v & 0xFFFFFF) == f.key24;
        if (!p.transparent || !key) store32(d, v);
      }
    }
}

// Unpacks the whole picture into a buffer first and clips only while drawing, so the run decoding
// never has to deal with the clip rectangle.
void blit_packed_reference(GraphicsState&, std::uint8_t* dst, int pitch, int x, int y, int clip_width,
                           int clip_height, const Picture& pic) {
  if (!dst || !pic.pixels || pic.depth != 8 || pic.kind != kKindPacked || pic.width <= 0 || pic.height <= 0) return;
  // total serves twice: as the number of pixels and as the limit for reading packed bytes.
  std::size_t total = static_cast<std::size_t>(pic.width) * pic.height, in = 0, pos = 0;
  // written marks the pixels that came from literal runs. A skipped pixel must leave the
  // destination alone, yet a literal byte of 0 must be drawn, so the value alone cannot tell them
  // apart.
  std::vector<std::uint8_t> pixels(total), written(total);
  // A count is one byte from 1 to 255, or a 0 followed by two bytes, low byte first: 0, 44, 1
  // means 44 + 256 = 300. It returns false when the data ends within a count.
  auto count = [&](std::size_t& n) {
    if (in >= total) return false;
    n = pic.pixels[in++];
    if (n) return true;
    if (in + 2 > total) return false;
    n = pic.pixels[in] | (pic.pixels[in + 1] << 8);
    in += 2;
    return true;
  };
  std::size_t n;
  while (pos < total && count(n)) {
    // Counts alternate, a skip first and then a literal length. Either may be 0 through the long
    // form, which leaves the position where it was.
    pos += n;
    if (pos >= total || !count(n)) break;
    // Stops at the end of the picture or of the data, whichever comes first, so a count that is
    // too large is cut short.
    for (std::size_t i = 0; i < n && pos < total && in < total; ++i, ++pos) {
      pixels[pos] = pic.pixels[in++];
      written[pos] = 1;
    }
  }
  for (int r = 0; r < pic.height; ++r)
    for (int c = 0; c < pic.width; ++c) {
      std::size_t i = static_cast<std::size_t>(r) * pic.width + c;
      if (written[i] && inside(x + c, y + r, clip_width, clip_height))
        dst[static_cast<std::ptrdiff_t>(y + r) * pitch + x + c] = pixels[i];
    }
}

}  // namespace vexa::graphics
