// The one-bit overlay: line masks, vertical and sloped lines, text placement and clipping,
// and expansion onto screen-depth buffers.
#include "fixture.h"

namespace vexa::graphics::test {
namespace {

bool bit(const Bytes& bm, int width, int x, int y) { return bm[y * (width / 8) + x / 8] & (0x80 >> (x & 7)); }

TEST(BwLines, HorizontalLinesUseByteMasks) {
  struct Case {
    int x0, x1;
    Bytes row;
  } cases[] = {
      {4, 6, {0x0E, 0, 0, 0}},
      {6, 4, {0x0E, 0, 0, 0}},
      {3, 20, {0x1F, 0xFF, 0xF8, 0}},
      {0, 31, {0xFF, 0xFF, 0xFF, 0xFF}},
      {-5, 100, {0xFF, 0xFF, 0xFF, 0xFF}},  // clamped into the bitmap
      {9, 9, {0, 0x40, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes bm(4 * 2, 0);
    bw_line(bm.data(), 32, 2, c.x0, 1, c.x1, 1);
    EXPECT_EQ(Bytes(bm.begin() + 4, bm.end()), c.row) << c.x0 << ".." << c.x1;
    EXPECT_EQ(Bytes(bm.begin(), bm.begin() + 4), Bytes(4, 0));
  }
}

TEST(BwLines, VerticalAndSlopedLines) {
  Bytes bm(2 * 16, 0);
  bw_line(bm.data(), 16, 16, 3, 9, 3, 2);  // rows 2..8: the end row is excluded
  for (int y = 0; y < 16; ++y) EXPECT_EQ(bit(bm, 16, 3, y), y >= 2 && y < 9) << y;
  std::fill(bm.begin(), bm.end(), 0);
  bw_line(bm.data(), 16, 16, 10, 5, 0, 0);  // drawn from the left end
  int set = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) set += bit(bm, 16, x, y);
  EXPECT_EQ(set, 11);  // one bit per column
  EXPECT_TRUE(bit(bm, 16, 0, 0));
  EXPECT_TRUE(bit(bm, 16, 10, 5));
  std::fill(bm.begin(), bm.end(), 0);
  bw_line(bm.data(), 16, 16, 1, 1, 3, 12);
  set = 0;
  for (int y = 0; y < 16; ++y) set += bit(bm, 16, 1, y) + bit(bm, 16, 2, y) + bit(bm, 16, 3, y);
  EXPECT_EQ(set, 12);  // one bit per row
  EXPECT_TRUE(bit(bm, 16, 3, 12));
  std::fill(bm.begin(), bm.end(), 0);
  bw_diamond(bm.data(), 16, 16, 8, 8, 4);
  EXPECT_TRUE(bit(bm, 16, 4, 8) && bit(bm, 16, 8, 4) && bit(bm, 16, 12, 8) && bit(bm, 16, 8, 12));
}

TEST(BwText, GlyphsAreShiftedIntoTwoBytes) {
  const int w = 32, h = 20;
  Bytes bm(w / 8 * h, 0);
  bw_text(bm.data(), 13, 2, "A", w, h);
  const std::uint8_t* glyph = kBwFont + kBwFontHeader + 16 * 'A';
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(bm[(2 + r) * 4 + 1], glyph[r] >> 5) << r;
    EXPECT_EQ(bm[(2 + r) * 4 + 2], static_cast<std::uint8_t>(glyph[r] << 3)) << r;
  }
  int lit = 0;
  for (int r = 0; r < 16; ++r) lit += glyph[r] != 0;
  EXPECT_GT(lit, 8);  // the font has a real shape for letters
}

TEST(BwText, PlacementLimits) {
  const int w = 32, h = 20;
  Bytes bm(w / 8 * h, 0);
  bw_text(bm.data(), 0, h - 15, "A", w, h);  // would end below the bitmap
  EXPECT_EQ(bm, Bytes(bm.size(), 0));
  bw_text(bm.data(), 16, 0, "MMMMMMMM", w, h);  // only two characters fit
  for (int r = 0; r < 16; ++r) EXPECT_EQ(bm[r * 4 + 0] | bm[r * 4 + 1], 0);
  EXPECT_NE(bm[5 * 4 + 3], 0);
  std::fill(bm.begin(), bm.end(), 0);
  bw_text(bm.data(), -9, -3, "M", w, h);  // negative positions start at 0
  EXPECT_NE(bm[5 * 4 + 0], 0);
}

class BwExpandTest : public GraphicsTest {};

// The end-of-frame clear zeroes only the rows drawing reported: random lines, diamonds and
// texts anywhere in (and beyond) the overlay must all be gone after it, frame after frame.
TEST_F(BwExpandTest, ClearRemovesEverythingDrawnWithTheRows) {
  set_mode(40, 30, 16);
  const int w = gs.bw_width, h = gs.bw_height;
  std::uint32_t seed = 5;
  auto next = [&](int n) { return static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 8) % n - n / 8; };
  const Bytes zero(gs.bw_work_area.size(), 0);
  for (int frame = 0; frame < 30; ++frame) {
    for (int i = 0; i < 1 + frame % 4; ++i) {
      std::uint8_t* bits = gs.bw_work_area.data();
      switch ((frame + i) % 3) {
        case 0: bw_line(bits, w, h, next(w + w / 4), next(h + h / 4), next(w + w / 4), next(h + h / 4), &gs.bw_drawn); break;
        case 1: bw_diamond(bits, w, h, next(w), next(h), 1 + frame % 9, &gs.bw_drawn); break;
        default: bw_text(bits, next(w), next(h), "Mw", w, h, &gs.bw_drawn); break;
      }
    }
    bw_clear(gs);
    ASSERT_EQ(gs.bw_work_area, zero) << "frame " << frame;
  }
  // Drawn rows outside the reported ones stay for a clear to miss, unless the reference clear
  // (the whole overlay) is asked for.
  bw_line(gs.bw_work_area.data(), w, h, 0, 3, 9, 3);
  bw_clear(gs);
  EXPECT_NE(gs.bw_work_area, zero);
  gs.reference_blitters = true;
  bw_clear(gs);
  EXPECT_EQ(gs.bw_work_area, zero);
}

TEST_F(BwExpandTest, SetBitsBecomeTheColourInEveryDepth) {
  // Bitmap 16 x 2: row 0 bits 3 and 9, row 1 bit 15.
  Bytes bm = {0x10, 0x40, 0x00, 0x01};
  struct Case {
    int depth;
    std::uint32_t colour, want;
  } cases[] = {{8, 1, 1}, {16, 1, 0xDEFB}, {32, 1, 0xDEDEDE}, {32, 0x123456, 0x123456}, {16, 0x7C00, 0x7C00}};
  for (const Case& c : cases) {
    set_mode(20, 4, c.depth);
    int bpp = c.depth / 8;
    Bytes dst(20 * 4 * bpp, 0);
    // Source x 2 honours the bit offset: bit 3 lands at column 1 + 5 - 2.
    bw_expand(gs, dst.data(), 20 * bpp, 5, 1, 20, 4, bm.data(), 2, 0, 16, 2, 14, 2, c.colour);
    auto px = [&](int x, int y) {
      std::uint32_t v = 0;
      std::memcpy(&v, &dst[(y * 20 + x) * bpp], bpp);
      return v;
    };
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 20; ++x) {
        bool on = (y == 1 && (x == 6 || x == 12)) || (y == 2 && x == 18);
        ASSERT_EQ(px(x, y), on ? c.want : 0u) << c.depth << " at " << x << "," << y;
      }
  }
}

TEST_F(BwExpandTest, ClipsToBitmapAndDestination) {
  set_mode(8, 2, 8);
  Bytes bm(2 * 4, 0xFF);  // 16 x 4, all set
  Bytes dst(8 * 2 + 8, 0);
  bw_expand(gs, dst.data(), 8, -3, -1, 8, 2, bm.data(), 10, 2, 16, 4, 20, 20, 7);
  // Visible: bitmap columns 13..15 at x 0..2, bitmap row 3 at y 0 only.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst[x], x < 3 ? 7 : 0) << x;
  for (int i = 8; i < 24; ++i) EXPECT_EQ(dst[i], 0);
}

}  // namespace
}  // namespace vexa::graphics::test
