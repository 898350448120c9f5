// The display's memory side: WorkArea and front frame, torus copies between them, palette,
// darkness ramp and RGB conversion (the 16-bit expansions are those of the pixel formats).
#include "platform/frame.h"

#include <algorithm>
#include <cstring>

#include "core/copy_bytes.h"
#include "core/log.h"

namespace vexa::platform {

namespace {

// Keeps a display's frame in two equal buffers, one drawn into and one shown, and moves pixels
// between them through a wrapping origin. frame_init sets the mode, then each round locks the
// WorkArea, draws and presents. A present either copies clipped, seam-split rectangles or swaps
// the buffers, and work_in_front records the swap so that a later lock, copying present or clear
// first settles where the WorkArea's pixels are. The conversions at the end read the front buffer
// through the palette and the darkness, so changing either needs no redraw.
struct Span {
  int start, length, offset;  // WorkArea start, length, offset inside the rectangle
};

// Splits [pos, pos + length) shifted by origin at the seam of a ring of size n.
int ring_spans(int pos, int length, int origin, int n, Span out[2]) {
  // Both terms lie below n, so one subtraction is enough to wrap. With n = 640, pos 600, length 40
  // and origin 30, start is 630 and the spans become {630, 10, 0} and {0, 30, 10}. Two spans
  // suffice only because the callers clip length to at most n.
  int start = pos + origin;
  if (start >= n) start -= n;
  if (start + length <= n) {
    out[0] = {start, length, 0};
    return 1;
  }
  out[0] = {start, n - start, 0};
  out[1] = {0, length - (n - start), n - start};
  return 2;
}

// C++'s remainder keeps the sign of the dividend, so a negative origin needs n added: -30 on a
// ring of 640 becomes 610. The result is in 0..n-1, as ring_spans requires, and an empty ring
// gives 0 instead of dividing by zero.
int normalise_origin(int origin, int n) {
  if (n <= 0) return 0;
  origin %= n;
  return origin < 0 ? origin + n : origin;
}

bool clip_rect(const Rect& r, int width, int height, Rect& out) {
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  // 64-bit ends so that huge sizes cannot overflow.
  long long x1 = std::min<long long>(static_cast<long long>(r.x) + r.w, width);
  long long y1 = std::min<long long>(static_cast<long long>(r.y) + r.h, height);
  // Leaves out untouched when nothing is visible. Otherwise a rectangle at x = -10 with width 30
  // comes out at x = 0 with width 20.
  if (r.w <= 0 || r.h <= 0 || x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  return true;
}

}  // namespace

void default_palette(std::uint8_t* rgb) {
  for (int i = 0; i < kPaletteEntries; ++i) {
    std::uint8_t* p = rgb + i * 3;
    if (i == 0) {
      p[0] = p[1] = p[2] = 0;
    } else if (i == 1) {
      p[0] = p[1] = p[2] = 200;
    } else {
      // Bits 7..5 give red, 4..2 green and 1..0 blue, each stretched so that its top value reaches
      // 255. Entry 37 (binary 00100101) becomes 36, 36, 85.
      p[0] = static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7);
      p[1] = static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7);
      p[2] = static_cast<std::uint8_t>((i & 3) * 255 / 3);
    }
  }
}

bool frame_init(FrameBuffers& f, int width, int height, int depth, bool green_6bit) {
  // Checked before anything is written, so a refused mode leaves the previous buffers and settings
  // intact.
  if (width <= 0 || height <= 0 || width > kMaxDisplayWidth || height > kMaxDisplayHeight ||
      (depth != 8 && depth != 16 && depth != 32)) {
    core::log_printf(0, "Display: unsupported video mode %dx%dx%d\n", width, height, depth);
    return false;
  }
  f.info = {};
  f.info.width = width;
  f.info.height = height;
  f.info.depth = depth;
  f.info.bytes_per_pixel = depth / 8;
  f.info.green_6bit = depth == 16 && green_6bit;
  f.info.green_mask = depth == 32 ? 0xFF00u : depth == 16 ? (f.info.green_6bit ? 0x7E0u : 0x3E0u) : 0u;
  f.pitch = width * f.info.bytes_per_pixel;
  // Both buffers must have the same size, since they are swapped whole and work_back copies one
  // over the other by work's size.
  f.work.assign(static_cast<std::size_t>(f.pitch) * height, 0);
  f.front.assign(f.work.size(), 0);
  f.work_in_front = f.discard_work = false;
  default_palette(f.palette);
  f.darkness = 0;
  return true;
}

void frame_set_palette(FrameBuffers& f, const std::uint8_t* rgb, int first, int count) {
  if (!rgb || first < 0 || count <= 0 || first >= kPaletteEntries) {
    core::log_printf(1, "Display: palette entries %d+%d refused\n", first, count);
    return;
  }
  // An overlong run is cut at the table's end, not refused: first 250 with count 10 sets only the
  // six entries 250..255.
  count = std::min(count, kPaletteEntries - first);
  std::memcpy(f.palette + first * 3, rgb, static_cast<std::size_t>(count) * 3);
}

namespace {

// Brings the WorkArea's pixels back into work after a swap, unless they are to be dropped.
void work_back(FrameBuffers& f) {
  if (f.work_in_front && !f.discard_work) core::copy_bytes(f.work.data(), f.front.data(), f.work.size());
  // Both flags are cleared even when nothing was copied, so a discard request covers one lock only
  // and cannot lose the pixels of a later frame.
  f.work_in_front = false;
  f.discard_work = false;
}

}  // namespace

std::uint8_t* frame_lock_work(FrameBuffers& f) {
  work_back(f);
  return f.work.data();
}

void frame_discard_work(FrameBuffers& f) { f.discard_work = true; }

void frame_clear_front(FrameBuffers& f) {
  if (f.work_in_front) {
    // The front buffer holds the only current copy of the WorkArea here, so a pending discard is
    // overruled and the pixels are saved before the fill wipes them.
    f.discard_work = false;
    work_back(f);
  }
  std::fill(f.front.begin(), f.front.end(), 0);
}

int torus_pieces(const Rect& rect, int origin_x, int origin_y, int width, int height,
                 CopyPiece out[kMaxTorusPieces]) {
  Rect r;
  if (!clip_rect(rect, width, height, r)) return 0;
  Span xs[2], ys[2];
  // Clipping comes first, so each axis yields at most two spans and their product fits
  // kMaxTorusPieces. The destination stays contiguous; only the source jumps at a seam.
  int nx = ring_spans(r.x, r.w, normalise_origin(origin_x, width), width, xs);
  int ny = ring_spans(r.y, r.h, normalise_origin(origin_y, height), height, ys);
  int n = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      out[n++] = {xs[i].start, ys[j].start, r.x + xs[i].offset, r.y + ys[j].offset,
                  xs[i].length, ys[j].length};
  return n;
}

void frame_present(FrameBuffers& f, const Rect* rects, int count, int origin_x, int origin_y,
                   std::vector<Rect>& changed) {
  const int w = f.info.width, h = f.info.height, bpp = f.info.bytes_per_pixel;
  if (count < 0 || f.work.empty()) return;
  Rect whole{0, 0, w, h};
  const bool all = count == 0 || !rects;
  if (all) {
    rects = &whole;
    count = 1;
  }
  const bool plain = normalise_origin(origin_x, w) == 0 && normalise_origin(origin_y, h) == 0;
  // A partial list may take this path only after a swap, when front already holds every WorkArea
  // pixel. Swapping for a partial list would also replace screen pixels outside the listed
  // rectangles.
  if (plain && (all || f.work_in_front)) {
    // The whole WorkArea in screen order becomes the front frame: the buffers trade places.
    // After a trade the WorkArea's pixels already stand in front, where any plain copy would go.
    if (!f.work_in_front) f.work.swap(f.front);
    f.work_in_front = true;
    for (int i = 0; i < count; ++i) {
      Rect clipped;
      if (clip_rect(rects[i], w, h, clipped)) changed.push_back(clipped);
    }
    return;
  }
  if (f.work_in_front) {
    // The copy below reads from work, which still holds an older frame after a swap, so the pixels
    // must come back even if a discard was requested.
    f.discard_work = false;
    work_back(f);
  }
  for (int i = 0; i < count; ++i) {
    CopyPiece pieces[kMaxTorusPieces];
    int n = torus_pieces(rects[i], origin_x, origin_y, w, h, pieces);
    if (n == 0) continue;
    for (int k = 0; k < n; ++k) {
      const CopyPiece& p = pieces[k];
      const std::size_t bytes = static_cast<std::size_t>(p.w) * bpp;
      for (int row = 0; row < p.h; ++row)
        core::copy_bytes(&f.front[static_cast<std::size_t>(p.dst_y + row) * f.pitch + p.dst_x * bpp],
                         &f.work[static_cast<std::size_t>(p.src_y + row) * f.pitch + p.src_x * bpp], bytes);
    }
    Rect clipped;
    // Cannot fail here: torus_pieces made the same clip and returned at least one piece. The whole
    // rectangle is reported once, however many pieces it was copied in.
    clip_rect(rects[i], w, h, clipped);
    changed.push_back(clipped);
  }
}

void frame_present_slow(FrameBuffers& f, const Rect* rects, int count, int origin_x, int origin_y) {
  const int w = f.info.width, h = f.info.height, bpp = f.info.bytes_per_pixel;
  if (count < 0 || f.work.empty()) return;
  Rect whole{0, 0, w, h};
  if (count == 0 || !rects) {
    rects = &whole;
    count = 1;
  }
  const int ox = normalise_origin(origin_x, w), oy = normalise_origin(origin_y, h);
  for (int i = 0; i < count; ++i) {
    const Rect& r = rects[i];
    const long long y_end = std::min<long long>(static_cast<long long>(r.y) + r.h, h);
    const long long x_end = std::min<long long>(static_cast<long long>(r.x) + r.w, w);
    for (long long y = std::max(r.y, 0); y < y_end; ++y) {
      for (long long x = std::max(r.x, 0); x < x_end; ++x) {
        long long sx = (x + ox) % w, sy = (y + oy) % h;
        for (int b = 0; b < bpp; ++b)
          f.front[(y * w + x) * bpp + b] = f.work[(sy * w + sx) * bpp + b];
      }
    }
  }
}

int darken_channel(int value, int level) {
  level = std::clamp(level, kMinDarkness, kMaxDarkness);
  // The scale is in 256ths: level 50 gives 128, so 200 becomes 100, and level 0 gives 256, which
  // returns the value unchanged. At -500 the scale is 1536, and 100 would reach 153600, so the cap
  // at 65535 holds the result to 255.
  const int scale = (kMaxDarkness - level) * 256 / kMaxDarkness;
  return std::min(value * scale, 65535) >> 8;
}

namespace {

void darkness_ramp(const FrameBuffers& f, std::uint8_t ramp[256]) {
  for (int v = 0; v < 256; ++v) ramp[v] = static_cast<std::uint8_t>(darken_channel(v, f.darkness));
}

}  // namespace

void pixel_rgb(const FrameBuffers& f, const std::uint8_t* p, std::uint8_t rgb[3]) {
  switch (f.info.depth) {
    case 8: {
      const std::uint8_t* c = f.palette + p[0] * 3;
      rgb[0] = c[0], rgb[1] = c[1], rgb[2] = c[2];
      break;
    }
    case 16: {
      // The pixel is put together low byte first, whatever the host's byte order. The channels are
      // shifted up with their low bits left zero, so full white in the 6-bit green layout reads as
      // 248, 252, 248, not 255.
      const unsigned v = p[0] | (p[1] << 8);
      if (f.info.green_6bit) {
        rgb[0] = static_cast<std::uint8_t>((v & 0xF800) >> 8);
        rgb[1] = static_cast<std::uint8_t>((v & 0x07E0) >> 3);
      } else {
        rgb[0] = static_cast<std::uint8_t>((v & 0x7C00) >> 7);
        rgb[1] = static_cast<std::uint8_t>((v & 0x03E0) >> 2);
      }
      rgb[2] = static_cast<std::uint8_t>((v << 3) & 0xFF);
      break;
    }
    default:  // 32 bits: blue, green, red, fourth byte
      rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
      break;
  }
}

void frame_to_rgb(const FrameBuffers& f, std::vector<std::uint8_t>& rgb) {
  const int w = f.info.width, h = f.info.height, bpp = f.info.bytes_per_pixel;
  rgb.resize(static_cast<std::size_t>(w) * h * 3);
  std::uint8_t ramp[256];
  darkness_ramp(f, ramp);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = &f.front[static_cast<std::size_t>(y) * f.pitch];
    for (int x = 0; x < w; ++x, out += 3) {
      pixel_rgb(f, row + x * bpp, out);
      // The ramp works on expanded channels, after the palette lookup, because darkening an 8-bit
      // index would pick an unrelated colour.
      out[0] = ramp[out[0]], out[1] = ramp[out[1]], out[2] = ramp[out[2]];
    }
  }
}

// The rectangle is used unclipped, so it must lie inside the frame, as those that frame_present
// appends do. dst receives the rectangle's top left pixel at its start, and dst_pitch must be at
// least four bytes per pixel of width.
void frame_rect_to_xrgb(const FrameBuffers& f, const Rect& r, std::uint8_t* dst, int dst_pitch) {
  const int bpp = f.info.bytes_per_pixel;
  for (int y = 0; y < r.h; ++y) {
    const std::uint8_t* src = &f.front[static_cast<std::size_t>(r.y + y) * f.pitch + r.x * bpp];
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * dst_pitch;
    if (bpp == 1) {
      for (int x = 0; x < r.w; ++x, out += 4) {
        const std::uint8_t* c = f.palette + src[x] * 3;
        out[0] = c[2], out[1] = c[1], out[2] = c[0], out[3] = 0xFF;
      }
    } else if (bpp == 2) {
      // The expansion of pixel_rgb with shifts straight into B, G, R, X words.
      const bool g6 = f.info.green_6bit;
      for (int x = 0; x < r.w; ++x, out += 4) {
        const std::uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
        const std::uint32_t w = g6 ? ((v & 0xF800u) << 8) | ((v & 0x07E0u) << 5) | ((v & 0x1Fu) << 3)
                                   : ((v & 0x7C00u) << 9) | ((v & 0x03E0u) << 6) | ((v & 0x1Fu) << 3);
        out[0] = static_cast<std::uint8_t>(w), out[1] = static_cast<std::uint8_t>(w >> 8);
        out[2] = static_cast<std::uint8_t>(w >> 16), out[3] = 0xFF;
      }
    } else {
      for (int x = 0; x < r.w; ++x, out += 4) {
        std::uint8_t rgb[3];
        pixel_rgb(f, src + x * bpp, rgb);
        out[0] = rgb[2], out[1] = rgb[1], out[2] = rgb[0], out[3] = 0xFF;
      }
    }
  }
  // At darkness 0 the ramp maps every value to itself, so the second pass is skipped. Otherwise it
  // rewrites the three colour bytes in place and leaves the fourth at 0xFF.
  if (f.darkness == 0) return;
  std::uint8_t ramp[256];
  darkness_ramp(f, ramp);
  for (int y = 0; y < r.h; ++y) {
    std::uint8_t* out = dst + static_cast<std::size_t>(y) * dst_pitch;
    for (int x = 0; x < r.w; ++x, out += 4) out[0] = ramp[out[0]], out[1] = ramp[out[1]], out[2] = ramp[out[2]];
  }
}

}  // namespace vexa::platform
