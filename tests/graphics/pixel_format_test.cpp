// Colour keys and shadow bounds per layout, the expansion table, and the 8-bit row conversions.
#include "fixture.h"

namespace vexa::graphics::test {
namespace {

// One configured colour and the keys expected from it. key8 equals the red component, and key24
// has red in its low byte and blue in its third.
struct KeyCase {
  core::Rgb transparency;
  bool green6;
  std::uint8_t key8;
  std::uint16_t key16;
  std::uint32_t key24;
};

TEST_F(GraphicsTest, KeysArePackedForTheLayout) {
  // For {8, 252, 16} in 5-6-5, red is 8 >> 3 = 1, green 252 >> 2 = 63 and blue 16 >> 3 = 2. In
  // 5-5-5 green is 252 >> 3 = 31 and red moves down to bit 10.
  const KeyCase cases[] = {
      {{255, 0, 255}, true, 255, 0xF81F, 0xFF00FF},
      {{255, 0, 255}, false, 255, 0x7C1F, 0xFF00FF},
      {{0, 0, 255}, true, 0, 0x001F, 0xFF0000},
      {{0, 0, 0}, true, 0, 0, 0},
      {{8, 252, 16}, true, 8, (1 << 11) | (63 << 5) | 2, 0x10FC08},
      {{8, 252, 16}, false, 8, (1 << 10) | (31 << 5) | 2, 0x10FC08},
  };
  for (const KeyCase& c : cases) {
    options.transparency = c.transparency;
    PixelFormat f;
    set_pixel_format(f, 640, 480, 16, c.green6, options);
    EXPECT_EQ(f.key8, c.key8);
    EXPECT_EQ(f.key16, c.key16) << c.transparency.r << "," << c.transparency.g << "," << c.transparency.b;
    EXPECT_EQ(f.key24, c.key24);
  }
}

TEST_F(GraphicsTest, KeyMatchesPerDepthAsConfigured) {
  // 0,0,255: a 32-bit pixel of pure red (blue byte 0, red byte 255) is transparent.
  options.transparency = {0, 0, 255};
  set_mode(64, 48, 32);
  EXPECT_TRUE(is_key32(gs.format, 0x64FF0000));  // fourth byte ignored
  EXPECT_FALSE(is_key32(gs.format, 0x000000FF));
  // Against the current palette the same option means blue.
  gs.palette[3 * 7 + 2] = 255;
  // palette_word puts blue in the third byte, as key24 does, so a blue entry gives 0xFF0000.
  EXPECT_EQ(palette_word(gs.palette, 7), gs.format.key24);
}

TEST_F(GraphicsTest, ExpansionTableInvertsPackingOnBothLayouts) {
  for (bool green6 : {true, false}) {
    PixelFormat f;
    set_pixel_format(f, 640, 480, 16, green6, options);
    // The steps 5, 7 and 11 are odd, so the samples run through all patterns of the low bits that
    // packing drops.
    for (int r = 0; r < 256; r += 5)
      for (int g = 0; g < 256; g += 7)
        for (int b = 0; b < 256; b += 11) {
          // Lost bits come back as zeros: red 255 returns as 248, and green 252 as 252 with six
          // bits or 248 with five.
          std::uint32_t e = f.expand16[pack16(f, r, g, b)];
          EXPECT_EQ(e & 0xFF, static_cast<unsigned>(r & ~7));
          EXPECT_EQ((e >> 8) & 0xFF, static_cast<unsigned>(g & (green6 ? ~3 : ~7)));
          EXPECT_EQ((e >> 16) & 0xFF, static_cast<unsigned>(b & ~7));
        }
    EXPECT_EQ(f.expand16[0x8000] & 0xFFFFFF, green6 ? 0x80u : 0u);  // bit 15 is red only in 5-6-5
  }
}

TEST_F(GraphicsTest, ShadowBoundsLoseTheBitsSixteenBitsCannotHold) {
  options.shadow_min = {13, 13, 13};
  options.shadow_max = {71, 71, 71};
  PixelFormat f;
  set_pixel_format(f, 640, 480, 16, true, options);
  // 13 & ~7 is 8, 13 & ~3 is 12 and 71 & ~7 is 64.
  EXPECT_EQ(f.shadow16_min[0], 8);
  EXPECT_EQ(f.shadow16_min[1], 12);  // green keeps 6 bits in 5-6-5
  EXPECT_EQ(f.shadow16_max[2], 64);
  set_pixel_format(f, 640, 480, 16, false, options);
  EXPECT_EQ(f.shadow16_min[1], 8);
  EXPECT_EQ(f.shadow_min[1], 13);  // the 32-bit bounds stay as configured
  EXPECT_TRUE(in_shadow_range(f, 0x00404040));
  // The low byte 0x80 is 128, above 71; one component out of range is enough to reject the pixel.
  EXPECT_FALSE(in_shadow_range(f, 0x00404080));
  EXPECT_TRUE(in_shadow_range16(f, pack16(f, 9, 9, 9)));  // 9 & ~7 = 8, inside [8, 64]
}

TEST_F(GraphicsTest, MaskedBoundsAreLoggedAsConfigured) {
  options.shadow_min = {13, 13, 13};
  options.shadow_max = {71, 71, 71};
  set_mode(64, 48, 16, true);
  log_shadow_bounds(gs.format);
  std::string log = log_text();
  // Green's upper bound is 71 & ~3 = 68, since six bits keep one more bit than red and blue do.
  EXPECT_NE(log.find("rmin=8, rmax=64\n"), std::string::npos);
  EXPECT_NE(log.find("gmin=12, gmax=68\n"), std::string::npos);
  EXPECT_NE(log.find("bmin=8, bmax=64\n"), std::string::npos);
}

TEST_F(GraphicsTest, EightBitRowsConvertThroughThePalette) {
  std::uint8_t pal[768];
  test_palette(pal);
  const std::uint8_t src[] = {0, 1, 2, 200};
  std::uint8_t out32[16];
  convert_row_8_to_32(out32, src, 4, pal);
  // Bytes are blue, green, red and a constant 100. Index 1 is red, so its 255 stands third; index
  // 2 is blue and has it first.
  const std::uint8_t want32[] = {0, 0, 0, 100, 0, 0, 255, 100, 255, 0, 0, 100, 200, 200, 200, 100};
  EXPECT_EQ(0, std::memcmp(out32, want32, 16));
  for (bool green6 : {true, false}) {
    set_mode(64, 48, 16, green6);
    std::uint16_t out16[4];
    convert_row_8_to_16(gs.format, out16, src, 4, pal);
    EXPECT_EQ(out16[1], green6 ? 0xF800 : 0x7C00);
    // Blue fills the low five bits in both layouts, so it needs no case of its own.
    EXPECT_EQ(out16[2], 0x001F);
    EXPECT_EQ(out16[3], pack16(green6, 200, 200, 200));
  }
}

TEST_F(GraphicsTest, DisplayModeSizesTheSharedAreas) {
  set_mode(800, 600, 16);
  EXPECT_EQ(gs.load_area.size(), 800u * 600 * 2);
  EXPECT_EQ(gs.bw_width, 4800);
  EXPECT_EQ(gs.bw_height, 2400);
  // The work area has one bit per pixel at 6 times the width and 4 times the height: 4800 / 8 =
  // 600 bytes a row, 2400 rows.
  EXPECT_EQ(gs.bw_work_area.size(), 4800u / 8 * 2400);
  EXPECT_EQ(screen_bytes_per_pixel(gs), 2);
}

}  // namespace
}  // namespace vexa::graphics::test
