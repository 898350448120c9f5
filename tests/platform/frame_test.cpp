// The display's memory side: torus pieces, the dirty-rectangle copy against its per-pixel
// twin, pixel layouts as read back, the darkness ramp and mode checks.
#include <gtest/gtest.h>

#include <random>

#include "platform/frame.h"

namespace vexa::platform {
namespace {

TEST(TorusPieces, SplitsAtTheSeams) {
  struct Case {
    Rect rect;
    int ox, oy;
    std::vector<CopyPiece> pieces;
  };
  const Case cases[] = {
      // 640 wide, origin 15: x = 630 width 10 lands at column 5 in one piece.
      {{630, 0, 10, 4}, 15, 0, {{5, 0, 630, 0, 10, 4}}},
      // x = 620 width 20 starts at 635: cut into 5 columns there and 15 at 0 (offset 5).
      {{620, 0, 20, 4}, 15, 0, {{635, 0, 620, 0, 5, 4}, {0, 0, 625, 0, 15, 4}}},
      // No origin: the rectangle itself.
      {{10, 20, 30, 40}, 0, 0, {{10, 20, 10, 20, 30, 40}}},
      // The whole screen around origin (100, 50): the four pieces of the full-frame copy.
      {{0, 0, 640, 480}, 100, 50,
       {{100, 50, 0, 0, 540, 430}, {0, 50, 540, 0, 100, 430}, {100, 0, 0, 430, 540, 50}, {0, 0, 540, 430, 100, 50}}},
      // Clipped to the screen first; negative origins count from the other side.
      {{-5, -5, 10, 10}, -1, 0, {{639, 0, 0, 0, 1, 5}, {0, 0, 1, 0, 4, 5}}},
      // Nothing on screen, or empty.
      {{700, 0, 10, 10}, 0, 0, {}},
      {{0, 0, 0, 10}, 0, 0, {}},
      {{0, 0, 10, -3}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    CopyPiece out[kMaxTorusPieces];
    int n = torus_pieces(c.rect, c.ox, c.oy, 640, 480, out);
    ASSERT_EQ(n, static_cast<int>(c.pieces.size())) << c.rect.x << "," << c.rect.y;
    for (int i = 0; i < n; ++i) {
      const CopyPiece &a = out[i], &b = c.pieces[i];
      EXPECT_EQ(std::tie(a.src_x, a.src_y, a.dst_x, a.dst_y, a.w, a.h),
                std::tie(b.src_x, b.src_y, b.dst_x, b.dst_y, b.w, b.h))
          << "rect " << c.rect.x << "," << c.rect.y << " piece " << i;
    }
  }
}

TEST(FramePresent, MatchesThePerPixelCopy) {
  struct Case {
    std::vector<Rect> rects;  // empty: the whole screen
    int ox, oy;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{}, 37, 11},
      {{{0, 0, 8, 8}, {50, 30, 20, 10}}, 0, 0},
      {{{70, 45, 30, 30}, {-10, -10, 25, 25}}, 79, 59},
      {{{60, 0, 40, 60}}, 33, 0},
      {{{0, 50, 80, 20}, {10, 10, 5, 5}, {10, 10, 5, 5}}, 0, 25},
      {{{1000, 1000, 5, 5}, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}}, 3, 4},
  };
  std::mt19937 rng(7);
  for (int depth : {8, 16, 32}) {
    for (const Case& c : cases) {
      FrameBuffers fast, slow;
      ASSERT_TRUE(frame_init(fast, 80, 60, depth, false));
      ASSERT_TRUE(frame_init(slow, 80, 60, depth, false));
      for (auto& b : fast.work) b = static_cast<std::uint8_t>(rng());
      slow.work = fast.work;
      std::vector<Rect> changed;
      const Rect* rects = c.rects.empty() ? nullptr : c.rects.data();
      frame_present(fast, rects, static_cast<int>(c.rects.size()), c.ox, c.oy, changed);
      frame_present_slow(slow, rects, static_cast<int>(c.rects.size()), c.ox, c.oy);
      EXPECT_EQ(fast.front, slow.front) << "depth " << depth << " origin " << c.ox << "," << c.oy;
      for (const Rect& r : changed) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 80);
        EXPECT_LE(r.y + r.h, 60);
      }
    }
  }
}

TEST(FramePresent, LeavesPixelsOutsideTheRectanglesAlone) {
  FrameBuffers f;
  ASSERT_TRUE(frame_init(f, 16, 8, 32, false));
  std::fill(f.work.begin(), f.work.end(), 0xAB);
  std::vector<Rect> changed;
  Rect r{4, 2, 3, 2};
  frame_present(f, &r, 1, 0, 0, changed);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      bool in = x >= 4 && x < 7 && y >= 2 && y < 4;
      EXPECT_EQ(f.front[(y * 16 + x) * 4], in ? 0xAB : 0) << x << "," << y;
    }
  frame_present(f, &r, -1, 0, 0, changed);  // a negative count copies nothing
  ASSERT_EQ(changed.size(), 1u);
}

// Whole frames trade the buffers instead of copying. Over random runs of draws, presents (whole,
// dirty, through a torus origin), discards and clears, the front frame and the WorkArea's
// pixels must stay those of a pair of buffers that are only ever copied; a discard may drop
// the WorkArea's pixels only at the next lock, whose caller then draws every pixel.
TEST(FramePresent, TradingBuffersKeepsBothFrames) {
  std::mt19937 rng(11);
  for (int depth : {8, 16, 32}) {
    FrameBuffers fast, model;
    ASSERT_TRUE(frame_init(fast, 24, 16, depth, true));
    ASSERT_TRUE(frame_init(model, 24, 16, depth, true));
    bool discarded = false;
    for (int step = 0; step < 400; ++step) {
      const std::string at = "depth " + std::to_string(depth) + " step " + std::to_string(step);
      std::vector<Rect> changed;
      const int origin = rng() % 3 == 0 ? static_cast<int>(rng() % 30) : 0;
      Rect rects[2] = {{static_cast<int>(rng() % 24) - 4, static_cast<int>(rng() % 16) - 4, static_cast<int>(rng() % 20),
                        static_cast<int>(rng() % 12)},
                       {static_cast<int>(rng() % 24), static_cast<int>(rng() % 16), 5, 5}};
      switch (rng() % 6) {
        case 0:  // a drawing: every pixel after a discard, some pixels otherwise
        case 1: {
          std::uint8_t* work = frame_lock_work(fast);
          if (!discarded) {
            ASSERT_EQ(std::vector<std::uint8_t>(work, work + fast.work.size()), model.work) << at;
          }
          for (std::size_t i = 0; i < model.work.size(); ++i)
            if (discarded || rng() % 4 == 0) model.work[i] = static_cast<std::uint8_t>(rng());
          std::copy(model.work.begin(), model.work.end(), work);
          discarded = false;
          break;
        }
        case 2:
          frame_present(fast, nullptr, 0, origin, origin / 2, changed);
          frame_present_slow(model, nullptr, 0, origin, origin / 2);
          ASSERT_EQ(changed.size(), 1u) << at;
          break;
        case 3:
          frame_present(fast, rects, 2, origin, 0, changed);
          frame_present_slow(model, rects, 2, origin, 0);
          break;
        case 4:
          if (rng() % 2) {
            frame_discard_work(fast);
            discarded = true;
          }
          break;
        default:
          frame_clear_front(fast);
          std::fill(model.front.begin(), model.front.end(), 0);
          break;
      }
      ASSERT_EQ(fast.front, model.front) << at;
      for (const Rect& r : changed) EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0) << at;
    }
  }
}

TEST(DisplayPixelLayouts, ReadBackAsTheirChannels) {
  struct Case {
    int depth;
    bool green_6bit;
    std::vector<std::uint8_t> pixel;  // little-endian bytes
    std::uint8_t r, g, b;
  };
  const Case cases[] = {
      {16, true, {0x00, 0xF8}, 0xF8, 0, 0},     // 5-6-5 red
      {16, true, {0xE0, 0x07}, 0, 0xFC, 0},     // 5-6-5 green has six bits
      {16, true, {0x1F, 0x00}, 0, 0, 0xF8},     // 5-6-5 blue
      {16, false, {0x00, 0x7C}, 0xF8, 0, 0},    // 5-5-5 red
      {16, false, {0xE0, 0x03}, 0, 0xF8, 0},    // 5-5-5 green
      {16, false, {0x1F, 0x80}, 0, 0, 0xF8},    // bit 15 is ignored
      {32, false, {0x10, 0x20, 0x30, 0x00}, 0x30, 0x20, 0x10},  // blue, green, red, fourth
  };
  for (const Case& c : cases) {
    FrameBuffers f;
    ASSERT_TRUE(frame_init(f, 1, 1, c.depth, c.green_6bit));
    std::copy(c.pixel.begin(), c.pixel.end(), f.front.begin());
    std::vector<std::uint8_t> rgb;
    frame_to_rgb(f, rgb);
    EXPECT_EQ(rgb, (std::vector<std::uint8_t>{c.r, c.g, c.b})) << c.depth << " " << c.green_6bit;
    std::uint8_t xrgb[4];  // what the SDL texture gets: blue, green, red, fourth byte
    frame_rect_to_xrgb(f, {0, 0, 1, 1}, xrgb, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(xrgb, xrgb + 3), (std::vector<std::uint8_t>{c.b, c.g, c.r}));
  }
}

// The upload is what the screen shows, read-back what grabs and tests see: they must agree,
// darkened or brightened by the display's ramp too.
TEST(DisplayPixelLayouts, UploadMatchesReadBackForEveryValueAndDarkness) {
  for (int darkness : {0, 30, -50})
    for (int depth : {16, 32})
      for (bool g6 : {false, true}) {
        FrameBuffers f;
        ASSERT_TRUE(frame_init(f, 256, 256, depth, g6));
        f.darkness = darkness;
        for (int v = 0; v < 65536; ++v)
          for (int b = 0; b < depth / 8; ++b) f.front[depth / 8 * v + b] = static_cast<std::uint8_t>((v * 40503u) >> (8 * b));
        std::vector<std::uint8_t> rgb, xrgb(256 * 256 * 4);
        frame_to_rgb(f, rgb);
        frame_rect_to_xrgb(f, {0, 0, 256, 256}, xrgb.data(), 256 * 4);
        for (int v = 0; v < 65536; ++v) {
          ASSERT_EQ(xrgb[4 * v + 2], rgb[3 * v]) << v << " " << depth << " g6=" << g6 << " @" << darkness;
          ASSERT_EQ(xrgb[4 * v + 1], rgb[3 * v + 1]) << v << " " << depth << " g6=" << g6 << " @" << darkness;
          ASSERT_EQ(xrgb[4 * v + 0], rgb[3 * v + 2]) << v << " " << depth << " g6=" << g6 << " @" << darkness;
        }
      }
}

TEST(DisplayPixelLayouts, EightBitGoesThroughThePalette) {
  FrameBuffers f;
  ASSERT_TRUE(frame_init(f, 4, 1, 8, false));
  f.front = {0, 1, 255, 7};
  std::uint8_t entry7[3] = {1, 2, 3};
  frame_set_palette(f, entry7, 7, 1);
  std::vector<std::uint8_t> rgb;
  frame_to_rgb(f, rgb);
  // The default palette: black, light grey, then the 3-3-2 cube (255 is white).
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{0, 0, 0, 200, 200, 200, 255, 255, 255, 1, 2, 3}));
  std::uint8_t xrgb[16];
  frame_rect_to_xrgb(f, {0, 0, 4, 1}, xrgb, 16);
  EXPECT_EQ(xrgb[4 * 3 + 0], 3);  // blue first
  EXPECT_EQ(xrgb[4 * 3 + 2], 1);
  // Refused palette ranges leave it alone.
  frame_set_palette(f, entry7, 256, 1);
  frame_set_palette(f, nullptr, 0, 1);
  frame_set_palette(f, entry7, -1, 1);
  frame_to_rgb(f, rgb);
  EXPECT_EQ(rgb[9], 1);
}

TEST(DisplayDarkness, FollowsTheGammaRamp) {
  struct Case {
    int value, level, out;
  };
  const Case cases[] = {
      {255, 0, 255}, {100, 0, 100}, {255, 50, 127},  // level 50: ramp rises by 128 a step
      {2, 50, 1},    {255, 100, 0}, {255, 150, 0},   // above 100 counts as 100
      {255, -5, 255}, {200, 25, 150},
      {100, -50, 150}, {200, -50, 255}, {50, -500, 255},  // negative levels brighten and saturate
  };
  for (const Case& c : cases) EXPECT_EQ(darken_channel(c.value, c.level), c.out) << c.value << "@" << c.level;
}

TEST(DisplayModes, RefusesModesItCannotHold) {
  FrameBuffers f;
  for (auto [w, h, d] : {std::tuple{0, 480, 16}, {640, -1, 16}, {640, 480, 24}, {kMaxDisplayWidth + 1, 10, 8},
                         {10, kMaxDisplayHeight + 1, 32}})
    EXPECT_FALSE(frame_init(f, w, h, d, false)) << w << "x" << h << "x" << d;
  ASSERT_TRUE(frame_init(f, 640, 480, 16, true));
  EXPECT_EQ(f.info.green_mask, 0x7E0u);
  EXPECT_EQ(f.pitch, 1280);
  ASSERT_TRUE(frame_init(f, 640, 480, 32, true));
  EXPECT_FALSE(f.info.green_6bit);  // only 16-bit pixels have the choice
}

}  // namespace
}  // namespace vexa::platform
