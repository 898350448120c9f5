// The blitters against their reference twins over tables of depths, sources, flags, levels and
// clip positions, plus the exact cases the drawing rules fix (clipping, shadows, levels, maps).
#include "fixture.h"

namespace vexa::graphics::test {
namespace {

// Draws the same input with each blitter and with its reference twin into separate copies, then
// demands equal results; smaller cases pin exact pixel values worked out by hand. Sources are
// compared as well as destinations, because drawing a shadow pixel rewrites it in the source. Lcg
// supplies repeatable data from a fixed seed, so a failing combination fails the same way again.
// The fixture's use() must set the mode before pixels() is called, since the pixel size and the
// key colours are read from gs.format.
struct Lcg {
  std::uint32_t s;
  std::uint32_t next() { return s = s * 1664525u + 1013904223u, s >> 8; }
};

// green6 tells the two 16-bit layouts apart, and failure messages show it as /565. It stays false
// for 8 and 32 bits.
struct Mode {
  int depth;
  bool green6;
};
const Mode kModes[] = {{8, false}, {16, true}, {16, false}, {32, false}};

class BlitTest : public GraphicsTest {
 protected:
  // The key is full red and blue without green, and a colour with all channels from 0 to 40 counts
  // as a shadow. The options are filled in before set_mode is called.
  void use(const Mode& m) {
    options.transparency = {255, 0, 255};
    options.shadow_min = {0, 0, 0};
    options.shadow_max = {40, 40, 40};
    set_mode(kW, kH, m.depth, m.green6);
  }
  // Fills n pixels of the screen depth with a mix of key, shadow and ordinary colours.
  Bytes pixels(int n, std::uint32_t seed) {
    Lcg r{seed};
    int bpp = gs.format.bytes_per_pixel;
    Bytes out(static_cast<std::size_t>(n) * bpp);
    for (int i = 0; i < n; ++i) {
      // About one pixel in five is the key and, above 8 bits, one in five has its channels cut to
      // 0 to 31, inside the shadow range. The rest are ordinary values.
      std::uint32_t v = r.next(), kind = v % 5;
      std::uint32_t px;
      if (bpp == 1) px = kind == 0 ? gs.format.key8 : v >> 4;
      else if (bpp == 2) px = kind == 0 ? gs.format.key16 : kind == 1 ? pack16(gs.format, v & 31, (v >> 5) & 31, (v >> 10) & 31) : v >> 4;
      else px = kind == 0 ? (gs.format.key24 | (v & 0xFF000000u)) : kind == 1 ? (v & 0xFF1F1F1Fu) : v;
      // Copies the low bytes of px, which come first in memory on a little-endian machine.
      std::memcpy(&out[static_cast<std::size_t>(i) * bpp], &px, bpp);
    }
    return out;
  }
  // Makes 256 entries of blue, green, red and a zero byte. Indices 0, 7, 14 and so on hold the
  // key, and 1, 8, 15 and so on hold shadow colours, so palette sources meet both special cases.
  Bytes palette4(std::uint32_t seed) {
    Lcg r{seed};
    Bytes pal(1024);
    for (int i = 0; i < 256; ++i) {
      std::uint32_t v = r.next();
      std::uint8_t b = v & 0xFF, g = (v >> 8) & 0xFF, red = (v >> 16) & 0xFF;
      if (i % 7 == 0) b = 255, g = 0, red = 255;    // the key
      if (i % 7 == 1) b &= 31, g &= 31, red &= 31;  // shadow colours
      pal[4 * i] = b, pal[4 * i + 1] = g, pal[4 * i + 2] = red, pal[4 * i + 3] = 0;
    }
    return pal;
  }
  static constexpr int kW = 40, kH = 30;
};

struct Place {
  int x, y, sx, sy, w, h;
};
// On the 40 by 30 screen these lie inside, hang over the edges, cover everything or miss it. The
// third one, at (33, 25) with size 12 by 9, loses 5 columns on the right and 4 rows at the bottom.
const Place kPlaces[] = {
    {5, 4, 0, 0, 12, 9},   {-3, -2, 1, 2, 12, 9},  {33, 25, 0, 0, 12, 9}, {-10, 0, 0, 0, 5, 5},
    {-10, 0, 0, 0, 15, 5}, {0, 28, 2, 1, 14, 10}, {39, 29, 0, 0, 3, 3},  {-20, -20, 0, 0, 16, 16},
    {0, 0, 0, 0, 40, 30},  {10, 31, 0, 0, 5, 5},
};

TEST_F(BlitTest, TransparentAndOpaqueMatchTheReference) {
  // The source is larger than the screen, so every place in the table, including its start offset,
  // stays inside it.
  constexpr int kSrcW = 44, kSrcH = 32;
  for (const Mode& m : kModes) {
    use(m);
    Bytes pal = palette4(7);
    for (bool with_palette : {false, true}) {
      if (with_palette && m.depth == 8) continue;
      for (int S : {0, 50})
        for (bool shadow : {false, true})
          for (int level : {0, 40, -50, 150})
            for (const Place& pl : kPlaces) {
              gs.shadow_level = S;
              Bytes src = with_palette ? [&] {
                Lcg r{11};
                Bytes s(kSrcW * kSrcH);
                for (auto& b : s) b = static_cast<std::uint8_t>(r.next());
                return s;
              }()
                                       : pixels(kSrcW * kSrcH, 11);
              Bytes dst = pixels(kW * kH, 23);
              // Each twin needs its own source: a shadow pixel turned into the key by the first
              // draw would be skipped by the second.
              Bytes src2 = src, dst2 = dst;
              BlitParams p;
              // The destination pitch counts bytes but the source pitch counts pixels: at 32 bits
              // they are 160 and 44.
              p.pitch = kW * gs.format.bytes_per_pixel, p.x = pl.x, p.y = pl.y, p.clip_width = kW, p.clip_height = kH;
              p.src_pitch = kSrcW, p.sx = pl.sx, p.sy = pl.sy, p.w = pl.w, p.h = pl.h;
              p.palette = with_palette ? pal.data() : nullptr, p.shadow = shadow, p.level = level;
              std::string what = "depth " + std::to_string(m.depth) + (m.green6 ? "/565" : "") +
                                 (with_palette ? " palette" : "") + " S " + std::to_string(S) + " shadow " +
                                 std::to_string(shadow) + " level " + std::to_string(level) + " at " +
                                 std::to_string(pl.x) + "," + std::to_string(pl.y);
              p.dst = dst.data(), p.src = src.data();
              blit_transparent(gs, p);
              p.dst = dst2.data(), p.src = src2.data();
              blit_transparent_reference(gs, p);
              ASSERT_EQ(dst, dst2) << "transparent " << what;
              ASSERT_EQ(src, src2) << "transparent source " << what;
              // The opaque blitters are compared only with shadows off and level 0. They draw over
              // the buffers left by the transparent pass, which were just found equal.
              if (shadow || S) continue;
              p.dst = dst.data(), p.src = src.data();
              blit_opaque(gs, p);
              p.dst = dst2.data(), p.src = src2.data();
              blit_opaque_reference(gs, p);
              ASSERT_EQ(dst, dst2) << "opaque " << what;
            }
    }
  }
}

TEST_F(BlitTest, ClippingAtTheLeftEdge) {
  use({32, false});
  std::uint32_t src[15], dst[kW * kH] = {};
  for (int i = 0; i < 15; ++i) src[i] = 0x01000000u + i;
  BlitParams p;
  // Five pixels from x = -10 end before the left edge, so nothing may be drawn.
  p.dst = reinterpret_cast<std::uint8_t*>(dst), p.pitch = kW * 4, p.x = -10, p.clip_width = kW, p.clip_height = kH;
  p.src = reinterpret_cast<std::uint8_t*>(src), p.src_pitch = 15, p.w = 5, p.h = 1;
  blit_transparent(gs, p);
  for (std::uint32_t v : dst) ASSERT_EQ(v, 0u);
  // Fifteen pixels from -10 reach x = 4, so source pixels 10 to 14 land in columns 0 to 4 and
  // column 5 stays clear.
  p.w = 15;
  blit_transparent(gs, p);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dst[i], 0x01000000u + 10 + i);
  EXPECT_EQ(dst[5], 0u);
}

TEST_F(BlitTest, ShadowPixelsDarkenOnceAndAreConsumed) {
  for (const Mode& m : {Mode{32, false}, Mode{16, true}}) {
    use(m);
    int bpp = gs.format.bytes_per_pixel;
    std::uint32_t shade = 0x00101010, white = 0x00C8C8C8;
    if (bpp == 2) shade = pack16(gs.format, 16, 16, 16), white = pack16(gs.format, 200, 200, 200);
    Bytes src(2 * bpp), dst(2 * bpp);
    std::memcpy(&src[0], &shade, bpp);
    std::memcpy(&src[bpp], &white, bpp);
    // The fourth byte is not zero, so the test can see that darkening leaves it alone.
    std::uint32_t grey = bpp == 2 ? pack16(gs.format, 200, 200, 200) : 0x64C8C8C8;
    for (int i = 0; i < 2; ++i) std::memcpy(&dst[i * bpp], &grey, bpp);
    BlitParams p;
    p.dst = dst.data(), p.pitch = 2 * bpp, p.clip_width = 2, p.clip_height = 1;
    p.src = src.data(), p.src_pitch = 2, p.w = 2, p.h = 1, p.shadow = true;
    gs.shadow_level = 0;  // S = 0: nothing happens to shadow pixels
    blit_transparent(gs, p);
    std::uint32_t d0 = 0, s0 = 0;
    std::memcpy(&d0, &dst[0], bpp), std::memcpy(&s0, &src[0], bpp);
    EXPECT_EQ(d0, grey);
    EXPECT_EQ(s0, shade);
    // At level 50 a channel of 200 becomes 100. If the source pixel were not replaced by the key,
    // the second draw would darken it again to 50.
    gs.shadow_level = 50;
    blit_transparent(gs, p);
    blit_transparent(gs, p);  // the second draw finds the key where the shadow was
    std::memcpy(&d0, &dst[0], bpp), std::memcpy(&s0, &src[0], bpp);
    if (bpp == 4) {
      EXPECT_EQ(d0, 0x64646464u);  // each channel halved, the fourth byte kept
      EXPECT_EQ(s0, gs.format.key24);
    } else {
      EXPECT_EQ(d0, pack16(gs.format, 100, 100, 100));
      EXPECT_EQ(s0, gs.format.key16);
    }
  }
}

TEST_F(BlitTest, LevelsDarkenAndBrighten) {
  use({32, false});
  // A negative level brightens: -50 takes blue from 200 to 300, which is capped at 255. A level of
  // 50 halves 200, 100, 50 to 100, 50, 25, and 100 gives black. The top byte is kept each time.
  struct Case {
    int level;
    std::uint32_t in, out;
  } cases[] = {{-50, 0x110000C8, 0x110000FF}, {50, 0x22C86432, 0x22643219}, {100, 0x33FFFFFF, 0x33000000}};
  for (const Case& c : cases) {
    std::uint32_t src = c.in, dst = 0;
    BlitParams p;
    p.dst = reinterpret_cast<std::uint8_t*>(&dst), p.pitch = 4, p.clip_width = 1, p.clip_height = 1;
    p.src = reinterpret_cast<std::uint8_t*>(&src), p.src_pitch = 1, p.w = 1, p.h = 1, p.level = c.level;
    blit_transparent(gs, p);
    EXPECT_EQ(dst, c.out) << c.level;
    // Cleared again so that the opaque result cannot be left over from the transparent draw.
    dst = 0;
    blit_opaque(gs, p);
    EXPECT_EQ(dst, c.out) << c.level;
  }
}

// Scales are in ten-thousandths, so length 100 at 5000 gives 50 entries. The anchor is scaled the
// same way, with one added for rows: row anchor 100 becomes 51, column anchor 50 becomes 25. The
// map is built with one spare entry, which is dropped before returning.
std::vector<int> scale_map(int len, int anchor, int scale, bool rows) {
  int size = static_cast<int>(static_cast<long long>(len) * scale / 10000);
  int anchor_dst = static_cast<int>(static_cast<long long>(anchor) * scale / 10000) + (rows ? 1 : 0);
  std::vector<int> map(size + 1, -1);
  build_scale_map(map.data(), size + 1, len, anchor, anchor_dst, scale, rows);
  map.resize(size);
  return map;
}

TEST(ScaleMaps, RowsAndColumnsAreRepeatedOrDroppedAroundTheAnchor) {
  // Halving 100 rows keeps 0, 1, 3, 5 up to 97, while halving columns keeps 0, 2, 4 up to 98. The
  // one added to the row anchor causes the difference.
  std::vector<int> rows_half = {0};
  for (int i = 1; i < 50; ++i) rows_half.push_back(2 * i - 1);
  std::vector<int> cols_half;
  for (int i = 0; i < 50; ++i) cols_half.push_back(2 * i);
  // Ten rows at double size need 20 entries: row 0 three times, rows 1 to 8 twice and row 9 once.
  std::vector<int> rows_double = {0, 0, 0};
  for (int i = 1; i <= 8; ++i) rows_double.insert(rows_double.end(), {i, i});
  rows_double.push_back(9);
  EXPECT_EQ(scale_map(100, 100, 5000, true), rows_half);
  EXPECT_EQ(scale_map(100, 50, 5000, false), cols_half);
  EXPECT_EQ(scale_map(10, 10, 20000, true), rows_double);
}

TEST_F(BlitTest, ScaledCopyMatchesTheReference) {
  constexpr int kSrcW = 18, kSrcH = 12;
  // Besides shrinking and enlarging, the cases cover the unscaled 10000, a negative scale, a scale
  // of 3 that leaves no pixels (18 * 3 / 10000 is 0) and an anchor outside the picture.
  struct Case {
    int x, y, scale, ax, ay;
  } cases[] = {{2, 3, 5000, 9, 12}, {-4, -3, 15000, 0, 0}, {30, 20, 20000, 18, 12}, {-30, 5, 7300, 5, 6},
               {5, -20, 25000, 9, 6}, {1, 1, 10000, 3, 3}, {1, 1, -1, 3, 3}, {0, 0, 3, 9, 6}, {3, 3, 6000, -5, 99}};
  for (const Mode& m : kModes) {
    use(m);
    Bytes pal = palette4(5);
    for (bool with_palette : {false, true})
      for (bool transparent : {false, true})
        for (const Case& c : cases) {
          if (with_palette && m.depth == 8) continue;
          gs.shadow_level = 30;
          Bytes src = with_palette ? Bytes(kSrcW * kSrcH) : pixels(kSrcW * kSrcH, 3);
          // The 216 source pixels get 216 different indices, because 37 is odd and the values wrap
          // at 256, so key and shadow entries both occur.
          if (with_palette)
            for (int i = 0; i < kSrcW * kSrcH; ++i) src[i] = static_cast<std::uint8_t>(i * 37);
          Bytes dst = pixels(kW * kH, 9), src2 = src, dst2 = dst;
          ScaleParams p;
          p.pitch = kW * gs.format.bytes_per_pixel, p.x = c.x, p.y = c.y, p.clip_width = kW;
          p.w = kSrcW, p.h = kSrcH, p.scale = c.scale, p.transparent = transparent;
          p.palette = with_palette ? pal.data() : nullptr, p.anchor_x = c.ax, p.anchor_y = c.ay;
          p.dst = dst.data(), p.src = src.data();
          blit_scaled(gs, p);
          p.dst = dst2.data(), p.src = src2.data();
          blit_scaled_reference(gs, p);
          ASSERT_EQ(dst, dst2) << "depth " << m.depth << " scale " << c.scale << " at " << c.x << "," << c.y
                               << " palette " << with_palette << " transparent " << transparent;
          // At scale 10000 shadows are drawn as in an unscaled blit, which may change the source,
          // so both sources must still agree.
          ASSERT_EQ(src, src2);
        }
  }
}

TEST_F(BlitTest, ScaledAnchorsBeyondTheOldMapSizeAreDrawn) {
  set_mode(1024, 768, 8);
  constexpr int w = 1000, h = 600;
  Bytes src(w * h);
  // Values run from 1 to 250 and never 0, so any drawn pixel differs from the cleared screen.
  for (int i = 0; i < w * h; ++i) src[i] = static_cast<std::uint8_t>(1 + i % 250);
  Bytes dst(1024 * 768, 0), dst2 = dst;
  ScaleParams p;
  p.pitch = 1024, p.x = -1200, p.y = -600, p.clip_width = 1024, p.w = w, p.h = h, p.scale = 30000;
  p.anchor_x = w, p.anchor_y = h;  // scaled anchors 3000 and 1801
  p.src = src.data(), p.dst = dst.data();
  blit_scaled(gs, p);
  p.dst = dst2.data();
  blit_scaled_reference(gs, p);
  EXPECT_EQ(dst, dst2);
  EXPECT_NE(dst[0], 0);
}

TEST_F(BlitTest, ScaleOfOneDrawsUnscaledWithShadows) {
  use({32, false});
  gs.shadow_level = 50;
  std::uint32_t src = 0x00101010, dst = 0x00C8C8C8;
  ScaleParams p;
  p.dst = reinterpret_cast<std::uint8_t*>(&dst), p.pitch = 4, p.clip_width = 1;
  p.src = reinterpret_cast<std::uint8_t*>(&src), p.w = 1, p.h = 1, p.scale = 10000;
  blit_scaled(gs, p);
  EXPECT_EQ(dst, 0x00646464u);
  // A scale of 0 draws nothing, so the 7 must survive.
  p.scale = 0;
  dst = 7;
  blit_scaled(gs, p);
  EXPECT_EQ(dst, 7u);
}

// The picture points into storage, so storage must outlive it.
Picture packed_picture(Bytes& storage, int w, int h) {
  Picture p;
  p.width = w, p.height = h, p.depth = 8, p.pixels = storage.data();
  pack_zero_runs(p);
  return p;
}

TEST_F(BlitTest, PackedPicturesMatchTheReferenceAtEveryPlace) {
  use({8, false});
  const int w = 13, h = 9;
  Bytes pixels(w * h, 0);
  Lcg r{4};
  for (int i = 0; i < w * h; ++i)
    if (r.next() % 3 == 0) pixels[i] = static_cast<std::uint8_t>(1 + r.next() % 200);
  // With width 13 this run goes from row 2, column 4 to row 4, column 7.
  for (int i = 30; i < 60; ++i) pixels[i] = 0;  // a zero run across rows
  // Packing gets its own copy, and pixels keeps the plain values for the exact check at the end.
  Bytes storage = pixels;
  Picture pic = packed_picture(storage, w, h);
  // blit_packed draws nothing for a picture that is not packed, so without this check the
  // comparisons would no longer test unpacking.
  ASSERT_EQ(pic.kind, kKindPacked);
  for (const Place& pl : kPlaces) {
    Bytes dst(kW * kH, 0xAA), dst2 = dst;
    blit_packed(gs, dst.data(), kW, pl.x, pl.y, kW, kH, pic);
    blit_packed_reference(gs, dst2.data(), kW, pl.x, pl.y, kW, kH, pic);
    ASSERT_EQ(dst, dst2) << pl.x << "," << pl.y;
  }
  // Placed 3 pixels over the right edge: exactly the last 3 columns are lost.
  Bytes dst(kW * kH, 0xAA);
  // The picture starts at x = 40 - 13 + 3 = 30, so 10 of its 13 columns fit.
  blit_packed(gs, dst.data(), kW, kW - w + 3, 0, kW, kH, pic);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w - 3; ++x) {
      // A zero in the picture is transparent and leaves the 0xAA background in place.
      std::uint8_t want = pixels[y * w + x] ? pixels[y * w + x] : 0xAA;
      ASSERT_EQ(dst[y * kW + kW - w + 3 + x], want);
    }
}

TEST_F(BlitTest, DamagedPackedStreamStaysInsideItsBuffer) {
  use({8, false});
  // Only one data byte follows the claimed length and the row is 5 pixels wide, so the length
  // cannot be taken at its word.
  Bytes storage = {1, 0, 0xFF, 0xFF, 9};  // a literal run claiming 65535 bytes
  Picture pic;
  pic.width = 5, pic.height = 1, pic.depth = 8, pic.kind = kKindPacked, pic.pixels = storage.data();
  Bytes dst(kW * kH, 0), dst2 = dst;
  blit_packed(gs, dst.data(), kW, 0, 0, kW, kH, pic);
  blit_packed_reference(gs, dst2.data(), kW, 0, 0, kW, kH, pic);
  EXPECT_EQ(dst, dst2);
  // A picture that is not packed is refused with a message and draws nothing.
  pic.kind = kKindPlain;
  Bytes before = dst;
  blit_packed(gs, dst.data(), kW, 0, 0, kW, kH, pic);
  EXPECT_EQ(dst, before);
  EXPECT_NE(log_text().find("invalid rll copy call\n"), std::string::npos);
}

}  // namespace
}  // namespace vexa::graphics::test
