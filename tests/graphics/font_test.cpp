// Fonts: glyph boxes cut from a generated font picture, the out-of-range cell, the character
// map, measuring and wrapping, and the drawn text picture in each alignment and depth.
#include <cstdlib>

#include "fixture.h"
#include "graphics/font.h"

namespace vexa::graphics::test {
namespace {

constexpr int kCellW = 10, kCellH = 16;

int box_width(int n) { return 1 + n % 9; }
int box_height(int n) { return 2 + n % 7; }

// A 24-bit font picture of cells 10 x 16: glyph n is a box of box_width(n) x box_height(n) one
// pixel from the cell's left, standing on its bottom; cell 5 is left empty.
Bytes font_picture(int w, int h) {
  return make_bmp(w, h, 24, [](int x, int y) {
    const int n = (y / kCellH) * 16 + x / kCellW, cx = x % kCellW, cy = y % kCellH;
    const bool ink = n != 5 && cx >= 1 && cx < 1 + box_width(n) && cy >= kCellH - box_height(n);
    return ink ? Bytes{40, 80, 200} : Bytes{0, 0, 0};
  });
}

class FontTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    set_mode(320, 200, 32);
    init_fonts(fonts, 1250);
  }
  void TearDown() override {
    free_fonts(fonts);
    GraphicsTest::TearDown();
  }
  // A solid glyph of one 32-bit colour in screen depth.
  void set_glyph(int font, int glyph, int w, int h, std::uint32_t colour) {
    Picture& g = fonts.fonts[font].glyphs[glyph];
    std::free(g.pixels);
    g = Picture{};
    g.width = w;
    g.height = h;
    g.depth = gs.format.depth;
    g.pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * gs.format.bytes_per_pixel));
    for (int i = 0; i < w * h; ++i) {
      if (gs.format.depth == 32) std::memcpy(g.pixels + 4 * i, &colour, 4);
      else {
        std::uint16_t v = static_cast<std::uint16_t>(colour);
        std::memcpy(g.pixels + 2 * i, &v, 2);
      }
    }
    fonts.fonts[font].height = kCellH;
  }
  // Font 1: 'a' 20 x 10, 'b' 30 x 16, space 10 x 16.
  void letters() {
    set_glyph(1, 'a', 20, 10, 0x00C00000);
    set_glyph(1, 'b', 30, 16, 0x00C00000);
    set_glyph(1, ' ', 10, 16, 0x00C00000);
  }
  FontTable fonts;
};

TEST_F(FontTest, GlyphBoxesAreCutFromTheCellsUntilACellLeavesThePicture) {
  write_file("small.bmp", font_picture(160, 32));
  EXPECT_FALSE(build_font(gs, fonts, 3, "small.bmp", 0, 0, kCellW, kCellH, 0x123456));
  EXPECT_EQ(count_of(log_text(), "Coordinate out of range for font 3.\n"), 1);
  const Font& f = fonts.fonts[3];
  for (int n = 0; n < 32; ++n) {
    SCOPED_TRACE(n);
    if (n == 5) {
      EXPECT_EQ(f.glyphs[n].pixels, nullptr);  // a transparent cell is a missing glyph
      continue;
    }
    ASSERT_NE(f.glyphs[n].pixels, nullptr);
    EXPECT_EQ(f.glyphs[n].width, box_width(n));
    EXPECT_EQ(f.glyphs[n].height, box_height(n));
    EXPECT_EQ(f.glyphs[n].depth, 32);
  }
  EXPECT_EQ(f.glyphs[32].pixels, nullptr);
  EXPECT_EQ(font_height(fonts, 3), kCellH);
  EXPECT_EQ(f.colour, kDefaultFontColour);  // an incomplete font keeps its old colour

  write_file("full.bmp", font_picture(160, 256));
  EXPECT_TRUE(build_font(gs, fonts, 3, "full.bmp", 0, 0, kCellW, kCellH, 0x123456));
  EXPECT_EQ(fonts.fonts[3].colour, 0x123456u);
  EXPECT_EQ(fonts.fonts[3].glyphs[255].width, box_width(255));
  EXPECT_TRUE(font_has_glyphs(fonts, 3));

  EXPECT_FALSE(build_font(gs, fonts, 4, "absent.bmp", 0, 0, kCellW, kCellH, 0));
  EXPECT_FALSE(font_has_glyphs(fonts, 4));
  EXPECT_FALSE(build_font(gs, fonts, 100, "full.bmp", 0, 0, kCellW, kCellH, 0));
  EXPECT_EQ(font_height(fonts, 100), 0);
  EXPECT_EQ(font_height(fonts, -1), 0);
}

TEST_F(FontTest, CharacterMapFollowsTheCharset) {
  EXPECT_EQ(map_char(fonts, 65), 65);
  EXPECT_EQ(map_char(fonts, 128), 200);
  EXPECT_EQ(map_char(fonts, 169), 248);
  EXPECT_EQ(map_char(fonts, 170), 170);
  EXPECT_EQ(map_char(fonts, 255), 255);
  init_fonts(fonts, 852);
  EXPECT_EQ(map_char(fonts, 128), 128);
  EXPECT_EQ(map_char(fonts, 169), 169);
}

TEST_F(FontTest, MeasuringWrapsAtTheLastFittingSpace) {
  letters();
  struct Case {
    const char* text;
    int max_width;
    const char* wrapped;
    int width, lines;
  } cases[] = {
      {"aaa aaa", 100, "aaa\naaa", 100, 2},  // two 60-wide words and a 10-wide space
      {"bbbbb", 100, "bbbbb", 150, 1},        // a word longer than the limit widens the text
      {"a a a a a", 70, "a a\na a\na", 70, 3},
      {"aa\r\naa", -1, "aa\r\naa", 40, 2},    // CR LF ends one line
      {"aa\rb\nb", -1, "aa\rb\nb", 40, 3},
      {"ab", -1, "ab", 50, 1},
      {"", -1, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    TextLayout layout;
    ASSERT_TRUE(measure_text(fonts, 1, text.data(), c.max_width, layout));
    EXPECT_EQ(text, c.wrapped);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(static_cast<int>(layout.line_widths.size()), c.lines);
    EXPECT_EQ(layout.height, 16 * c.lines);
  }
  std::string text = "x";
  TextLayout layout;
  EXPECT_FALSE(measure_text(fonts, 100, text.data(), -1, layout));
}

TEST_F(FontTest, MissingGlyphsPrintAsGlyphZeroOrNothing) {
  set_glyph(1, 'a', 20, 10, 0x00C00000);
  std::string text = "a a";
  TextLayout layout;
  measure_text(fonts, 1, text.data(), -1, layout);
  EXPECT_EQ(layout.width, 40);  // no glyph 0: the space has no advance
  set_glyph(1, 0, 5, 16, 0x00C00000);
  measure_text(fonts, 1, text.data(), -1, layout);
  EXPECT_EQ(layout.width, 45);
}

TEST_F(FontTest, LinesAreAlignedAndGlyphsStandOnTheLineBottom) {
  letters();
  const std::uint32_t ink = 0x00C00000;
  for (int alignment : {kAlignLeft, kAlignRight, kAlignCentre}) {
    SCOPED_TRACE(alignment);
    std::string text = "aa\na";
    TextLayout layout;
    measure_text(fonts, 1, text.data(), -1, layout);
    Picture p;
    ASSERT_TRUE(draw_text(gs, fonts, 1, text.c_str(), layout, alignment, p));
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 32);
    const int left = alignment == kAlignLeft ? 0 : alignment == kAlignRight ? 20 : 10;
    EXPECT_EQ(pixel32(p, 0, 6), ink);          // first line: full width from 0
    EXPECT_EQ(pixel32(p, 0, 5), gs.format.key24);  // above the 10-high glyph
    EXPECT_EQ(pixel32(p, left, 16 + 6), ink);
    EXPECT_EQ(pixel32(p, left + 19, 31), ink);
    if (left > 0) {
      EXPECT_EQ(pixel32(p, left - 1, 31), gs.format.key24);
    }
    if (left + 20 < 40) {
      EXPECT_EQ(pixel32(p, left + 20, 31), gs.format.key24);
    }
    std::free(p.pixels);
  }
}

TEST_F(FontTest, TheFontColourTurnsTransparentInEachDepth) {
  // 32 bits: compared with the pixel's low 24 bits.
  set_glyph(1, 'a', 2, 16, 0x64123456);
  fonts.fonts[1].colour = 0x123456;
  std::string text = "a";
  TextLayout layout;
  measure_text(fonts, 1, text.data(), -1, layout);
  Picture p;
  ASSERT_TRUE(draw_text(gs, fonts, 1, text.c_str(), layout, kAlignLeft, p));
  EXPECT_EQ(pixel32(p, 1, 3), gs.format.key24);
  std::free(p.pixels);

  // 16 bits: the colour is packed with red from its lowest byte.
  set_mode(320, 200, 16);
  const std::uint16_t red = pack16(gs.format, 0xFF, 0, 0), blue = pack16(gs.format, 0, 0, 0xFF);
  set_glyph(1, 'a', 1, 16, red);
  set_glyph(1, 'b', 1, 16, blue);
  fonts.fonts[1].colour = 0x0000FF;
  text = "ab";
  measure_text(fonts, 1, text.data(), -1, layout);
  ASSERT_TRUE(draw_text(gs, fonts, 1, text.c_str(), layout, kAlignLeft, p));
  EXPECT_EQ(pixel16(p, 0, 8), gs.format.key16);
  EXPECT_EQ(pixel16(p, 1, 8), blue);
  std::free(p.pixels);
}

TEST_F(FontTest, EightBitModesDrawGlyphsThroughThePalette) {
  set_mode(320, 200, 8);
  gs.palette[3 * 7] = 1, gs.palette[3 * 7 + 1] = 2, gs.palette[3 * 7 + 2] = 3;
  Picture& g = fonts.fonts[1].glyphs['a'];
  g = Picture{};
  g.width = 2, g.height = 16, g.depth = 8;
  g.pixels = static_cast<std::uint8_t*>(std::malloc(32));
  for (int i = 0; i < 32; ++i) g.pixels[i] = i % 2 ? 7 : 5;
  fonts.fonts[1].height = 16;
  fonts.fonts[1].colour = 0x030201;  // palette entry 7 as red | green << 8 | blue << 16
  std::string text = "a";
  TextLayout layout;
  measure_text(fonts, 1, text.data(), -1, layout);
  Picture p;
  ASSERT_TRUE(draw_text(gs, fonts, 1, text.c_str(), layout, kAlignLeft, p));
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(p.pixels[0], 5);
  EXPECT_EQ(p.pixels[1], gs.format.key8);
  std::free(p.pixels);

  // The same glyph on a 32-bit screen is converted through the palette.
  set_mode(320, 200, 32);
  gs.palette[3 * 5] = 10, gs.palette[3 * 5 + 1] = 20, gs.palette[3 * 5 + 2] = 30;
  fonts.fonts[1].colour = 0x010203;  // entry 7 as a 32-bit pixel compares it
  gs.palette[3 * 7] = 1, gs.palette[3 * 7 + 1] = 2, gs.palette[3 * 7 + 2] = 3;
  ASSERT_TRUE(draw_text(gs, fonts, 1, text.c_str(), layout, kAlignLeft, p));
  EXPECT_EQ(pixel32(p, 0, 0) & 0xFFFFFF, 0x0A141Eu);
  EXPECT_EQ(pixel32(p, 1, 0), gs.format.key24);
  std::free(p.pixels);
}

}  // namespace
}  // namespace vexa::graphics::test
