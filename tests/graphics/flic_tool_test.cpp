// vexa-flic's side: frame images read from PNG (every colour type), BMP and PPM made by
// ImageMagick at test time, the palette choice, and the command line end to end.
#include <cstdlib>

#include "fixture.h"
#include "flic_writer.h"
#include "image_io.h"

namespace vexa::graphics::test {
namespace {

// The shell parses the whole string, so quotes and options inside it work, and both output streams
// are discarded. Only exit status zero counts as success; a program that cannot be started also
// gives false, which have_convert relies on.
bool run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }
bool have_convert() { return run("convert -version"); }

// The expected pixels come from PPM files read by the same read_image, so this checks that the
// formats agree with each other rather than with fixed values.
TEST_F(GraphicsTest, FrameImagesReadAlikeInEveryFormat) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert is not available";
  // The gradient changes from row to row and the lime point makes one column differ, so flipped or
  // shifted pixels show up. Thirteen 3-byte pixels make a 39-byte row, which a BMP pads to 40.
  ASSERT_TRUE(run("convert -size 13x7 gradient:red-blue -fill lime -draw 'point 3,3' -depth 8 src.ppm"));
  ASSERT_TRUE(run("convert -size 13x7 gradient:white-black -depth 8 grey.ppm"));
  flic::RgbImage want, grey;
  std::string error;
  ASSERT_TRUE(flic::read_image("src.ppm", want, error)) << error;
  ASSERT_TRUE(flic::read_image("grey.ppm", grey, error)) << error;
  struct Case {
    const char* from;
    const char* out;
    bool exact;
  } cases[] = {
      {"src.ppm", "PNG24:a.png", true},  {"src.ppm", "PNG32:b.png", true},  {"src.ppm", "PNG48:c.png", true},
      {"src.ppm", "BMP3:d.bmp", true},   {"src.ppm", "e.bmp", true},        {"src.ppm", "-depth 16 f.ppm", true},
      {"src.ppm", "PNG8:g.png", false},  {"grey.ppm", "-type Grayscale h.png", true},
      {"src.ppm", "-interlace PNG i.png", true},
  };
  for (const Case& c : cases) {
    // Takes the file name after the last space or colon: "-depth 16 f.ppm" gives f.ppm. For plain
    // "e.bmp" nothing is found, and npos + 1 wraps to 0, keeping the whole string.
    std::string out = c.out, file = out.substr(out.find_last_of(" :") + 1);
    ASSERT_TRUE(run(std::string("convert ") + c.from + " " + c.out)) << c.out;
    flic::RgbImage got;
    bool ok = flic::read_image(file, got, error);
    if (file == "i.png") {
      EXPECT_FALSE(ok);  // interlaced PNG is refused with a message
      EXPECT_NE(error.find("interlaced"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(ok) << c.out << ": " << error;
    const flic::RgbImage& w = std::string(c.from) == "grey.ppm" ? grey : want;
    ASSERT_EQ(got.width, 13);
    ASSERT_EQ(got.height, 7);
    if (c.exact) {
      EXPECT_EQ(got.rgb, w.rgb) << c.out;
    } else {
      // PNG8 reduces the picture to a palette, so its channels may only come near the source.
      for (std::size_t i = 0; i < got.rgb.size(); ++i) ASSERT_NEAR(got.rgb[i], w.rgb[i], 40) << c.out;
    }
  }
  ASSERT_TRUE(run("convert -size 4x4 xc:none -fill red -draw 'point 1,1' PNG32:alpha.png"));
  flic::RgbImage alpha;
  ASSERT_TRUE(flic::read_image("alpha.png", alpha, error)) << error;
  ASSERT_EQ(alpha.alpha.size(), 16u);
  // Point 1,1 in a picture 4 wide is entry 1 * 4 + 1 = 5.
  EXPECT_EQ(alpha.alpha[5], 255);
  EXPECT_EQ(alpha.alpha[0], 0);
}

TEST(FlicTool, DamagedImagesAreRefusedWithAMessage) {
  Bytes lowest_height(60, 0);  // a BMP header whose height is the lowest 32-bit number
  // Height is little-endian at bytes 22 to 25, so 0x80 in the last gives -2147483648, whose
  // negation does not fit in 32 bits. Width is 1 and the depth 24.
  lowest_height[0] = 'B', lowest_height[1] = 'M', lowest_height[18] = 1, lowest_height[25] = 0x80, lowest_height[28] = 24;
  // After the BMP header come a PNG that ends inside its first chunk, a five-byte BMP, a 999999 x
  // 1 PPM with three bytes of pixels, and a GIF signature.
  const Bytes cases[] = {
      lowest_height,
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 200, 'I', 'H', 'D', 'R'},
      {'B', 'M', 1, 2, 3},
      {'P', '6', ' ', '9', '9', '9', '9', '9', '9', ' ', '1', ' ', '2', '5', '5', '\n', 1, 2, 3},
      {'G', 'I', 'F', '8'},
  };
  for (const Bytes& c : cases) {
    flic::RgbImage im;
    // Declared inside the loop so a message from an earlier case cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(flic::read_image_bytes(c, im, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(FlicTool, PaletteIsExactForFewColoursAndKeepsTheKey) {
  flic::RgbImage a;
  a.width = 4, a.height = 1;
  // Four pixels: the key, one colour, another, then the first colour again, so pixels 1 and 3 must
  // share an index.
  a.rgb = {255, 0, 255, 10, 20, 30, 40, 50, 60, 10, 20, 30};
  std::uint8_t pal[768];
  std::vector<Bytes> indexed;
  flic::KeyColour key{true, 255, 0, 255};
  flic::quantize({a}, key, pal, indexed);
  ASSERT_EQ(indexed.size(), 1u);
  EXPECT_EQ(indexed[0][0], 255);  // the key colour sits at index a
  EXPECT_EQ(pal[3 * 255], 255);
  EXPECT_EQ(pal[3 * 255 + 2], 255);
  EXPECT_EQ(indexed[0][1], indexed[0][3]);
  for (int i = 1; i < 4; ++i) {
    int k = indexed[0][i];
    EXPECT_NE(k, 255);
    EXPECT_EQ(pal[3 * k], a.rgb[3 * i]);
    EXPECT_EQ(pal[3 * k + 2], a.rgb[3 * i + 2]);
  }
  // Many colours: a median cut keeps every pixel close and never uses the key index.
  flic::RgbImage many;
  // 64 reds times 64 greens give 4096 distinct colours, far more than the 255 indices left beside
  // the key.
  many.width = 64, many.height = 64;
  for (int i = 0; i < 64 * 64; ++i)
    many.rgb.insert(many.rgb.end(), {static_cast<std::uint8_t>(i % 64 * 4), static_cast<std::uint8_t>(i / 64 * 4),
                                     static_cast<std::uint8_t>(128)});
  // pal and indexed still hold the first result; reading indexed[0] below needs the call to
  // replace it, not append.
  flic::quantize({many}, key, pal, indexed);
  int worst = 0;
  for (int i = 0; i < 64 * 64; ++i) {
    int k = indexed[0][i];
    ASSERT_NE(k, 255);
    for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(pal[3 * k + ch] - many.rgb[3 * i + ch]));
  }
  // Neighbouring shades are 4 apart, so 24 allows an error of six steps per channel.
  EXPECT_LE(worst, 24);
}

TEST_F(GraphicsTest, CommandLineEncodesAndDecodesFrames) {
  if (!have_convert()) GTEST_SKIP() << "ImageMagick convert is not available";
  const std::string tool = std::string(VEXA_BUILD_DIR) + "/vexa-flic";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "vexa-flic is not built";
  ASSERT_TRUE(run("convert -size 20x10 xc:black -fill red -draw 'rectangle 2,2 8,8' f0.png"));
  // The same red box moved three pixels right; two colours fit the palette exactly, so decoding
  // can be lossless.
  ASSERT_TRUE(run("convert -size 20x10 xc:black -fill red -draw 'rectangle 5,2 11,8' f1.png"));
  ASSERT_TRUE(run(tool + " encode --delay 120 -o walk.flc f0.png f1.png"));
  EXPECT_EQ(flic_frame_count(gs, "walk.flc"), 2);
  // "out" is a prefix: the frames become out0000.png and out0001.png.
  ASSERT_TRUE(run(tool + " decode walk.flc out"));
  for (const char* pair : {"f0.png out0000.png", "f1.png out0001.png"})
    EXPECT_TRUE(run(std::string("test \"$(compare -metric AE ") + pair + " null: 2>&1)\" = 0")) << pair;
  EXPECT_TRUE(run(tool + " info walk.flc"));
  // Bad input leaves an existing output alone and fails.
  Bytes before = read_file("walk.flc");
  write_file("bad.png", {1, 2, 3});
  EXPECT_FALSE(run(tool + " encode -o walk.flc bad.png"));
  // The first frame is good here, so the failure comes only at the second input.
  EXPECT_FALSE(run(tool + " encode -o walk.flc f0.png missing.png"));
  EXPECT_EQ(read_file("walk.flc"), before);
  EXPECT_FALSE(run(tool + " decode bad.png out"));
  EXPECT_FALSE(run(tool + " bogus"));
}

}  // namespace
}  // namespace vexa::graphics::test
