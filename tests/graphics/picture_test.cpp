// Opaque boxes and cropping in each depth, copying a box out, and zero-run packing.
#include <cstdlib>

#include "fixture.h"

namespace vexa::graphics::test {
namespace {

// A picture of w x h pixels of the given depth, all key, with the listed opaque pixels.
struct Canvas {
  int w, h, depth;
  std::vector<std::uint8_t> px;
  // The fill takes its key from gs.format, so a canvas has to be built after set_mode and for the
  // options then in force. A later mode change does not refill it.
  Canvas(const GraphicsState& gs, int w_, int h_, int depth_) : w(w_), h(h_), depth(depth_) {
    px.resize(static_cast<std::size_t>(w) * h * depth / 8);
    for (int i = 0; i < w * h; ++i) set(gs, i % w, i / w, key(gs));
  }
  // The picture's depth picks the key, not the screen's. The 32-bit key gets a fourth byte of
  // 0x64, which the comparison has to ignore.
  std::uint32_t key(const GraphicsState& gs) const {
    return depth == 8 ? gs.format.key8 : depth == 16 ? gs.format.key16 : gs.format.key24 | 0x64000000u;
  }
  // Copies the low depth / 8 bytes of v, which relies on a little-endian machine. Coordinates are
  // not checked against w and h.
  void set(const GraphicsState&, int x, int y, std::uint32_t v) {
    std::memcpy(px.data() + (static_cast<std::size_t>(y) * w + x) * (depth / 8), &v, depth / 8);
  }
};

TEST_F(GraphicsTest, OpaqueBoxInEveryDepth) {
  options.transparency = {255, 0, 255};
  struct Case {
    int screen_depth, picture_depth;
  } cases[] = {{8, 8}, {16, 8}, {32, 8}, {16, 16}, {32, 32}};
  for (const Case& c : cases) {
    set_mode(64, 48, c.screen_depth);
    gs.palette[3 * 255] = 255, gs.palette[3 * 255 + 1] = 0, gs.palette[3 * 255 + 2] = 255;  // magenta at the key
    // Index 4 has the key's colour but not its number. It is placed in the corner just where the
    // screen is deeper than 8 bits; were it taken as opaque, the box would start at 0, 0.
    gs.palette[3 * 4] = 255, gs.palette[3 * 4 + 1] = 0, gs.palette[3 * 4 + 2] = 255;  // another magenta index
    Canvas cv(gs, 10, 8, c.picture_depth);
    // A 16-bit canvas stores the low half, 0x3456, which differs from the key 0xF81F.
    std::uint32_t opaque = c.picture_depth == 8 ? 9 : 0x00123456;
    cv.set(gs, 3, 2, opaque);
    cv.set(gs, 6, 5, opaque);
    if (c.picture_depth == 8 && c.screen_depth != 8) cv.set(gs, 0, 0, 4);  // magenta through the palette
    if (c.picture_depth == 32) cv.set(gs, 9, 7, 0xAAFF00FF);  // key with another fourth byte
    OpaqueBox b = opaque_box(gs, cv.px.data(), cv.w, cv.h, cv.depth);
    // Bottom and right are exclusive: opaque pixels in rows 2 and 5 give 2 to 6, and those in
    // columns 3 and 6 give 3 to 7.
    EXPECT_EQ(b.top, 2) << c.screen_depth << "/" << c.picture_depth;
    EXPECT_EQ(b.bottom, 6);
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.right, 7);
  }
}

TEST_F(GraphicsTest, NoShadowBoxCountsShadowColoursAsTransparent) {
  options.shadow_min = {10, 10, 10};
  options.shadow_max = {20, 20, 20};
  set_mode(64, 48, 32);
  test_palette(gs.palette);
  Canvas cv(gs, 6, 6, 8);
  cv.set(gs, 1, 1, 15);  // grey 15: a shadow colour
  cv.set(gs, 4, 4, 200);
  OpaqueBox plain = opaque_box(gs, cv.px.data(), 6, 6, 8);
  OpaqueBox ns = opaque_box_no_shadow(gs, cv.px.data(), 6, 6, 8);
  // The plain box starts at the shadow pixel in row 1, while the other passes over it and starts
  // at the grey 200 in row 4.
  EXPECT_EQ(plain.top, 1);
  EXPECT_EQ(ns.top, 4);
  EXPECT_EQ(ns.left, 4);
  set_mode(64, 48, 8);
  ns = opaque_box_no_shadow(gs, cv.px.data(), 6, 6, 8);
  EXPECT_EQ(ns.top, 0);
  EXPECT_EQ(ns.right, 6);  // full rectangle in 8-bit mode
}

TEST_F(GraphicsTest, CropMovesRowsAndShiftsTheOrigin) {
  set_mode(64, 48, 16);
  Canvas cv(gs, 7, 5, 16);
  for (int y = 1; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) cv.set(gs, x, y, static_cast<std::uint32_t>(100 + 10 * y + x));
  Picture p;
  // p borrows the canvas memory and cropping works inside it, so nothing is freed. The block's
  // first pixel, 100 + 10 * 1 + 2 = 112, has to end up at 0, 0.
  p.width = 7, p.height = 5, p.depth = 16, p.x = 10, p.y = 20, p.pixels = cv.px.data();
  crop_picture(gs, p);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 21);
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel16(p, x, y), 100 + 10 * (y + 1) + x + 2);
}

TEST_F(GraphicsTest, FullyTransparentPictureCropsToNothing) {
  set_mode(64, 48, 32);
  Canvas cv(gs, 5, 4, 32);
  Picture p;
  p.width = 5, p.height = 4, p.depth = 32, p.pixels = cv.px.data();
  crop_picture(gs, p);
  EXPECT_EQ(p.width, 0);
  EXPECT_EQ(p.height, 0);
  // With no opaque pixel found, the origin moves by the full width and height.
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 4);
}

TEST_F(GraphicsTest, CropBoxAndCopyCroppedAgreeWithCrop) {
  set_mode(64, 48, 8);
  options.transparency = {0, 0, 0};
  Canvas cv(gs, 9, 6, 8);
  cv.set(gs, 2, 1, 5), cv.set(gs, 7, 4, 6), cv.set(gs, 4, 3, 7);
  Picture src;
  src.width = 9, src.height = 6, src.depth = 8, src.pixels = cv.px.data();
  Picture box;
  crop_box(gs, box, src);
  EXPECT_EQ(box.x, 2);
  EXPECT_EQ(box.y, 1);
  EXPECT_EQ(box.width, 6);
  EXPECT_EQ(box.height, 4);
  // crop_box supplies the geometry without pixels, so the caller allocates the buffer from it
  // before copy_cropped. The box's x and y tell where to read in src, and x is back at 0
  // afterwards.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(box.width) * box.height);
  box.pixels = out.data();
  copy_cropped(gs, box, src);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(out[0], 5);
  // Source pixel (4, 3) less the box origin (2, 1) is (2, 2), in rows of 6.
  EXPECT_EQ(out[2 * 6 + 2], 7);
  EXPECT_EQ(out[3 * 6 + 5], 6);
}

Bytes packed(const Bytes& pixels) {
  std::size_t size = 0;
  // The pass with a null destination just measures; the second one writes into a buffer of that
  // size.
  pack_zero_runs_stream(pixels.data(), pixels.size(), nullptr, size);
  Bytes out(size);
  pack_zero_runs_stream(pixels.data(), pixels.size(), out.data(), size);
  return out;
}

TEST(ZeroRuns, CountsAndRunsAreEncodedAsStored) {
  struct Case {
    const char* what;
    Bytes pixels, want;
  };
  Bytes zeros255(255, 0);
  Bytes long_run(65536 + 2, 0);
  long_run.back() = 9;
  // Zero counts alternate with opaque counts, the latter followed by their pixels. A count of 0 or
  // 255 is written as 0 and then 16 bits, low byte first. The long case has 65537 zeros: 65535, an
  // empty opaque run (0, 0, 0), then the other 2.
  const Case cases[] = {
      {"255 zeros", zeros255, {0, 255, 0}},
      {"starts opaque", {7, 8, 0, 0}, {0, 0, 0, 2, 7, 8, 2}},
      {"mixed", {0, 0, 3, 0, 4, 4}, {2, 1, 3, 1, 2, 4, 4}},
      {"run longer than 65535", long_run, {0, 0xFF, 0xFF, 0, 0, 0, 2, 1, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(packed(c.pixels), c.want) << c.what;
}

TEST_F(GraphicsTest, PackingReplacesPixelsOnlyWhenItSavesEnough) {
  struct Case {
    Bytes pixels;
    bool packs;
  };
  // The first row packs to 1, 1, 1, 4: one zero, one opaque pixel of value 1, four zeros. The
  // third would grow from 6 bytes to 10.
  const Case cases[] = {
      {{0, 1, 0, 0, 0, 0}, false},    // 4 packed bytes: exactly two thirds of 6 stays plain
      {{0, 1, 0, 0, 0, 0, 0}, true},  // 4 packed bytes for 7 pixels
      {{1, 2, 3, 4, 5, 6}, false},    // nothing to gain
  };
  for (const Case& c : cases) {
    Bytes buf = c.pixels;
    Picture p;
    p.width = static_cast<int>(buf.size()), p.height = 1, p.depth = 8, p.pixels = buf.data();
    pack_zero_runs(p);
    EXPECT_EQ(p.kind, c.packs ? kKindPacked : kKindPlain);
    if (c.packs) {
      Bytes want = packed(c.pixels);
      want.resize(c.pixels.size(), 0);  // the rest of the buffer is zeroed
      EXPECT_EQ(buf, want);
    } else {
      EXPECT_EQ(buf, c.pixels);
    }
  }
  Bytes wide(32, 0);
  Picture p16;
  p16.width = 4, p16.height = 4, p16.depth = 16, p16.pixels = wide.data();
  pack_zero_runs(p16);
  EXPECT_EQ(p16.kind, kKindPlain);  // only 8-bit pictures are packed
}

}  // namespace
}  // namespace vexa::graphics::test
