// The adventure generators' painting tools.
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vexa::demo_gen {

// Mixes cell and seed in 32-bit unsigned arithmetic, which wraps, so negative coordinates work
// too. The low 24 bits over 2^24 can give 0 but stay below 1, so multiplying by a width gives a
// valid column.
double hash01(int x, int y, unsigned seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

double value_noise(double x, double y, unsigned seed) {
  // floor, not a plain cast, keeps the noise continuous below zero: -0.25 lies in cell -1 with a
  // fraction of 0.75.
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed);
  const double c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Needs at least one octave, else it divides zero by zero. Three octaves weigh 0.5, 0.25 and
// 0.125; dividing by their sum, 0.875, brings the result back to 0..1.
double fbm(double x, double y, unsigned seed, int octaves) {
  double sum = 0, amp = 0.5, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * value_noise(x, y, seed + static_cast<unsigned>(i) * 101u);
    total += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / total;
}

Rgb scaled(Rgb c, double f) { return {clamp8(c.r * f), clamp8(c.g * f), clamp8(c.b * f)}; }

Rgb lighter(Rgb c, Rgb add, double amount) {
  return {clamp8(c.r + add.r * amount), clamp8(c.g + add.g * amount), clamp8(c.b + add.b * amount)};
}

void vgradient(Canvas& c, int y0, int y1, Rgb top, Rgb bottom) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
    // Measured from the unclipped y0, so a band starting above the canvas keeps its shading. The
    // last of 100 rows gets 99 / 99, exactly `bottom`; max covers a band of one row.
    const Rgb row = mix(top, bottom, static_cast<double>(y - y0) / std::max(1, y1 - y0 - 1));
    for (int x = 0; x < c.w; ++x) c.at(x, y) = row;
  }
}

void stars(Canvas& c, int y0, int y1, int count, unsigned seed) {
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(hash01(i, 1, seed) * c.w);
    const int y = y0 + static_cast<int>(hash01(i, 2, seed) * (y1 - y0));
    const double b = 0.35 + 0.65 * hash01(i, 3, seed) * hash01(i, 4, seed);
    const Rgb star{clamp8(200 * b + 40), clamp8(205 * b + 40), clamp8(230 * b + 25)};
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) continue;
    c.at(x, y) = mix(c.at(x, y), star, b);
    if (b > 0.8) {  // the bright ones get a small cross
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (x + dx >= 0 && x + dx < c.w && y + dy >= y0 && y + dy < y1)
          c.at(x + dx, y + dy) = mix(c.at(x + dx, y + dy), star, 0.4);
    }
  }
}

void glow(Canvas& c, double cx, double cy, double radius, Rgb colour, double strength) {
  for (int y = std::max(0, static_cast<int>(cy - radius)); y <= std::min(c.h - 1, static_cast<int>(cy + radius)); ++y)
    for (int x = std::max(0, static_cast<int>(cx - radius)); x <= std::min(c.w - 1, static_cast<int>(cx + radius));
         ++x) {
      const double d = std::hypot(x - cx, y - cy) / radius;
      if (d >= 1) continue;
      // Halfway out, a quarter of the strength is left. The light is added, so overlapping glows
      // sum up until they saturate.
      c.at(x, y) = lighter(c.at(x, y), colour, strength * (1 - d) * (1 - d));
    }
}

void fill_poly(Canvas& c, const Points& pts, Rgb colour) {
  shade_poly(c, pts, [&](int, int, Rgb) { return colour; });
}

void line(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgb colour) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  // Two discs per pixel leave no gaps: a length of 10 gives 20 steps. At least one step avoids a
  // division by zero when both ends meet, which paints a dot.
  const int steps = std::max(1, static_cast<int>(len * 2));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    c.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour);
  }
}

void moon(Canvas& c, double cx, double cy, double r) {
  glow(c, cx, cy, r * 4, {60, 70, 90}, 0.6);
  for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
    for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
      const double d = std::hypot(x - cx, y - cy) / r;
      if (d > 1 || x < 0 || y < 0 || x >= c.w || y >= c.h) continue;
      const double mare = fbm(x * 0.15, y * 0.15, 77, 3);
      const Rgb surface = mix({250, 246, 225}, {190, 190, 180}, std::clamp((mare - 0.45) * 3, 0.0, 1.0));
      // The outer 8 percent fades into what lies behind, the halo included, to smooth the rim: at
      // d = 0.96 it is half surface, half background.
      c.at(x, y) = mix(surface, c.at(x, y), d > 0.92 ? (d - 0.92) / 0.08 : 0.0);
    }
}

void sea(Canvas& c, int y0, int y1, Rgb far, Rgb near, double moon_x, unsigned seed) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
    const double depth = static_cast<double>(y - y0) / std::max(1, y1 - y0);  // 0 at the horizon
    const double freq = 0.6 / (0.08 + depth);  // waves grow towards the viewer
    for (int x = 0; x < c.w; ++x) {
      // The noise shifts the phase by up to 3 radians, which bends the crests so that they do not
      // run as straight stripes.
      const double wave = std::sin(x * 0.045 / (0.3 + depth) + y * freq + 3 * value_noise(x * 0.02, y * 0.1, seed));
      const double n = fbm(x * 0.03, y * 0.25 / (0.2 + depth), seed + 7, 3);
      Rgb w = mix(far, near, depth);
      w = scaled(w, 0.8 + 0.25 * wave * n + 0.2 * n);
      if (wave > 0.93 && n > 0.55) w = lighter(w, {70, 85, 110}, (wave - 0.93) * 8 * (0.5 + depth));
      // The moon's track reaches 18 pixels to either side at the horizon and nearly 108 at the
      // near end; asking for a wave above 0.3 breaks it into glints.
      const double column = std::fabs(x - moon_x) / (18 + 90 * depth);
      if (column < 1 && wave > 0.3) w = lighter(w, {200, 200, 170}, (1 - column) * (wave - 0.3) * (0.7 - 0.4 * depth));
      c.at(x, y) = w;
    }
  }
}

void planks(Canvas& c, int x0, int x1, int y0, int y1, int board, Rgb base, unsigned seed) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
    // Rows count from y0, not from the clipped start, so clipping the top does not shift the
    // boards; `board` must not be 0.
    const int row = (y - y0) / board, in = (y - y0) % board;
    const double tint = 0.85 + 0.3 * hash01(row, 0, seed);
    const int offset = static_cast<int>(hash01(row, 1, seed) * 200);
    for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) {
      // The length is drawn anew for each 150-pixel stretch, from 130 to 169, so the joints fall
      // at uneven distances.
      const int len = 130 + static_cast<int>(hash01(row, (x + offset) / 150, seed) * 40);
      const bool butt = (x + offset) % len < 2;
      const double grain = 0.85 + 0.3 * value_noise(x * 0.02, y * 0.9 + row * 13, seed + 3) +
                           0.08 * std::sin(x * 0.3 + 6 * value_noise(x * 0.01, row, seed + 5));
      Rgb p = scaled(base, tint * grain);
      if (in == 0 || butt) p = scaled(base, 0.35);
      else if (in == 1) p = scaled(p, 1.15);
      else if (in == board - 1) p = scaled(p, 0.7);
      // Tested last so that nails overwrite the wood: 8 pixels to either side of a joint and, for
      // a board of 20, on its rows 3 and 16.
      if (((x + offset) % len == 8 || (x + offset) % len == len - 8) && (in == 3 || in == board - 4))
        p = {70, 70, 72};  // nails
      c.at(x, y) = p;
    }
  }
}

void stones(Canvas& c, int x0, int y0, int x1, int y1, int bw, int bh, Rgb base, unsigned seed) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
    const int row = (y - y0) / bh, in_y = (y - y0) % bh;
    const int shift = row % 2 ? bw / 2 : 0;
    for (int x = std::max(0, x0); x < std::min(c.w, x1); ++x) {
      const int col = (x - x0 + shift) / bw, in_x = (x - x0 + shift) % bw;
      const double tint = 0.8 + 0.35 * hash01(col, row, seed);
      const double rough = 0.85 + 0.3 * fbm(x * 0.12, y * 0.12, seed + 1, 3);
      Rgb p = scaled(base, tint * rough);
      // Mortar lies on the top and left of a block, the next block and course closing the other
      // sides; the line after it is lightened as a bevel.
      if (in_y < 2 || in_x < 2) p = scaled(base, 0.4);
      else if (in_y == 2 || in_x == 2) p = scaled(p, 1.2);
      c.at(x, y) = p;
    }
  }
}

Canvas downsample(const Canvas& big, int factor) {
  Canvas out(big.w / factor, big.h / factor, kKeyColour);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      int keyed = 0, n = 0, r = 0, g = 0, b = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) {
          const Rgb& p = big.at(x * factor + i, y * factor + j);
          if (p == kKeyColour) {
            ++keyed;
            // Key samples are left out of the mean, or the edges would get a magenta fringe.
            continue;
          }
          ++n, r += p.r, g += p.g, b += p.b;
        }
      // A tie counts as paint: at factor 4, 8 key samples of 16 give the mean of the other 8,
      // while 9 leave the key.
      if (keyed * 2 <= factor * factor && n > 0)
        out.at(x, y) = {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                        static_cast<std::uint8_t>(b / n)};
    }
  return out;
}

void keep_clear_of_key(Canvas& c) {
  for (Rgb& p : c.px) {
    // Exact key pixels are meant to be see-through and stay. Blending and averaging can produce
    // near misses, so this belongs after the painting and downsampling.
    if (p == kKeyColour) continue;
    if (p.r >= 240 && p.g < 16 && p.b >= 240) p.g = 16;  // the same 16-bit colour as the key
    if (p.r < 8 && p.g < 4 && p.b < 48) p.g = 4;          // inside the shadow range
  }
}

bool draw_text(Canvas& c, const std::string& font, int pixels, const std::string& text, double cx, int y, Rgb fill,
               Rgb edge, int outline) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return std::fprintf(stderr, "demo generator: FreeType does not start\n"), false;
  FT_Face face;
  if (FT_New_Face(lib, font.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels))) {
    std::fprintf(stderr, "demo generator: cannot read the font %s\n", font.c_str());
    // Closing the library also releases a face that opened but refused the size.
    FT_Done_FreeType(lib);
    return false;
  }
  // Coverage of the whole line first, so the outline can be grown around it.
  int width = 0;
  // This pass only measures. Advances are in 1/64 pixel, hence the shift: 832 is 13 pixels. A
  // character that fails to load is skipped in both passes, so they agree on the width.
  for (char ch : text)
    if (!FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT)) width += face->glyph->advance.x >> 6;
  // The margin leaves room for the outline to grow. For 40 pixels and an outline of 2, pad is 4,
  // the buffer is 88 rows high and the baseline sits at row 64.
  const int pad = outline + 2, cw = width + 2 * pad, ch_ = pixels * 2 + 2 * pad, base = pixels * 3 / 2 + pad;
  std::vector<double> cover(static_cast<std::size_t>(cw) * ch_, 0.0);
  int pen = pad;
  for (char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = face->glyph;
    for (unsigned r = 0; r < g->bitmap.rows; ++r)
      for (unsigned k = 0; k < g->bitmap.width; ++k) {
        const int px = pen + g->bitmap_left + static_cast<int>(k), py = base - g->bitmap_top + static_cast<int>(r);
        if (px >= 0 && py >= 0 && px < cw && py < ch_)
          cover[static_cast<std::size_t>(py) * cw + px] = g->bitmap.buffer[r * g->bitmap.pitch + k] / 255.0;
      }
    pen += g->advance.x >> 6;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  const int left = static_cast<int>(cx - cw / 2.0), top = y - base;
  for (int j = 0; j < ch_; ++j)
    for (int i = 0; i < cw; ++i) {
      double grown = 0;
      for (int dy = -outline; dy <= outline; ++dy)
        for (int dx = -outline; dx <= outline; ++dx) {
          const int u = i + dx, v = j + dy;
          // The + 1 rounds the shape: an outline of 2 reaches (2, 1), since 5 is allowed, but not
          // (2, 2). With an outline of 0 only the pixel itself counts.
          if (u < 0 || v < 0 || u >= cw || v >= ch_ || dx * dx + dy * dy > outline * outline + 1) continue;
          grown = std::max(grown, cover[static_cast<std::size_t>(v) * cw + u]);
        }
      const int x = left + i, yy = top + j;
      if (x < 0 || yy < 0 || x >= c.w || yy >= c.h) continue;
      // Edge colour first, over the grown shape, then the fill over the letter, so that soft
      // letter borders blend into the outline rather than the picture.
      Rgb p = mix(c.at(x, yy), edge, grown);
      const double a = cover[static_cast<std::size_t>(j) * cw + i];
      // The fill darkens a little towards the bottom of the letters, like gilt.
      const Rgb face_colour = mix(fill, scaled(fill, 0.7), std::clamp(static_cast<double>(j - pad) / (pixels * 1.6), 0.0, 1.0));
      c.at(x, yy) = mix(p, face_colour, a);
    }
  return true;
}

// a and b must differ, as their distance is the divisor.
double smooth(double a, double b, double v) {
  const double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Darker towards the corners, as if lit from the middle.
void vignette(Canvas& c, double strength) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Both run from -1 to about 1 over the canvas, so a corner reaches 2 * 0.5 = 1 and loses the
      // full strength, the middle of a side half of it.
      const double dx = (x - c.w / 2.0) / (c.w / 2.0), dy = (y - c.h / 2.0) / (c.h / 2.0);
      c.at(x, y) = scaled(c.at(x, y), 1 - strength * std::min(1.0, (dx * dx + dy * dy) * 0.5));
    }
}

// Drifting night clouds over the sky band, their edges lit by the moon.
void clouds(Canvas& c, int y0, int y1, unsigned seed, double cover) {
  for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
    for (int x = 0; x < c.w; ++x) {
      const double n = fbm(x * 0.005, y * 0.018, seed, 5);
      // More cover lowers both thresholds: clouds start at 0.62 for a cover of 0 and at 0.42 for
      // 1. Opacity stops at 0.85, so some sky shows through.
      const double a = smooth(0.62 - cover * 0.2, 0.78 - cover * 0.2, n) * 0.85;
      if (a <= 0) continue;
      // Brightest at n = 0.68 and gone at 0.6 and 0.8; these limits do not move with cover.
      const double rim = smooth(0.0, 0.08, n - 0.6) * (1 - smooth(0.08, 0.2, n - 0.6));
      Rgb cloud = mix({28, 30, 46}, {70, 74, 96}, rim);
      c.at(x, y) = mix(c.at(x, y), cloud, a);
    }
}

Rgb night_rock(int x, int y, unsigned seed) {
  const double n = fbm(x * 0.04, y * 0.04, seed, 4);
  const double ridge = 1 - std::fabs(value_noise(x * 0.03, y * 0.05, seed + 9) - 0.5) * 2;  // 1 along a crack
  // A crack runs where the noise lies within 0.02 of 0.5. The hash of 3 x 3 pixel blocks takes out
  // about three tenths of it, so the lines look broken.
  const double crack = ridge > 0.96 && hash01(x / 3, y / 3, seed + 2) > 0.3 ? 0.55 : 1.0;
  const double ledge = 0.85 + 0.25 * std::sin(y * 0.25 + 4 * n);  // layered strata catching the moon
  return scaled(mix({26, 28, 36}, {66, 66, 76}, n), crack * ledge);
}

// A lighthouse standing on base_y: banded tower, gallery, lantern room and roof. Lit, its lamp
// glows; `moon_side` (-1 left, 1 right) is the side the moonlight comes from.
void lighthouse(Canvas& c, double cx, double base_y, double height, double base_w, double top_w, bool lit,
                double moon_side, double night) {
  const double top_y = base_y - height;
  const Points tower = {{cx - base_w / 2, base_y}, {cx - top_w / 2, top_y}, {cx + top_w / 2, top_y},
                        {cx + base_w / 2, base_y}};
  shade_poly(c, tower, [&](int x, int y, Rgb) {
    // Half the tower's width at this row, which makes u -1 at the left wall and 1 at the right;
    // the clamp keeps the square root below from a negative argument.
    const double half = (base_w / 2) + (top_w / 2 - base_w / 2) * (base_y - y) / height;
    const double u = std::clamp((x - cx) / half, -1.0, 1.0);
    // Six bands counted from the foot, the first one white: with a height of 120, 0 to 19 pixels
    // up is white and 20 to 39 red.
    const bool red = static_cast<int>((base_y - y) / (height / 6)) % 2 == 1;
    Rgb wall = red ? Rgb{150, 42, 38} : Rgb{206, 204, 196};
    // With moon_side at -1 or 1 this gives 0.85 at the wall facing the moon, 0.65 in the middle
    // and 0.35 on the far side, before night and the noise scale it.
    const double light = 0.35 + 0.5 * std::max(0.0, 0.3 + 0.7 * u * moon_side) + 0.15 * std::sqrt(1 - u * u);
    wall = scaled(wall, light * night * (0.9 + 0.2 * fbm(x * 0.2, y * 0.05, 3, 2)));
    return wall;
  });
  // The gallery: a dark rim and railing round the lantern room.
  const double gw = top_w * 1.35, gy = top_y;
  c.rect(static_cast<int>(cx - gw / 2), static_cast<int>(gy - 3), static_cast<int>(gw), 5, scaled({60, 60, 66}, night));
  for (double x = cx - gw / 2; x <= cx + gw / 2; x += std::max(3.0, gw / 12))
    c.rect(static_cast<int>(x), static_cast<int>(gy - 12), 1, 10, scaled({70, 70, 78}, night));
  c.rect(static_cast<int>(cx - gw / 2), static_cast<int>(gy - 13), static_cast<int>(gw), 2, scaled({70, 70, 78}, night));
  // The lantern room: glass between dark bars.
  const double lw = top_w * 0.8, lh = top_w * 0.7, ly = gy - 3 - lh;
  for (int y = static_cast<int>(ly); y < static_cast<int>(gy - 3); ++y)
    for (int x = static_cast<int>(cx - lw / 2); x < static_cast<int>(cx + lw / 2); ++x) {
      const bool bar = std::fmod(x - (cx - lw / 2), std::max(2.0, lw / 4)) < 1.2;
      Rgb glass = lit ? mix(Rgb{255, 250, 200}, Rgb{255, 200, 90}, std::fabs(x - cx) / lw * 2) : Rgb{34, 44, 58};
      c.set(x, y, bar ? scaled({40, 40, 46}, night) : glass);
    }
  const Points roof = {{cx - lw / 2 - 3, ly}, {cx, ly - lh * 0.7}, {cx + lw / 2 + 3, ly}};
  fill_poly(c, roof, scaled({110, 36, 32}, night * 0.8));
  c.disc(cx, ly - lh * 0.7, std::max(1.5, top_w / 14), scaled({90, 90, 96}, night));
  // The glows come last so that they brighten the tower and sky already painted, and night does
  // not dim them; the second, tighter one whitens the lamp itself.
  if (lit) {
    glow(c, cx, ly + lh / 2, top_w * 5, {255, 220, 140}, 0.9);
    glow(c, cx, ly + lh / 2, top_w * 1.6, {255, 255, 230}, 1.0);
  }
}

}  // namespace vexa::demo_gen
