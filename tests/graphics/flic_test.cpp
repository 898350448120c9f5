// The FLIC reader: every chunk type on small frames, the palette rules, first and n-th frames,
// whole animations (union box, ring frame, conversion) and streams, and damaged files.
#include <cstdlib>

#include "fixture.h"
#include "flic_writer.h"

namespace vexa::graphics::test {
namespace {

Bytes decode(int w, int h, const Bytes& chunks, Bytes start = {}) {
  Bytes frame = start.empty() ? Bytes(static_cast<std::size_t>(w) * h, 0xEE) : start;
  EXPECT_TRUE(flic_decode_frame_body(frame.data(), w, h, chunks.data(), chunks.size()));
  return frame;
}

TEST(FlicChunks, EachChunkTypeDecodes) {
  struct Case {
    const char* what;
    int type;
    Bytes data;
    Bytes want;  // 4 x 2 frame after decoding over 0xEE
  };
  const Bytes ee(8, 0xEE);
  const Case cases[] = {
      {"copy", 16, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"black", 13, {}, Bytes(8, 0)},
      // line 0: 2 packets: repeat 9 three times, copy one byte 4; line 1: copy 4 bytes.
      {"byte run", 15, {2, 3, 9, 0xFF, 4, 1, 0xFC, 5, 6, 7, 8}, {9, 9, 9, 4, 5, 6, 7, 8}},
      // The same with the packet counts at 0, as current writers leave them.
      {"byte run without counts", 15, {0, 3, 9, 0xFF, 4, 0, 0xFC, 5, 6, 7, 8}, {9, 9, 9, 4, 5, 6, 7, 8}},
      // skip 1 line, 1 line: 1 packet: skip 1 column, copy 2 bytes.
      {"line delta", 12, {1, 0, 1, 0, 1, 1, 2, 7, 7}, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 7, 7, 0xEE}},
      // skip 0, 1 line: 1 packet: skip 0, repeat 3 twice.
      {"line delta repeat", 12, {0, 0, 1, 0, 1, 0, 0xFE, 3}, {3, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
      // 1 line, after a skip word of -1 (skip one line): 1 packet: skip 2, copy one word.
      {"word delta skip", 7, {1, 0, 0xFF, 0xFF, 1, 0, 2, 1, 5, 6}, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 5, 6}},
      // 1 line with a last-pixel word (byte 4), then 1 packet: skip 0, repeat word (1, 2) twice.
      {"word delta last pixel", 7, {1, 0, 4, 0x80, 1, 0, 0, 0xFE, 1, 2}, {1, 2, 1, 4, 0xEE, 0xEE, 0xEE, 0xEE}},
      {"colour is not applied", 4, {1, 0, 0, 0, 1, 2, 3}, ee},
      {"unknown is skipped", 99, {1, 2, 3}, ee},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(4, 2, FlicBuilder::chunk(c.type, c.data)), c.want) << c.what;
}

TEST(FlicChunks, LastPixelWordWritesTheLastColumn) {
  // Width 3: one word packet covers columns 0-1, the carried byte goes to column 2.
  Bytes chunk = FlicBuilder::chunk(7, {1, 0, 9, 0x80, 1, 0, 0, 1, 5, 6});
  EXPECT_EQ(decode(3, 1, chunk), (Bytes{5, 6, 9}));
}

TEST(FlicChunks, DamagedChunksAreRefusedAndNeverWritePastTheFrame) {
  struct Case {
    const char* what;
    Bytes body;
  };
  const Case cases[] = {
      {"chunk longer than the frame", {50, 0, 0, 0, 16, 0, 1, 2}},
      {"chunk shorter than its header", {3, 0, 0, 0, 16, 0}},
      {"copy cut short", FlicBuilder::chunk(16, {1, 2, 3})},
      {"byte run cut short", FlicBuilder::chunk(15, {2, 3})},
      {"line delta cut short", FlicBuilder::chunk(12, {0, 0, 5, 0, 1, 0, 100})},
      {"word delta bad word", FlicBuilder::chunk(7, {1, 0, 0, 0x40})},
  };
  for (const Case& c : cases) {
    Bytes frame(8 + 16, 0xAB);  // 4 x 2 frame followed by a guard
    EXPECT_FALSE(flic_decode_frame_body(frame.data(), 4, 2, c.body.data(), c.body.size())) << c.what;
    for (int i = 8; i < 24; ++i) ASSERT_EQ(frame[i], 0xAB) << c.what;
  }
  // Runs past the line end or below the last line are clipped, not refused.
  Bytes frame(8 + 16, 0xAB);
  Bytes wide = FlicBuilder::chunk(15, {1, 100, 7, 1, 100, 7});
  EXPECT_TRUE(flic_decode_frame_body(frame.data(), 4, 2, wide.data(), wide.size()));
  Bytes below = FlicBuilder::chunk(12, {200, 0, 1, 0, 1, 0, 4, 1, 2, 3, 4});
  EXPECT_TRUE(flic_decode_frame_body(frame.data(), 4, 2, below.data(), below.size()));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frame[i], 7);
  for (int i = 8; i < 24; ++i) EXPECT_EQ(frame[i], 0xAB);
}

TEST(FlicChunks, ByteRunLinesAreDecodedUntilTheWidthIsFilled) {
  // 300 one-pixel runs on one line: the count byte holds 300 mod 256.
  Bytes data{300 & 0xFF};
  Bytes want;
  for (int x = 0; x < 300; ++x) {
    data.push_back(1);
    data.push_back(static_cast<std::uint8_t>(x));
    want.push_back(static_cast<std::uint8_t>(x));
  }
  EXPECT_EQ(decode(300, 1, FlicBuilder::chunk(15, data)), want);

  // A run past the width is cut there, logged once, and the next line starts at the next line's bytes.
  test_support::LogCapture log;
  EXPECT_EQ(decode(4, 2, FlicBuilder::chunk(15, {1, 6, 7, 1, 0xFC, 1, 2, 3, 4})), (Bytes{7, 7, 7, 7, 1, 2, 3, 4}));
  EXPECT_EQ(test_support::count_of(log.text(), "FLIC byte run overflows line 0; cut at width 4"), 1);
}

struct Mode {
  int depth;
  bool green6;
};

class FlicFileTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    test_palette(pal);
  }
  // A 4 x 3 animation: frame 0 is the copy below, frame 1 changes pixel (1, 1), the ring frame
  // changes it back.
  FlicBuilder three_frames() {
    FlicBuilder b{4, 3};
    b.add_frame({FlicBuilder::palette_chunk(pal), FlicBuilder::copy_chunk(first)});
    b.add_frame({FlicBuilder::chunk(12, {1, 0, 1, 0, 1, 1, 1, 2})});
    b.add_frame({FlicBuilder::chunk(12, {1, 0, 1, 0, 1, 1, 1, 0})});
    return b;
  }
  std::uint8_t pal[768];
  Bytes first = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
};

TEST_F(FlicFileTest, PaletteRules) {
  struct Case {
    const char* what;
    Bytes file;
    int result;
  };
  FlicBuilder good = three_frames();
  FlicBuilder two_packets{2, 2};
  two_packets.add_frame({FlicBuilder::palette_chunk(pal, 2)});
  FlicBuilder later{2, 2};  // the colour chunk sits in the second frame
  later.add_frame({FlicBuilder::chunk(13, {})});
  later.add_frame({FlicBuilder::chunk(11, [&] {
    Bytes d = {1, 0, 0, 0};
    d.insert(d.end(), pal, pal + 768);
    return d;
  }())});
  FlicBuilder none{2, 2};
  none.add_frame({FlicBuilder::chunk(13, {})});
  Bytes short_file = good.build();
  short_file.resize(200);
  const Case cases[] = {
      {"first frame", good.build(), 0},
      {"packet count 2", two_packets.build(), 1},
      {"found in a later frame", later.build(), 0},
      {"no colour chunk", none.build(), 1},
      {"cut short", short_file, 1},
      {"not a flic", Bytes(300, 7), 1},
  };
  for (const Case& c : cases) {
    write_file("p.flc", c.file);
    std::uint8_t out[768] = {};
    EXPECT_EQ(flic_read_palette(gs, out, "p.flc"), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(0, std::memcmp(out, pal, 768)) << c.what;
    }
  }
  std::uint8_t out[768];
  EXPECT_EQ(flic_read_palette(gs, out, "missing.flc"), 1);
}

TEST_F(FlicFileTest, FrameCountAndFirstFrame) {
  FlicBuilder b = three_frames();
  write_file("a.flc", b.build());
  EXPECT_EQ(flic_frame_count(gs, "a.flc"), 2);
  EXPECT_EQ(flic_frame_count(gs, "missing.flc"), -1);
  write_file("junk.flc", Bytes(200, 1));
  EXPECT_EQ(flic_frame_count(gs, "junk.flc"), -1);

  std::memset(gs.palette, 0, 768);
  std::FILE* f = std::fopen("a.flc", "rb");
  Picture p;
  ASSERT_EQ(flic_load_first_frame(gs, p, f, false), 0);
  std::fclose(f);
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.height, 3);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(p.pixels, load_area(gs));
  EXPECT_EQ(0, std::memcmp(p.pixels, first.data(), 12));
  EXPECT_EQ(0, std::memcmp(gs.palette, pal, 768));  // 32-bit mode: the palette is taken

  set_mode(64, 48, 8);
  std::memset(gs.palette, 0, 768);
  f = std::fopen("a.flc", "rb");
  ASSERT_EQ(flic_load_first_frame(gs, p, f, false), 0);
  std::fclose(f);
  EXPECT_EQ(gs.palette[3], 0);  // 8-bit mode leaves the current palette alone
}

TEST_F(FlicFileTest, StillPictureIsCroppedAndFinishedInEveryDepth) {
  options.transparency = {0, 0, 0};
  FlicBuilder b{4, 3};
  Bytes px = {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
  b.add_frame({FlicBuilder::palette_chunk(pal), FlicBuilder::copy_chunk(px)});
  write_file("still.flc", b.build());
  for (const Mode m : {Mode{8, false}, Mode{16, true}, Mode{16, false}, Mode{32, false}}) {
    set_mode(64, 48, m.depth, m.green6);
    Picture p;
    ASSERT_EQ(load_picture(gs, p, "still.flc"), 0);
    crop_picture(gs, p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 1);
    ASSERT_EQ(finish_picture(gs, p, "still.flc", nullptr), 1);
    EXPECT_EQ(p.depth, m.depth);
    if (m.depth == 8) {
      EXPECT_EQ(p.pixels[0], 1);
      EXPECT_EQ(p.pixels[1], 2);
    } else if (m.depth == 16) {
      EXPECT_EQ(pixel16(p, 0, 0), m.green6 ? 0xF800 : 0x7C00);
      EXPECT_EQ(pixel16(p, 1, 0), 0x001F);
    } else {
      EXPECT_EQ(pixel32(p, 0, 0), 0x64FF0000u);
      EXPECT_EQ(pixel32(p, 1, 0), 0x640000FFu);
    }
    free_picture(gs, p);
  }
}

TEST_F(FlicFileTest, FliAndFlcWithoutOffsetReadFromByte128) {
  for (bool flc : {false, true}) {
    FlicBuilder b = three_frames();
    b.flc = flc;
    b.first_frame_offset = 0;
    write_file("a.flc", b.build());
    Picture p;
    ASSERT_EQ(flic_load_frame(gs, p, "a.flc", 0), 0) << flc;
    EXPECT_EQ(0, std::memcmp(p.pixels, first.data(), 12));
  }
}

TEST_F(FlicFileTest, NthFrameNeedsAllFramesUpToIt) {
  write_file("a.flc", three_frames().build());
  Picture p;
  ASSERT_EQ(flic_load_frame(gs, p, "a.flc", 1), 0);
  EXPECT_EQ(p.pixels[5], 2);
  ASSERT_EQ(flic_load_frame(gs, p, "a.flc", 2), 0);  // the ring frame
  EXPECT_EQ(p.pixels[5], 0);
  EXPECT_EQ(flic_load_frame(gs, p, "a.flc", 3), 1);
}

TEST_F(FlicFileTest, PicturesLargerThanTheScreenAreRefused) {
  set_mode(8, 8, 8);
  FlicBuilder b{9, 8};
  b.add_frame({FlicBuilder::palette_chunk(pal), FlicBuilder::chunk(13, {})});
  write_file("big.flc", b.build());
  Picture p;
  std::FILE* f = std::fopen("big.flc", "rb");
  EXPECT_EQ(flic_load_first_frame(gs, p, f, true), 1);
  std::fclose(f);
  EXPECT_EQ(flic_load_frame(gs, p, "big.flc", 0), 1);
  AnimFrames a;
  EXPECT_EQ(flic_load_animation(gs, a, "big.flc"), 1);
  AnimStream s;
  EXPECT_EQ(flic_open_stream(gs, s, "big.flc"), 1);
  EXPECT_NE(log_text().find("FLIC not loaded: 9x8 is empty or larger than the screen\n"), std::string::npos);
}

TEST_F(FlicFileTest, AnimationLoopsThroughTheRingFrame) {
  options.transparency = {0, 0, 0};
  set_mode(64, 48, 32);
  write_file("a.flc", three_frames().build());
  AnimFrames a;
  ASSERT_EQ(flic_load_animation(gs, a, "a.flc"), 0);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.delay, 100 * 35 / 1000);
  EXPECT_EQ(a.current, 0);
  // Union of the boxes: frame 0 has (2, 1) opaque, frame 1 also (1, 1).
  EXPECT_EQ(a.box_x, 1);
  EXPECT_EQ(a.box_y, 1);
  EXPECT_EQ(a.box_width, 2);
  EXPECT_EQ(a.box_height, 1);
  ASSERT_NE(a.converted, nullptr);
  std::uint32_t px[2];
  std::memcpy(px, a.converted, 8);
  EXPECT_EQ(px[0], 0x64000000u);  // index 0 black, fourth byte 100
  EXPECT_EQ(px[1], 0x64FF0000u);  // index 1 red
  EXPECT_EQ(anim_next_frame(gs, a), 1);
  std::memcpy(px, a.converted, 8);
  EXPECT_EQ(px[0], 0x640000FFu);  // index 2 blue
  EXPECT_EQ(anim_next_frame(gs, a), 0);
  EXPECT_EQ(a.frame.pixels[5], 0);
  EXPECT_EQ(a.cursor, a.data);
  free_animation(gs, a);
}

TEST_F(FlicFileTest, OneFrameAndEmptyAnimations) {
  options.transparency = {0, 0, 0};
  set_mode(64, 48, 16);
  FlicBuilder one{4, 3};
  one.add_frame({FlicBuilder::palette_chunk(pal), FlicBuilder::copy_chunk(first)});
  one.header_frames = 1;
  write_file("one.flc", one.build());
  AnimFrames a;
  ASSERT_EQ(flic_load_animation(gs, a, "one.flc"), 0);
  EXPECT_EQ(a.box_x, 2);
  EXPECT_EQ(a.box_width, 1);
  Bytes before(a.frame.pixels, a.frame.pixels + 12);
  EXPECT_EQ(anim_next_frame(gs, a), -1);
  EXPECT_EQ(Bytes(a.frame.pixels, a.frame.pixels + 12), before);
  free_animation(gs, a);

  FlicBuilder clear{4, 3};
  clear.add_frame({FlicBuilder::palette_chunk(pal), FlicBuilder::chunk(13, {})});
  clear.add_frame({});
  clear.add_frame({});
  write_file("clear.flc", clear.build());
  ASSERT_EQ(flic_load_animation(gs, a, "clear.flc"), 0);
  EXPECT_EQ(a.box_width, 0);
  EXPECT_EQ(a.box_height, 0);
  EXPECT_EQ(a.converted, nullptr);
  free_animation(gs, a);
}

TEST_F(FlicFileTest, AnimationWithMissingFramesFailsWithoutLeaks) {
  FlicBuilder b = three_frames();
  b.header_frames = 5;  // claims more frames than the file holds
  write_file("a.flc", b.build());
  AnimFrames a;
  EXPECT_EQ(flic_load_animation(gs, a, "a.flc"), 1);
  EXPECT_EQ(a.frame.pixels, nullptr);
  EXPECT_EQ(a.data, nullptr);
}

TEST_F(FlicFileTest, StreamReadsEveryFrameThenCloses) {
  write_file("a.flc", three_frames().build());
  AnimStream s;
  ASSERT_EQ(flic_open_stream(gs, s, "a.flc"), 0);
  EXPECT_EQ(s.frame_count, 2);
  EXPECT_EQ(flic_stream_next(gs, s), 0);
  EXPECT_EQ(load_area(gs)[6], 1);
  load_area(gs)[5] = 77;  // someone else uses the LoadArea between two reads
  EXPECT_EQ(flic_stream_next(gs, s), 1);
  EXPECT_EQ(load_area(gs)[5], 2);
  EXPECT_EQ(load_area(gs)[4], 0);
  EXPECT_EQ(flic_stream_next(gs, s), 2);  // the ring frame
  EXPECT_EQ(flic_stream_next(gs, s), -1);
  EXPECT_EQ(s.file, nullptr);
  EXPECT_EQ(flic_stream_next(gs, s), -1);
  flic_close_stream(gs, s);
}

TEST_F(FlicFileTest, EncoderRoundTripsThroughTheReader) {
  // Frames with repeats, literals, wide unchanged gaps and a fully changed frame.
  const int w = 300, h = 7;
  std::vector<Bytes> frames(4, Bytes(w * h, 0));
  for (int i = 0; i < w * h; ++i) {
    frames[0][i] = static_cast<std::uint8_t>(i / 50);
    frames[1][i] = frames[0][i];
    frames[2][i] = static_cast<std::uint8_t>((i * 7919) % 251);
    frames[3][i] = static_cast<std::uint8_t>(i % 2 ? 3 : 4);
  }
  frames[1][5] = 200, frames[1][290] = 201, frames[1][w * 6 + 299] = 9;
  set_mode(640, 480, 8);
  write_file("r.flc", flic::encode_flc(frames, w, h, pal, 40));
  EXPECT_EQ(flic_frame_count(gs, "r.flc"), 4);
  std::uint8_t got_pal[768];
  EXPECT_EQ(flic_read_palette(gs, got_pal, "r.flc"), 0);
  EXPECT_EQ(0, std::memcmp(got_pal, pal, 768));
  AnimStream s;
  ASSERT_EQ(flic_open_stream(gs, s, "r.flc"), 0);
  for (int n = 0; n <= 4; ++n) {
    ASSERT_EQ(flic_stream_next(gs, s), n);
    EXPECT_EQ(0, std::memcmp(load_area(gs), frames[n % 4].data(), w * h)) << "frame " << n;
  }
  EXPECT_EQ(flic_stream_next(gs, s), -1);
}

}  // namespace
}  // namespace vexa::graphics::test
