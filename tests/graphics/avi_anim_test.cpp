// The AVI animation reader on small hand-built files: frames, rows and padding, the three
// modes, the header checks and files whose sizes and counts lie.
#include <functional>

#include "../support/run_program.h"
#include "fixture.h"
#include "graphics/avi_anim.h"
#include "graphics/flic.h"

namespace vexa::graphics::test {
namespace {

// Builds small AVI files in memory, writes them to the test folder and loads them through the
// animation, single frame, frame count and stream calls. make_avi works from the innermost chunk
// outwards, because chunk writes the size of a finished body in front of it. Most damaged or
// unusual files come from changing a field of AviLayout, or bytes of the finished file. An
// animation that loaded is handed to free_animation before the same AnimFrames is loaded again in
// the loops.
void put4(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}
// The size field holds the body length without the pad byte, and the pad keeps the next chunk on
// an even offset. A body of 5 bytes records size 5 but takes 4 + 4 + 5 + 1 = 14 bytes.
void chunk(Bytes& b, const char* id, const Bytes& body) {
  put4(b, id);
  put32(b, static_cast<unsigned>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
}

// The fields change what the headers claim more than what the file holds. bits only goes into the
// stream format, since frames are always written with three bytes per pixel, and index only sets a
// flag, since the idx1 chunk is written either way.
struct AviLayout {
  int width = 3, height = 2, frames = 3;
  int bits = 24;
  unsigned avih_size = 56;
  bool index = true;
  int index_frames = -1;  // -1: one entry per frame
  bool audio_first = false;
  // Frame f, pixel (x, y) counted from the top: blue, green, red.
  std::function<void(int f, int x, int y, std::uint8_t* bgr)> colour = [](int f, int x, int y, std::uint8_t* c) {
    c[0] = static_cast<std::uint8_t>(10 * f + x);
    c[1] = static_cast<std::uint8_t>(100 + y);
    c[2] = static_cast<std::uint8_t>(200 + f);
  };
};

Bytes make_avi(const AviLayout& s) {
  // Rows are rounded up to a multiple of four bytes: width 3 needs 9 bytes and takes 12, so a 3 by
  // 2 frame is 24 bytes.
  int row = (s.width * 3 + 3) & ~3;
  unsigned frame_size = static_cast<unsigned>(row * s.height);
  Bytes avih;
  put32(avih, 100000);  // microseconds per frame
  for (int i = 0; i < 2; ++i) put32(avih, 0);
  put32(avih, s.index ? 0x10 : 0);
  put32(avih, s.frames);
  put32(avih, 0);
  put32(avih, s.audio_first ? 2 : 1);
  for (int i = 0; i < 7; ++i) put32(avih, 0);
  // The fourteen fields written above already make 56 bytes, so the default size changes nothing,
  // while 52 cuts off the last field.
  avih.resize(s.avih_size, 0);
  Bytes hdrl;
  put4(hdrl, "hdrl");
  chunk(hdrl, "avih", avih);
  auto video_strl = [&] {
    Bytes l;
    put4(l, "strl");
    Bytes strh;
    put4(strh, "vids");
    put4(strh, "DIB ");
    strh.resize(56, 0);
    chunk(l, "strh", strh);
    Bytes bmp;
    put32(bmp, 40);
    put32(bmp, s.width);
    // A positive height means the rows are stored bottom-up, which the frame loop below follows.
    put32(bmp, s.height);
    put16(bmp, 1);
    put16(bmp, s.bits);
    put32(bmp, 0);
    put32(bmp, frame_size);
    for (int i = 0; i < 4; ++i) put32(bmp, 0);
    chunk(l, "strf", bmp);
    return l;
  };
  // The sound stream comes first and takes number 0, so the video becomes stream 1 and its frames
  // are tagged 01db instead of 00db.
  if (s.audio_first) {
    Bytes l;
    put4(l, "strl");
    Bytes strh;
    put4(strh, "auds");
    strh.resize(56, 0);
    chunk(l, "strh", strh);
    chunk(l, "strf", Bytes(16, 0));
    chunk(hdrl, "LIST", l);
  }
  chunk(hdrl, "LIST", video_strl());
  Bytes movi;
  put4(movi, "movi");
  for (int f = 0; f < s.frames; ++f) {
    Bytes data(frame_size, 0xEE);  // padding bytes stay 0xEE
    // File row r holds picture row height - 1 - r, so with height 2 the first stored row is y = 1.
    for (int r = 0; r < s.height; ++r)
      for (int x = 0; x < s.width; ++x) s.colour(f, x, s.height - 1 - r, &data[r * row + x * 3]);
    chunk(movi, s.audio_first ? "01db" : "00db", data);
  }
  Bytes idx;
  int entries = s.index_frames < 0 ? s.frames : s.index_frames;
  for (int f = 0; f < entries; ++f) {
    put4(idx, s.audio_first ? "01db" : "00db");
    put32(idx, 0x10);
    // Every index entry has offset 0, yet the tests expect three different frames, so frames must
    // be found without these offsets.
    put32(idx, 0);
    put32(idx, frame_size);
  }
  Bytes body;
  put4(body, "AVI ");
  chunk(body, "LIST", hdrl);
  // An unrelated chunk between the headers and the frames makes the reader skip what it does not
  // need.
  chunk(body, "JUNK", Bytes(6, 0));
  chunk(body, "LIST", movi);
  chunk(body, "idx1", idx);
  Bytes file;
  chunk(file, "RIFF", body);
  return file;
}

class AviAnimTest : public GraphicsTest {};

TEST_F(AviAnimTest, WholeAnimationRowsBottomUpWithPaddingAndWrap) {
  write_file("a.avi", make_avi({}));
  AnimFrames a;
  ASSERT_EQ(avi_load_animation(gs, a, "a.avi"), 0);
  EXPECT_EQ(a.source, kSourceAvi);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.current, 0);
  EXPECT_EQ(a.frame.depth, 32);
  EXPECT_EQ(a.box_width, 3);
  EXPECT_EQ(a.box_height, 2);
  // Pixel (x, y) of frame f: B = 10f + x, G = 100 + y, R = 200 + f, fourth byte 100.
  auto expect = [&](int f) {
    // In frame 1, pixel (2, 1) is blue 12, green 101, red 201, which gives 0x64C9650C.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(pixel32(a.frame, x, y), 100u << 24 | (200u + f) << 16 | (100u + y) << 8 | (10u * f + x))
            << "frame " << f << " at " << x << "," << y;
  };
  expect(0);
  EXPECT_EQ(anim_next_frame(gs, a), 1);
  expect(1);
  EXPECT_EQ(anim_next_frame(gs, a), 2);
  // The call returns the index of the frame now shown, and after the last frame it wraps to 0.
  EXPECT_EQ(anim_next_frame(gs, a), 0);
  expect(0);
  free_animation(gs, a);
}

TEST_F(AviAnimTest, SixteenBitFramesAndSingleFrameIntoLoadArea) {
  set_mode(64, 48, 16, true);
  write_file("a.avi", make_avi({}));
  Picture p;
  ASSERT_EQ(avi_load_frame(gs, p, "a.avi", 2), 0);
  EXPECT_EQ(p.pixels, load_area(gs));
  // Frame numbers start at 0, so frame 2 at (1, 1) has red 200 + 2, green 100 + 1 and blue 20 + 1.
  EXPECT_EQ(pixel16(p, 1, 1), pack16(true, 202, 101, 21));
  EXPECT_EQ(avi_load_frame(gs, p, "a.avi", 3), 1);  // past the last frame
}

TEST_F(AviAnimTest, FrameCountCountsEveryFrameOfTheList) {
  write_file("a.avi", make_avi({}));
  EXPECT_EQ(avi_frame_count(gs, "a.avi"), 3);
  AviLayout one;
  one.frames = 1;
  write_file("b.avi", make_avi(one));
  EXPECT_EQ(avi_frame_count(gs, "b.avi"), 1);
  AviLayout no_index;
  no_index.index = false;
  write_file("c.avi", make_avi(no_index));
  EXPECT_EQ(avi_frame_count(gs, "c.avi"), -1);  // the list is only taken with an index
  EXPECT_EQ(avi_frame_count(gs, "missing.avi"), -1);
}

TEST_F(AviAnimTest, HeaderChecksAndIgnoredStreams) {
  AviLayout bad_avih;
  bad_avih.avih_size = 52;
  write_file("a.avi", make_avi(bad_avih));
  AnimFrames a;
  EXPECT_EQ(avi_load_animation(gs, a, "a.avi"), 1);
  EXPECT_EQ(count_of(log_text(), "avih: size not 56 size=52\n"), 1);

  AviLayout palette;
  // Only the depth in the stream format changes; the frame data stays as before, so the refusal
  // comes from the header.
  palette.bits = 4;
  write_file("b.avi", make_avi(palette));
  EXPECT_EQ(avi_load_animation(gs, a, "b.avi"), 1);
  EXPECT_EQ(avi_frame_count(gs, "b.avi"), -1);

  AviLayout audio;
  audio.audio_first = true;
  write_file("c.avi", make_avi(audio));
  avi_load_animation(gs, a, "c.avi");  // the first stream is sound: no frame format
  EXPECT_EQ(count_of(log_text(), "AVI Audio Type Unsupported\n- ignoring this stream.\n"), 1);

  write_file("d.avi", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'A', 'V', 'I', ' '});
  EXPECT_EQ(avi_load_animation(gs, a, "d.avi"), 1);
  EXPECT_EQ(avi_frame_count(gs, "d.avi"), -1);
}

TEST_F(AviAnimTest, LyingSizesAndCountsFailOrAreCut) {
  const Bytes good = make_avi({});
  AnimFrames a;
  // An index naming more frames than the list holds: only the frames there are.
  AviLayout more;
  more.index_frames = 9;
  write_file("more.avi", make_avi(more));
  ASSERT_EQ(avi_load_animation(gs, a, "more.avi"), 0);
  EXPECT_EQ(a.count, 3);
  free_animation(gs, a);
  // Every cut of the file and a chunk size of 0xFFFFFFFF at every chunk header: no crash,
  // and a loaded animation never shows more frames than its data holds.
  for (std::size_t cut = 1; cut < good.size(); cut += 7) {
    write_file("cut.avi", Bytes(good.begin(), good.begin() + cut));
    if (avi_load_animation(gs, a, "cut.avi") == 0) {
      EXPECT_LE(a.count, 3);
      free_animation(gs, a);
    }
    avi_frame_count(gs, "cut.avi");
  }
  // Starting at 4 keeps the RIFF mark intact, so the first round damages the outer size field.
  for (std::size_t at = 4; at + 4 <= good.size(); at += 4) {
    Bytes bad = good;
    for (int i = 0; i < 4; ++i) bad[at + i] = 0xFF;
    write_file("bad.avi", bad);
    if (avi_load_animation(gs, a, "bad.avi") == 0) {
      // Four steps pass the end of a three-frame animation, so the wrap is exercised on damaged
      // data too.
      for (int i = 0; i < 4; ++i) anim_next_frame(gs, a);
      free_animation(gs, a);
    }
    Picture p;
    avi_load_frame(gs, p, "bad.avi", 1);
  }
}

TEST_F(AviAnimTest, StreamReadsFramesInTurnThenEnds) {
  write_file("a.avi", make_avi({}));
  AnimStream s;
  ASSERT_EQ(open_animation_stream(gs, s, "a.avi"), 0);
  EXPECT_EQ(s.source, kSourceAvi);
  for (int f = 0; f < 3; ++f) {
    // Opening the stream shows no frame yet: the first call returns 0, and the red byte 200 + f
    // tells the frames apart.
    ASSERT_EQ(next_stream_frame(gs, s), f);
    EXPECT_EQ(pixel32(s.frame, 0, 0) >> 16 & 0xFF, 200u + f);
  }
  EXPECT_EQ(next_stream_frame(gs, s), -1);
  // Reaching the end also closes the stream's file, so the test has nothing to release.
  EXPECT_EQ(s.file, nullptr);
}

TEST_F(AviAnimTest, CombinedLoaderFallsBackFromFlicToAvi) {
  write_file("a.avi", make_avi({}));
  AnimFrames a;
  ASSERT_EQ(load_animation(gs, a, "a.avi"), 0);
  EXPECT_EQ(a.source, kSourceAvi);
  free_animation(gs, a);
  EXPECT_EQ(animation_frame_count(gs, "a.avi"), 3);
}

// FFmpeg writes uncompressed frames top-down (a negative height) with its own extra chunks.
TEST_F(AviAnimTest, AnimationMadeByFfmpeg) {
  if (!test_support::have_program("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
  ASSERT_EQ(test_support::run_program("/usr/bin/ffmpeg",
                                      {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=12x8:rate=5:duration=1",
                                       "-vf", "drawbox=x=0:y=0:w=12:h=3:color=blue:t=fill", "-c:v", "rawvideo",
                                       "-pix_fmt", "bgr24", "f.avi"}),
            0);
  EXPECT_EQ(animation_frame_count(gs, "f.avi"), 5);
  AnimFrames a;
  ASSERT_EQ(load_animation(gs, a, "f.avi"), 0);
  EXPECT_EQ(a.count, 5);
  // The blue band covers rows 0 to 2, so row 0 must be blue and row 7 red. Reading the rows in the
  // wrong order would swap them. The limits of 240 and 16 leave room for small colour conversion
  // differences.
  std::uint32_t top = pixel32(a.frame, 5, 0), bottom = pixel32(a.frame, 5, 7);
  EXPECT_GT(top & 0xFF, 240u);  // blue band at the top
  EXPECT_LT(top >> 16 & 0xFF, 16u);
  EXPECT_GT(bottom >> 16 & 0xFF, 240u);  // red below
  EXPECT_LT(bottom & 0xFF, 16u);
  free_animation(gs, a);
}

}  // namespace
}  // namespace vexa::graphics::test
