// vexa-font's pictures as the engine reads them: a DejaVu font rendered into cells builds a font
// whose glyphs keep their advances, whose fill turns transparent and whose order follows the
// character map; and the command line prints the parameters it was made with.
#include <filesystem>

#include "fixture.h"
#include "font_sheet.h"
#include "graphics/font.h"
#include "../support/run_program.h"

namespace vexa::graphics::test {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(GraphicsTest, RenderedFontPicturesBuildReadableFonts) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu fonts are not installed";
  font_tool::SheetOptions o;
  o.pixel_size = 14;
  o.outline = true;
  font_tool::Sheet sheet;
  std::string error;
  ASSERT_TRUE(font_tool::render_sheet(kDejaVu, o, sheet, error)) << error;
  ASSERT_TRUE(font_tool::write_bmp("font.bmp", sheet));

  options.transparency = {o.key.r, o.key.g, o.key.b};
  set_mode(sheet.width + 8, sheet.height + 8, 32);
  FontTable fonts;
  init_fonts(fonts, 1250);
  ASSERT_TRUE(build_font(gs, fonts, 7, "font.bmp", 0, 0, sheet.cell_w, sheet.cell_h, font_tool::fill_value_32(o.fill)));
  const Font& f = fonts.fonts[7];
  EXPECT_EQ(f.height, sheet.cell_h);
  EXPECT_GT(f.glyphs['W'].width, f.glyphs['l'].width);
  EXPECT_EQ(f.glyphs['A'].height, sheet.cell_h);  // the fill keeps every glyph full height
  EXPECT_GT(f.glyphs[' '].width, 0);
  EXPECT_EQ(f.glyphs[10].pixels, nullptr);        // control codes have no glyph
  EXPECT_NE(f.glyphs[map_char(fonts, 128)].pixels, nullptr);  // game 128 is the C with caron

  std::string text = " ";
  TextLayout layout;
  measure_text(fonts, 7, text.data(), -1, layout);
  Picture space;
  ASSERT_TRUE(draw_text(gs, fonts, 7, text.c_str(), layout, kAlignLeft, space));
  for (int y = 0; y < space.height; ++y)
    for (int x = 0; x < space.width; ++x) ASSERT_EQ(pixel32(space, x, y) & 0xFFFFFF, gs.format.key24) << x << "," << y;
  std::free(space.pixels);

  text = "A";
  measure_text(fonts, 7, text.data(), -1, layout);
  Picture letter;
  ASSERT_TRUE(draw_text(gs, fonts, 7, text.c_str(), layout, kAlignLeft, letter));
  int ink = 0;
  for (int y = 0; y < letter.height; ++y)
    for (int x = 0; x < letter.width; ++x) ink += (pixel32(letter, x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(ink, 10);
  std::free(letter.pixels);
  free_fonts(fonts);
}

TEST_F(GraphicsTest, FontToolPrintsItsParametersAndRefusesBadInput) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu fonts are not installed";
  const std::string tool = std::string(VEXA_BUILD_DIR) + "/vexa-font";
  const std::string cmd = tool + " " + kDejaVu + " 12 --cell 14 18 --origin 2 3 -o out.bmp > out.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string printed = test_support::file_text("out.txt");
  EXPECT_NE(printed.find("OP_CREATE_FONT x=2 y=3 w=14 h=18 colour=8388736\n"), std::string::npos) << printed;
  int w = 0, h = 0;
  ASSERT_EQ(picture_size(gs, "out.bmp", w, h), 0);
  EXPECT_EQ(w, 2 + 16 * 14);
  EXPECT_EQ(h, 3 + 16 * 18);
  EXPECT_EQ(test_support::run_program(tool, {"/nonexistent.ttf", "12", "-o", "x.bmp"}), 1);
  EXPECT_EQ(test_support::run_program(tool, {kDejaVu, "12", "-o", "x.bmp", "--fill", "255,0,255"}), 2);
  EXPECT_EQ(test_support::run_program(tool, {kDejaVu}), 2);
}

}  // namespace
}  // namespace vexa::graphics::test
