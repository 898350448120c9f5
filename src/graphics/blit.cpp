// The transparent and opaque blits: clipping, then one row routine per depth, source kind,
// shadow flag and level. The row loops are written so that the compiler can vectorise them.
#include "graphics/blit.h"

#include "core/copy_bytes.h"
#include "graphics/blit_common.h"

namespace vexa::graphics {

using namespace detail;

// Each entry is i * (100 - level) / 100 in whole numbers, held to 0..255: at level 50 entry 200
// becomes 100, at level -50 it would be 300 and becomes 255. The table lives in gs and is shared,
// so it holds only the level asked for last.
void prepare_intensity(GraphicsState& gs, int level) {
  // Level 0 never takes this exit and fills the table anew; the blits below call in with a
  // non-zero level only.
  if (level == gs.intensity_level && level != 0) return;
  for (int i = 0; i < kIntensityEntries; ++i) {
    int v = i * (100 - level) / 100;
    gs.intensity[i] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  gs.intensity_level = level;
}

namespace {

// Clips p to the destination; false when nothing is left to draw.
bool clip(const BlitParams& in, BlitParams& p) {
  p = in;
  if (!p.dst || !p.src) return false;
  // The source start moves by the amount cut off, and p.x is zeroed last because the other two
  // steps need its negative value: x = -3, sx = 0, w = 10 become x = 0, sx = 3, w = 7.
  if (p.x < 0) p.sx -= p.x, p.w += p.x, p.x = 0;
  if (p.y < 0) p.sy -= p.y, p.h += p.y, p.y = 0;
  // Relies on x and w as corrected above. A rectangle wholly outside ends up with w or h below 1,
  // which the return value reports.
  if (p.x + p.w > p.clip_width) p.w = p.clip_width - p.x;
  if (p.y + p.h > p.clip_height) p.h = p.clip_height - p.y;
  return p.w >= 1 && p.h >= 1;
}

// One row of an opaque copy; a source that overlaps its destination is moved.
void copy_row(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
  if (core::ranges_overlap(d, s, n)) std::memmove(d, s, n);
  else core::copy_bytes(d, s, n);
}

// d and s point at the first pixel of the current row and both pitches are in bytes, so stepping a
// row is one addition. s is not const because transparent_direct writes key pixels back into the
// source.
struct Rows {
  std::uint8_t* d;
  std::uint8_t* s;
  std::ptrdiff_t dpitch, spitch;
};

// p.pitch is in bytes but p.src_pitch is in pixels, so only the latter is multiplied: src_pitch
// 640, sy 2, sx 5 at 2 bytes per pixel start at (1280 + 5) * 2 = 2570. The casts widen the values
// before the products are formed.
Rows rows_of(const BlitParams& p, int dst_bpp, int src_bpp) {
  return Rows{p.dst + static_cast<std::ptrdiff_t>(p.y) * p.pitch + static_cast<std::ptrdiff_t>(p.x) * dst_bpp,
              p.src + (static_cast<std::ptrdiff_t>(p.sy) * p.src_pitch + p.sx) * src_bpp, p.pitch,
              static_cast<std::ptrdiff_t>(p.src_pitch) * src_bpp};
}

// Per-call translation of an 8-bit palette source: colour, key and shadow flags per index.
template <class T>
struct PaletteTable {
  T colour[256];
  bool key[256];
  bool shade[256];
};

// Filled again on every call, so a palette changed between two blits takes effect; the row loops
// then need only lookups by index.
template <class T>
void make_table(const GraphicsState& gs, const std::uint8_t* pal, PaletteTable<T>& t) {
  const PixelFormat& f = gs.format;
  for (int i = 0; i < 256; ++i) {
    if constexpr (sizeof(T) == 2) {
      t.colour[i] = entry16(f, pal, i);
      t.key[i] = t.colour[i] == f.key16;
      t.shade[i] = in_shadow_range16(f, t.colour[i]);
    } else {
      t.colour[i] = entry32(pal, i);
      // Compares all 32 bits, without the mask that direct pixels get, and so counts on the fourth
      // palette byte being 0.
      t.key[i] = t.colour[i] == f.key24;
      t.shade[i] = in_shadow_range(f, t.colour[i]);
    }
  }
}

template <class T>
inline T ld(const std::uint8_t* p) {
  if constexpr (sizeof(T) == 2) return load16(p);
  else return load32(p);
}
template <class T>
inline void st(std::uint8_t* p, T v) {
  if constexpr (sizeof(T) == 2) store16(p, v);
  else store32(p, v);
}

// The plain keyed copy, rows of w pixels: a key pixel leaves the destination. On x86-64 it is
// also built for AVX2, and the better build is chosen once at load time.
#if defined(__x86_64__) && defined(__GNUC__)
#define VEXA_WIDE_ROWS __attribute__((target_clones("avx2", "default")))
#else
#define VEXA_WIDE_ROWS
#endif

VEXA_WIDE_ROWS void keyed_rows16(Rows r, int w, int h, std::uint16_t key) {
  for (int i = 0; i < h; ++i, r.d += r.dpitch, r.s += r.spitch) {
    auto* d = reinterpret_cast<std::uint16_t*>(r.d);
    const auto* s = reinterpret_cast<const std::uint16_t*>(r.s);
    // The store happens for every pixel, with the old value put back for a key, which keeps the
    // loop free of branches. The destination is therefore read as well as written.
    for (int j = 0; j < w; ++j) d[j] = s[j] == key ? d[j] : s[j];
  }
}

VEXA_WIDE_ROWS void keyed_rows32(Rows r, int w, int h, std::uint32_t key) {
  for (int i = 0; i < h; ++i, r.d += r.dpitch, r.s += r.spitch) {
    auto* d = reinterpret_cast<std::uint32_t*>(r.d);
    const auto* s = reinterpret_cast<const std::uint32_t*>(r.s);
    // The top byte is left out of the key test but is copied along with the pixel.
    for (int j = 0; j < w; ++j) d[j] = (s[j] & 0xFFFFFFu) == key ? d[j] : s[j];
  }
}

template <class T>
void transparent_direct(GraphicsState& gs, const BlitParams& p) {
  const PixelFormat& f = gs.format;
  Rows r = rows_of(p, sizeof(T), sizeof(T));
  const int w = p.w;
  const int k = shadow_factor(gs.shadow_level);
  const bool level = p.level != 0;
  if (!p.shadow && !level) {
    if constexpr (sizeof(T) == 2) keyed_rows16(r, w, p.h, f.key16);
    else keyed_rows32(r, w, p.h, f.key24);
    return;
  }
  // Has to come before the loop: t points into gs, and the table matches this level only after the
  // call.
  if (level) prepare_intensity(gs, clamp_level(p.level));
  const std::uint8_t* t = gs.intensity;
  for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch) {
    T* d = reinterpret_cast<T*>(r.d);
    T* s = reinterpret_cast<T*>(r.s);
    for (int j = 0; j < w; ++j) {
      T v = s[j];
      bool is_key, shade;
      if constexpr (sizeof(T) == 2) {
        is_key = v == f.key16;
        shade = p.shadow && in_shadow_range16(f, v);
      } else {
        is_key = (v & 0xFFFFFFu) == f.key24;
        shade = p.shadow && in_shadow_range(f, v);
      }
      // The key is tested before the shadow range, so a key colour lying inside that range still
      // counts as key.
      if (is_key) continue;
      if (shade) {
        // With a level set, or at shadow level 0, a shadow pixel is dropped: neither the
        // destination nor the source changes.
        if (level || gs.shadow_level == 0) continue;
        if constexpr (sizeof(T) == 2) {
          d[j] = darken16(f, d[j], k);
          // The shadow is used up: its source pixel becomes the key, so blitting the same picture
          // again does not darken the destination a second time.
          s[j] = f.key16;
        } else {
          d[j] = darken32(d[j], k);
          s[j] = f.key24;
        }
        continue;
      }
      if (level) {
        if constexpr (sizeof(T) == 2) d[j] = through16(f, t, v);
        else d[j] = through32(t, v);
      } else {
        d[j] = v;
      }
    }
  }
}

// p.level has no effect here. Shadow entries darken the destination while the indexed source stays
// as it is, so drawing the picture twice darkens twice.
template <class T>
void transparent_palette(GraphicsState& gs, const BlitParams& p) {
  const PixelFormat& f = gs.format;
  PaletteTable<T> tab;
  make_table(gs, p.palette, tab);
  Rows r = rows_of(p, sizeof(T), 1);
  const int k = shadow_factor(gs.shadow_level);
  for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch) {
    T* d = reinterpret_cast<T*>(r.d);
    const std::uint8_t* s = r.s;
    for (int j = 0; j < p.w; ++j) {
      int idx = s[j];
      if (tab.key[idx]) continue;
      if (p.shadow && tab.shade[idx]) {
        if (gs.shadow_level == 0) continue;
        if constexpr (sizeof(T) == 2) d[j] = darken16(f, d[j], k);
        else d[j] = darken32(d[j], k);
        continue;
      }
      d[j] = tab.colour[idx];
    }
  }
}

// In 8 bits only the key index matters; palette, shadow and level are not looked at.
void transparent_8(GraphicsState& gs, const BlitParams& p) {
  Rows r = rows_of(p, 1, 1);
  const std::uint8_t key = gs.format.key8;
  for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch)
    for (int j = 0; j < p.w; ++j) r.d[j] = r.s[j] == key ? r.d[j] : r.s[j];
}

template <class T>
void opaque(GraphicsState& gs, const BlitParams& p) {
  const PixelFormat& f = gs.format;
  // A palette takes precedence over the level, which is then ignored. Key colours are copied like
  // the others.
  if (p.palette) {
    PaletteTable<T> tab;
    make_table(gs, p.palette, tab);
    Rows r = rows_of(p, sizeof(T), 1);
    for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch) {
      T* d = reinterpret_cast<T*>(r.d);
      for (int j = 0; j < p.w; ++j) d[j] = tab.colour[r.s[j]];
    }
    return;
  }
  Rows r = rows_of(p, sizeof(T), sizeof(T));
  if (p.level == 0) {
    for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch) copy_row(r.d, r.s, sizeof(T) * p.w);
    return;
  }
  prepare_intensity(gs, clamp_level(p.level));
  const std::uint8_t* t = gs.intensity;
  for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch) {
    T* d = reinterpret_cast<T*>(r.d);
    const T* s = reinterpret_cast<const T*>(r.s);
    for (int j = 0; j < p.w; ++j) {
      if constexpr (sizeof(T) == 2) d[j] = through16(f, t, s[j]);
      else d[j] = through32(t, s[j]);
    }
  }
}

}  // namespace

void blit_transparent(GraphicsState& gs, const BlitParams& in) {
  if (gs.reference_blitters) return blit_transparent_reference(gs, in);
  BlitParams p;
  if (!clip(in, p)) return;
  // In 16 and 32 bits the palette pointer alone decides whether the source is read as 8-bit
  // indices or as screen pixels. At a depth not listed nothing is drawn.
  switch (gs.format.depth) {
    case 8:
      transparent_8(gs, p);
      break;
    case 16:
      if (p.palette) transparent_palette<std::uint16_t>(gs, p);
      else transparent_direct<std::uint16_t>(gs, p);
      break;
    case 32:
      if (p.palette) transparent_palette<std::uint32_t>(gs, p);
      else transparent_direct<std::uint32_t>(gs, p);
      break;
    default:
      break;
  }
}

void blit_opaque(GraphicsState& gs, const BlitParams& in) {
  if (gs.reference_blitters) return blit_opaque_reference(gs, in);
  BlitParams p;
  if (!clip(in, p)) return;
  switch (gs.format.depth) {
    case 8: {
      // Palette and level play no part in 8 bits: the indices are copied as they are.
      Rows r = rows_of(p, 1, 1);
      for (int i = 0; i < p.h; ++i, r.d += r.dpitch, r.s += r.spitch) copy_row(r.d, r.s, p.w);
      break;
    }
    case 16:
      opaque<std::uint16_t>(gs, p);
      break;
    case 32:
      opaque<std::uint32_t>(gs, p);
      break;
    default:
      break;
  }
}

}  // namespace vexa::graphics
