// Picture loading: BMP, PCX and JPEG fixtures in each depth, the reader order and resource
// list, finishing into screen depth, palettes, sizes and screen grabs.
#include <cstdlib>

#include "fixture.h"

namespace vexa::graphics::test {
namespace {

// Blue carries the column, green the row, and red is a constant 200, in the byte order of a BMP
// file.
Bytes bgr(int x, int y) { return {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 200}; }

TEST_F(GraphicsTest, EightBitBmpWithRowPaddingLoadsWithoutSkew) {
  set_mode(64, 48, 8);
  // BMP rows are padded to a multiple of four bytes, so a row of 3 pixels takes 4 in the file. The
  // values run from 1 to 12 in reading order; a padding byte taken for a pixel would show at index
  // 3, where 4 is expected.
  write_file("p.bmp", make_bmp(3, 4, 8, [](int x, int y) { return Bytes{static_cast<std::uint8_t>(1 + x + 3 * y)}; }));
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "p.bmp"), 0);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.depth, 8);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p.pixels[i], 1 + i);
}

TEST_F(GraphicsTest, TwentyFourBitBmpBecomesScreenDepth) {
  write_file("p.bmp", make_bmp(5, 2, 24, bgr));
  for (int depth : {16, 32})
    for (bool green6 : {true, false}) {
      set_mode(64, 48, depth, green6);
      Picture p;
      ASSERT_EQ(load_picture(gs, p, "p.bmp"), 0);
      EXPECT_EQ(p.depth, depth);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
          // The 32-bit word holds red in bits 16 to 23 and 100 (0x64) in the fourth byte, which
          // the file does not supply. Pixel (4, 1) becomes 0x64C80A28.
          if (depth == 16)
            EXPECT_EQ(pixel16(p, x, y), pack16(green6, 200, 10 * y, 10 * x));
          else
            EXPECT_EQ(pixel32(p, x, y), 0x64C80000u | (10 * y) << 8 | (10 * x));
        }
    }
}

TEST_F(GraphicsTest, ThirtyTwoBitBmpKeepsTheFourthByte) {
  set_mode(64, 48, 32);
  write_file("p.bmp", make_bmp(2, 2, 32, [](int x, int y) {
               return Bytes{1, 2, 3, static_cast<std::uint8_t>(40 + x + 2 * y)};
             }));
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "p.bmp"), 0);
  // The file's bytes 1, 2, 3 fill the word from its low end. The top byte is 40 + 1 + 2 * 1 = 43,
  // or 0x2B, instead of the 0x64 that 24-bit files get.
  EXPECT_EQ(pixel32(p, 1, 1), 0x2B030201u);
}

TEST_F(GraphicsTest, EightBitBmpIsConvertedByFinishing) {
  set_mode(64, 48, 16);
  test_palette(gs.palette);
  write_file("p.bmp", make_bmp(2, 1, 8, [](int x, int) { return Bytes{static_cast<std::uint8_t>(1 + x)}; }));
  Picture p;
  // Loading leaves the indices alone even on a 16-bit screen. finish_picture then turns them into
  // colours of gs.palette and moves the picture out of the shared load area into a buffer that
  // free_picture releases.
  ASSERT_EQ(load_picture(gs, p, "p.bmp"), 0);
  EXPECT_EQ(p.depth, 8);
  ASSERT_EQ(finish_picture(gs, p, "p.bmp", nullptr), 1);
  EXPECT_EQ(p.depth, 16);
  EXPECT_NE(p.pixels, load_area(gs));
  EXPECT_EQ(pixel16(p, 0, 0), 0xF800);  // index 1: red
  EXPECT_EQ(pixel16(p, 1, 0), 0x001F);  // index 2: blue
  free_picture(gs, p);
}

TEST_F(GraphicsTest, BmpLargerThanTheScreenGetsItsOwnBuffer) {
  // The load area holds one screen, here 4 * 4 * 4 = 64 bytes, while 6 x 5 pixels at 4 bytes need
  // 120.
  set_mode(4, 4, 32);
  test_palette(gs.palette);
  write_file("big.bmp", make_bmp(6, 5, 24, bgr));
  write_file("big8.bmp", make_bmp(6, 5, 8, [](int, int) { return Bytes{1}; }));
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "big.bmp"), 0);
  EXPECT_NE(p.pixels, load_area(gs));
  // These pixels have their own buffer and the screen's depth already, so finishing has nothing to
  // convert and must keep the same pointer.
  std::uint8_t* own = p.pixels;
  ASSERT_EQ(finish_picture(gs, p, "big.bmp", nullptr), 1);
  EXPECT_EQ(p.pixels, own);
  EXPECT_EQ(pixel32(p, 5, 4), 0x64C82832u);
  free_picture(gs, p);
  // An 8-bit one is converted while read, since it never passes through the LoadArea.
  ASSERT_EQ(load_picture(gs, p, "big8.bmp"), 0);
  EXPECT_EQ(p.depth, 32);
  EXPECT_EQ(pixel32(p, 3, 3), 0x64FF0000u);
  free_picture(gs, p);
}

TEST_F(GraphicsTest, BmpRefusals) {
  struct Case {
    const char* what;
    int depth;
    Bytes file;
    const char* message;  // logged, or nullptr
  };
  Bytes cut = make_bmp(8, 8, 24, bgr);
  cut.resize(100);
  // Big enough for its own buffer, but the file ends before the colour table would.
  Bytes tableless = make_bmp(3000, 3000, 8, [](int, int) { return Bytes{1}; });
  // 80 bytes reach past the 54 bytes of BMP headers but not through a table of 256 entries of 4
  // bytes. The 9,000,000 pixels far exceed the load area of 64 * 48 * 4 = 12,288 bytes.
  tableless.resize(80);
  const Case cases[] = {
      {"compressed", 32, make_bmp(2, 2, 8, [](int, int) { return Bytes{1}; }, 1), "BMP not loaded compr:1, depth:8\n"},
      {"24-bit in 8-bit mode", 8, make_bmp(2, 2, 24, bgr), "BMP not loaded compr:0, depth:24\n"},
      {"16-bit in 32-bit mode", 32, make_bmp(2, 2, 16, [](int, int) { return Bytes{1, 2}; }),
       "BMP not loaded due unsupported depth conversion:16->32\n"},
      {"rows missing", 32, cut, "BMP not loaded: 8x8 does not fit the file\n"},
      {"no colour table", 32, tableless, "BMP not loaded: 3000x3000 does not fit the file\n"},
  };
  for (const Case& c : cases) {
    set_mode(64, 48, c.depth);
    write_file("bad.bmp", c.file);
    // Calling bmp_read directly, not load_picture, keeps the other readers out of the result; the
    // caller opens and closes the file.
    std::FILE* f = std::fopen("bad.bmp", "rb");
    Picture p;
    EXPECT_EQ(bmp_read(gs, p, f, false), 1) << c.what;
    std::fclose(f);
    if (c.message) {
      EXPECT_NE(log_text().find(c.message), std::string::npos) << c.what;
    }
  }
}

// A 24-bit three-plane PCX of the given scan lines (each 3 x bpl bytes: red, green, blue planes).
Bytes make_pcx(int w, int h, int bpl, bool rle, const Bytes& data) {
  // The data follows a zeroed 128-byte header. The minimum coordinates stay 0, so the maxima at
  // bytes 8 and 10 are the size less one. Just the low byte of each 16-bit field is written, which
  // limits w and h to 256 and bpl to 255.
  Bytes b(128 + data.size(), 0);
  std::copy(data.begin(), data.end(), b.begin() + 128);
  b[0] = 10, b[1] = 5, b[2] = rle ? 1 : 0, b[3] = 8;
  b[8] = static_cast<std::uint8_t>(w - 1), b[10] = static_cast<std::uint8_t>(h - 1);
  b[65] = 3, b[66] = static_cast<std::uint8_t>(bpl);
  return b;
}

TEST_F(GraphicsTest, PcxRunsCrossScanLines) {
  // 2 x 2, bytes per line 2: each scan line is R R G G B B. A run of 8 bytes of 50 fills line
  // 0 and the first two bytes of line 1.
  Bytes data = {192 | 8, 50, 100, 100, 192 | 2, 7};
  write_file("p.pcx", make_pcx(2, 2, 2, true, data));
  // The same 12 bytes written out without runs must give the same picture. In the packed file 100
  // is below 192 and stands for itself, while 192 | 2 repeats the 7.
  write_file("raw.pcx", make_pcx(2, 2, 2, false, {50, 50, 50, 50, 50, 50, 50, 50, 100, 100, 7, 7}));
  for (const char* name : {"p.pcx", "raw.pcx"}) {
    set_mode(64, 48, 32);
    Picture p;
    ASSERT_EQ(load_picture(gs, p, name), 0) << name;
    EXPECT_EQ(pixel32(p, 0, 0), 0x00323232u);  // fourth byte 0 from PCX
    EXPECT_EQ(pixel32(p, 1, 1), 0x00326407u);  // red 50, green 100, blue 7
    set_mode(64, 48, 16, false);
    ASSERT_EQ(load_picture(gs, p, name), 0);
    EXPECT_EQ(pixel16(p, 1, 1), pack16(false, 50, 100, 7));
  }
}

TEST_F(GraphicsTest, PcxInEightBitModeUsesTheNearestPaletteIndex) {
  set_mode(64, 48, 8);
  test_palette(gs.palette);
  // The bytes go by plane: red 255, 0, then green 0, 0, then blue 0, 250. The second pixel is (0,
  // 0, 250), five short of the pure blue at index 2.
  write_file("p.pcx", make_pcx(2, 1, 2, false, {255, 0, 0, 0, 0, 250}));
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "p.pcx"), 0);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(p.pixels[0], 1);  // red
  EXPECT_EQ(p.pixels[1], 2);  // nearly blue
}

TEST_F(GraphicsTest, PcxRefusals) {
  set_mode(4, 4, 32);
  const Bytes cases[] = {
      make_pcx(5, 4, 5, false, Bytes(5 * 3 * 4, 1)),  // larger than the screen
      make_pcx(4, 2, 3, false, Bytes(3 * 3 * 2, 1)),  // bytes per line below the width
      make_pcx(2, 2, 2, false, Bytes(7, 1)),          // cut short
  };
  for (const Bytes& c : cases) {
    write_file("bad.pcx", c);
    std::FILE* f = std::fopen("bad.pcx", "rb");
    Picture p;
    EXPECT_EQ(pcx_read(gs, p, f), 1);
    std::fclose(f);
  }
  EXPECT_NE(log_text().find("PCX not loaded: 5x4 is larger than the screen\n"), std::string::npos);
}

bool make_jpeg(const char* name, const char* source, const char* size = "16x8") {
  // The quotes keep the shell from reading the parentheses in a colour such as rgb(200,40,80). A
  // missing convert gives a non-zero status, so the callers get false and skip.
  std::string cmd = std::string("convert -size ") + size + " '" + source + "' -quality 100 " + name + " 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

TEST_F(GraphicsTest, JpegDecodesIntoEveryDepth) {
  if (!make_jpeg("p.jpg", "xc:rgb(200,40,80)")) GTEST_SKIP() << "ImageMagick convert is not available";
  // JPEG is lossy, and 16-bit packing rounds down on top of that: a decoded 199 becomes 192, still
  // within 8 of 200.
  auto near = [](int got, int want) { return std::abs(got - want) <= 8; };
  set_mode(64, 48, 32);
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "p.jpg"), 0);
  EXPECT_EQ(p.width, 16);
  EXPECT_EQ(p.height, 8);
  std::uint32_t v = pixel32(p, 7, 3);
  EXPECT_TRUE(near((v >> 16) & 0xFF, 200) && near((v >> 8) & 0xFF, 40) && near(v & 0xFF, 80)) << std::hex << v;
  EXPECT_EQ(v >> 24, 255u);  // the library's fourth byte is kept
  for (bool green6 : {true, false}) {
    set_mode(64, 48, 16, green6);
    ASSERT_EQ(load_picture(gs, p, "p.jpg"), 0);
    // expand16 has red in the low byte and blue in the third, the reverse of pixel32, so the
    // shifts differ from those above.
    std::uint32_t e = gs.format.expand16[pixel16(p, 7, 3)];
    EXPECT_TRUE(near(e & 0xFF, 200) && near((e >> 8) & 0xFF, 40) && near((e >> 16) & 0xFF, 80)) << green6;
  }
  set_mode(64, 48, 8);
  test_palette(gs.palette);
  // Entry 9 gets the picture's own colour, which settles the nearest match. It is set after
  // test_palette so that it stays in place.
  gs.palette[3 * 9] = 200, gs.palette[3 * 9 + 1] = 40, gs.palette[3 * 9 + 2] = 80;
  ASSERT_EQ(load_picture(gs, p, "p.jpg"), 0);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(p.pixels[3 * 16 + 7], 9);
  set_mode(8, 8, 32);
  EXPECT_NE(load_picture(gs, p, "p.jpg"), 0);  // larger than the LoadArea
}

TEST_F(GraphicsTest, UnknownFormatIsReportedOnceByTheJpegReader) {
  // 0x42 is the letter B, but a BMP starts with BM and a PCX with byte 10, so neither matches and
  // the file falls through to the JPEG reader.
  write_file("junk.bin", Bytes(300, 0x42));
  Picture p;
  EXPECT_NE(load_picture(gs, p, "junk.bin"), 0);
  std::string log = log_text();
  EXPECT_EQ(count_of(log, "JPEG ERROR: "), 1);
  EXPECT_NE(log.find("Loading picture junk.bin :1\n"), std::string::npos);
  EXPECT_EQ(load_picture(gs, p, "missing.bmp"), 1);
  EXPECT_EQ(log_text().find("Loading picture missing.bmp"), std::string::npos) << log_text();  // no reader message
}

TEST_F(GraphicsTest, CutShortJpegStillLoads) {
  if (!make_jpeg("p.jpg", "gradient:red-blue", "64x48")) GTEST_SKIP() << "ImageMagick convert is not available";
  Bytes b = read_file("p.jpg");
  std::size_t sos = 0;
  // The last FF DA pair marks the scan. Inside JPEG scan data an FF byte is followed by 00 or a
  // restart marker, so image data cannot pass for one.
  for (std::size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xDA) sos = i;
  ASSERT_GT(sos, 0u);
  b.resize(sos + (b.size() - sos) / 2);  // half of the scan data is lost
  write_file("cut.jpg", b);
  Picture p;
  EXPECT_EQ(load_picture(gs, p, "cut.jpg"), 0) << log_text();
}

TEST_F(GraphicsTest, FinishPictureMessages) {
  set_mode(64, 48, 32);
  Picture p;
  p.pixels = load_area(gs), p.width = 0, p.height = 5, p.depth = 32;
  // finish_picture returns 1 for success and 0 for failure, whereas load_picture returns 0 for
  // success.
  EXPECT_EQ(finish_picture(gs, p, "zero", nullptr), 0);
  p.width = 2, p.depth = 16;
  EXPECT_EQ(finish_picture(gs, p, "deep", nullptr), 0);
  std::string log = log_text();
  EXPECT_NE(log.find("Loading picture zero with zero size\n"), std::string::npos);
  EXPECT_NE(log.find("Cannot convert to color depth loading picture deep\n"), std::string::npos);
  // Room for 2 x 5 pixels of 4 bytes, the size p has by now. The picture ends up in this caller's
  // buffer, so free_picture is not called on it.
  std::uint8_t buffer[2 * 5 * 4];
  p.depth = 32;
  load_area(gs)[0] = 9;
  ASSERT_EQ(finish_picture(gs, p, "given", buffer), 1);
  EXPECT_EQ(p.pixels, buffer);
  EXPECT_EQ(buffer[0], 9);
}

TEST_F(GraphicsTest, ResourcesComeFirstAndAreNumberedBySlot) {
  set_mode(64, 48, 32);
  resources_init(gs);
  write_file("a.bmp", make_bmp(2, 2, 24, bgr));
  int n = resource_load(gs, "a.bmp");
  ASSERT_GE(n, 0);
  ASSERT_NE(resource_get(gs, n), nullptr);
  EXPECT_EQ(resource_find(gs, "A.BMP"), resource_get(gs, n));
  std::remove("a.bmp");  // the resource is used without opening the file
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "a.bmp"), 0);
  EXPECT_EQ(p.pixels, load_area(gs));
  EXPECT_EQ(pixel32(p, 1, 1), 0x64C80A0Au);
  EXPECT_NE(log_text().find("Loading picture a.bmp from resources.\n"), std::string::npos);
  EXPECT_EQ(resource_get(gs, 100), nullptr);
  EXPECT_EQ(resource_get(gs, -1), nullptr);
  EXPECT_EQ(resource_load(gs, "missing.bmp"), -1);
  EXPECT_EQ(resource_free(gs, n), 1);
  EXPECT_EQ(resource_free(gs, n), 0);
  EXPECT_EQ(resource_get(gs, n), nullptr);
}

TEST_F(GraphicsTest, ResourceListHoldsNinetyNinePictures) {
  set_mode(64, 48, 32);
  resources_init(gs);
  write_file("a.bmp", make_bmp(1, 1, 24, bgr));
  // Loading the same name again takes a new slot, as duplicates are not merged. The list is full
  // one short of kResourceCapacity, and the next load returns -1.
  for (int i = 0; i < kResourceCapacity - 1; ++i) ASSERT_GE(resource_load(gs, "a.bmp"), 0) << i;
  EXPECT_EQ(resource_load(gs, "a.bmp"), -1);
}

TEST_F(GraphicsTest, ResourceLargerThanTheLoadAreaIsHandedOutAsACopy) {
  set_mode(4, 4, 32);
  resources_init(gs);
  write_file("big.bmp", make_bmp(6, 5, 24, bgr));
  int n = resource_load(gs, "big.bmp");
  ASSERT_GE(n, 0);
  Picture p;
  ASSERT_EQ(load_picture(gs, p, "big.bmp"), 0);
  EXPECT_NE(p.pixels, load_area(gs));
  // The pixels belong to p alone, so that freeing or changing them leaves the slot untouched.
  EXPECT_NE(p.pixels, resource_get(gs, n)->pixels);
  EXPECT_EQ(finish_picture(gs, p, "big.bmp", nullptr), 1);
  EXPECT_EQ(pixel32(p, 5, 4), 0x64C82832u);
  free_picture(gs, p);  // the resource keeps its own pixels
  EXPECT_EQ(pixel32(*resource_get(gs, n), 5, 4), 0x64C82832u);
}

TEST_F(GraphicsTest, SizeAndPaletteQueries) {
  write_file("a.bmp", make_bmp(7, 3, 8, [](int, int) { return Bytes{1}; }));
  int w = 0, h = 0;
  ASSERT_EQ(picture_size(gs, "a.bmp", w, h), 0);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(picture_size(gs, "missing", w, h), 1);
  std::uint8_t pal[768];
  ASSERT_EQ(read_pal(gs, pal, "a.bmp"), 0);  // not a FLIC: the BMP colour table
  EXPECT_EQ(pal[3 * 5], 250);
  EXPECT_EQ(pal[3 * 5 + 2], 5);
  EXPECT_NE(log_text().find("read_pal: 0\n"), std::string::npos);
  EXPECT_EQ(read_pal(gs, pal, "missing"), 1);
  EXPECT_NE(log_text().find("read_pal: 1\n"), std::string::npos);
}

TEST_F(GraphicsTest, ScreenGrabs) {
  set_mode(2, 2, 32);
  // Two rows of 8 bytes. The fourth bytes 40, 4, 8 and the last 9 must not reach the file, which
  // has 24 bits per pixel.
  std::uint8_t screen32[16] = {10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9};
  ASSERT_TRUE(grab_screen(gs, "g.bmp", screen32, 8));
  Bytes b = read_file("g.bmp");
  ASSERT_EQ(b.size(), 54u + 12);
  EXPECT_EQ(b[2], 66);  // file size
  EXPECT_EQ(b[28], 24);
  // Bottom-up: the first pixel of the file is the screen's bottom-left.
  EXPECT_EQ(Bytes(b.begin() + 54, b.end()), (Bytes{5, 6, 7, 9, 9, 9, 10, 20, 30, 1, 2, 3}));
  for (bool green6 : {true, false}) {
    set_mode(2, 2, 16, green6);
    // Green 252 fits six bits exactly but drops to 248 in five, as its bit of value 4 is lost. Red
    // 248 and blue 8 survive in both layouts.
    std::uint16_t screen16[4] = {pack16(green6, 248, 252, 8), 0, 0, 0};
    ASSERT_TRUE(grab_screen(gs, "g.bmp", reinterpret_cast<std::uint8_t*>(screen16), 4));
    b = read_file("g.bmp");
    EXPECT_EQ(Bytes(b.begin() + 60, b.begin() + 63), (Bytes{8, static_cast<std::uint8_t>(green6 ? 252 : 248), 248}));
  }
  set_mode(2, 2, 8);
  test_palette(gs.palette);
  // In PCX a byte of 192 or more reads as a run count, so the pixel 200 has to be written as a run
  // of one, 193 then 200. The smaller values go out as they are.
  std::uint8_t screen8[4] = {1, 200, 3, 4};
  ASSERT_TRUE(grab_screen_pcx(gs, "g.pcx", screen8, 2));
  b = read_file("g.pcx");
  ASSERT_EQ(b.size(), 128u + 5 + 1 + 768);
  EXPECT_EQ(Bytes(b.begin() + 128, b.begin() + 133), (Bytes{1, 193, 200, 3, 4}));
  // A byte of 12 announces the 256-colour palette that ends a PCX file.
  EXPECT_EQ(b[133], 12);
  EXPECT_FALSE(grab_screen(gs, "g.bmp", screen8, 2));  // BMP grabs serve 16 and 32 bits
}

}  // namespace
}  // namespace vexa::graphics::test
