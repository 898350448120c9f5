// The film source on generated films: motion-JPEG containers written here and AVI films made
// by the ffmpeg command line; due frames for the three rate kinds, skipping, the one step
// back, the container's end, sound tracks and damaged files.
#include "fixture.h"

#include "../support/film_files.h"
#include "../support/run_program.h"
#include "graphics/film_source.h"

namespace vexa::graphics::test {
namespace {

using test_support::make_mjpeg;

// Drives the film source through open, play and frame requests and checks by pixel colour which
// frame came back. The container tests expect frame n to have a red level near 8 * n. The number
// film_frame_at returns is checked as the next unread frame less the due one: negative for frames
// skipped, positive when it is too early, 0 when on time. The image pointer completes the answer:
// null with a positive number means wait, null with 0 means the film is over. The fixture holds
// one film, which the tests reopen in place.
int red_of(const platform::FilmImage* f) { return f && f->format == platform::FilmImage::kBgrx ? f->planes[0][2] : -1; }
// Adding 4 rounds to the nearest multiple of 8, so small JPEG losses do not matter: frame 5 is
// written as 40, and any red from 36 to 43 still gives 5.
int frame_of(const platform::FilmImage* f) { return (red_of(f) + 4) / 8; }

class FilmSourceTest : public GraphicsTest {
 protected:
  // The film goes first, while gs is still usable; the base class then closes the resources in it.
  // This also runs after a failed ASSERT, and after tests that closed the film themselves, so
  // film_close has to accept a closed film.
  void TearDown() override {
    film_close(gs, film);
    GraphicsTest::TearDown();
  }
  FilmSource film;
};

TEST_F(FilmSourceTest, MotionJpegDueFramesForTheThreeRateKinds) {
  write_file("intro.mjpg", make_mjpeg(30));
  ASSERT_TRUE(film_open(gs, film, "intro.avi"));  // no such AVI: the container of the same name
  EXPECT_EQ(film.kind, FilmKind::kMjpeg);
  EXPECT_EQ(film_video_count(film), 1);
  EXPECT_EQ(film_audio_data(film, 0), nullptr);
  int w = 0, h = 0, rate = 0, scale = 0;
  ASSERT_TRUE(film_video_format(film, 0, w, h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  ASSERT_TRUE(film_stream_info(film, 0, rate, scale));
  EXPECT_EQ(rate, 24);
  EXPECT_EQ(scale, 1);

  const platform::FilmImage* f = nullptr;
  ASSERT_TRUE(film_play(gs, film, 0, 0));  // rate 0: 24 frames per second
  EXPECT_EQ(film_frame_at(gs, film, 0, 0, f), 0);
  EXPECT_EQ(frame_of(f), 0);
  EXPECT_EQ(film_frame_at(gs, film, 0, 1000, f), 1 - 24);  // frames 1 to 23 skipped
  EXPECT_EQ(frame_of(f), 24);

  ASSERT_TRUE(film_play(gs, film, 0, 10));  // 10 frames per second, from the start again
  // At 10 frames per second, 500 ms makes frame 5 due. Playing again started at frame 0, so frames
  // 0 to 4 are passed over: 0 - 5 = -5.
  EXPECT_EQ(film_frame_at(gs, film, 0, 500, f), -5);
  EXPECT_EQ(frame_of(f), 5);
  EXPECT_EQ(film_frame_at(gs, film, 0, 520, f), 6 - 5);  // frame 5 again is not due: wait
  EXPECT_EQ(f, nullptr);

  ASSERT_TRUE(film_play(gs, film, 0, -1));  // frame by frame, whatever the time
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(film_frame_at(gs, film, 0, 99999, f), 0);
    EXPECT_EQ(frame_of(f), i);
  }
}

TEST_F(FilmSourceTest, SkipsForwardStepsBackOnceAndRefusesFurther) {
  write_file("f.mjpg", make_mjpeg(8));
  ASSERT_TRUE(film_open(gs, film, "f"));
  const platform::FilmImage* f = nullptr;
  ASSERT_TRUE(film_play(gs, film, 0, 1000));  // one frame per millisecond
  // At this rate the time in milliseconds is the frame number, so the loop reads frames 0, 1 and 2
  // and leaves 3 as the next.
  for (int i = 0; i < 3; ++i) film_frame_at(gs, film, 0, i, f);
  // Only messages after this point are counted, which ties them to the jump from 3 to 5: one each
  // for frames 3 and 4.
  std::string before = log_text();
  EXPECT_EQ(film_frame_at(gs, film, 0, 5, f), -2);
  EXPECT_EQ(frame_of(f), 5);
  EXPECT_EQ(count_of(log_text().substr(before.size()), "Skipping "), 2);

  // The container itself: the frame just read once more, then nothing further back.
  ASSERT_TRUE(mjpeg_fetch(gs, film.mjpeg, 5));
  EXPECT_EQ(count_of(log_text(), "Skipping back "), 1);
  EXPECT_EQ(film.mjpeg.image.planes[0][2] / 8, 5);
  // Frame 5 was the last one read, so the next is 6 and frame 4 would be two steps back. Both
  // refusals log the message, hence the count of 2.
  EXPECT_FALSE(mjpeg_fetch(gs, film.mjpeg, 4));
  EXPECT_FALSE(mjpeg_fetch(gs, film.mjpeg, 1));
  EXPECT_EQ(count_of(log_text(), "Backward film playing unsupported.\n"), 2);
  // A refused step back must leave the reading position intact; 7 is the last of the 8 frames.
  ASSERT_TRUE(mjpeg_fetch(gs, film.mjpeg, 7));  // forward still works
}

TEST_F(FilmSourceTest, ContainerEndsAtZeroCountFileEndOrLyingCount) {
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"zero count", make_mjpeg(3, true)},
      {"end of file", make_mjpeg(3, false)},
      {"count past the end", [] {
         Bytes b = make_mjpeg(3, false);
         // The count claims almost 2 GB, but only 100 bytes follow. The reader has to treat this
         // as the end of the film after three good frames.
         put32(b, 0x7FFFFFF0);
         b.resize(b.size() + 100, 0xFF);
         return b;
       }()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("e.mjpg", c.file);
    // From the second case on, the film of the case before is still open here, so film_open has to
    // replace it.
    ASSERT_TRUE(film_open(gs, film, "e"));
    ASSERT_TRUE(film_play(gs, film, 0, -1));
    const platform::FilmImage* f = nullptr;
    for (int i = 0; i < 3; ++i) {
      film_frame_at(gs, film, 0, 0, f);
      EXPECT_EQ(frame_of(f), i);
    }
    // The fourth request finds no frame: 0 with a null image, the same answer for all three
    // endings.
    EXPECT_EQ(film_frame_at(gs, film, 0, 0, f), 0);
    EXPECT_EQ(f, nullptr);
  }
  // The count of 4 matches the bytes that follow, but they are no JPEG image, so opening has to
  // look at the first frame's content and not just at its length.
  write_file("bad.mjpg", {4, 0, 0, 0, 1, 2, 3, 4});
  EXPECT_FALSE(film_open(gs, film, "bad"));
  EXPECT_FALSE(film_open(gs, film, "none"));
}

// AVI films made by the ffmpeg command line: a colour that changes every frame, optionally
// with a sine tone as the sound track.
class AviFilmTest : public FilmSourceTest {
 protected:
  // Writes the film into the current folder, which the fixture has made a temporary one. False
  // means that ffmpeg is absent or returned an error; the callers then skip the test.
  bool make(const char* name, const char* codec, bool sound) {
    if (!test_support::have_program("ffmpeg")) return false;
    // One second at 10 frames per second gives ten frames, numbered 0 to 9, with red 0x30, green
    // 0x80 and blue 0xC0.
    std::vector<std::string> args = {"-v", "error", "-y", "-f", "lavfi", "-i",
                                     "color=c=0x3080C0:size=64x48:rate=10:duration=1"};
    if (sound) {
      for (const char* a : {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1"}) args.push_back(a);
    }
    // ffmpeg applies options to the file named after them, so the codec options must come after
    // the inputs and before the output name.
    for (const char* a : {"-c:v", codec}) args.push_back(a);
    if (std::string(codec) == "rawvideo") for (const char* a : {"-pix_fmt", "bgr24"}) args.push_back(a);
    if (sound) for (const char* a : {"-c:a", "pcm_s16le"}) args.push_back(a);
    args.push_back(name);
    return test_support::run_program("/usr/bin/ffmpeg", args) == 0;
  }
};

TEST_F(AviFilmTest, TwoCodecsWithAndWithoutSound) {
  const struct {
    const char* codec;
    bool sound;
  } cases[] = {{"mjpeg", true}, {"rawvideo", false}, {"mpeg4", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codec);
    if (!make("film.avi", c.codec, c.sound)) GTEST_SKIP() << "no ffmpeg";
    ASSERT_TRUE(film_open(gs, film, "film.avi"));
    EXPECT_EQ(film.kind, FilmKind::kAvi);
    EXPECT_EQ(film_video_count(film), 1);
    int w = 0, h = 0, rate = 0, scale = 0;
    ASSERT_TRUE(film_video_format(film, 0, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_TRUE(film_stream_info(film, 0, rate, scale));
    // Only the quotient is fixed: 10/1 and 1000/100 describe the same rate.
    EXPECT_EQ(rate / scale, 10);
    const std::vector<std::uint8_t>* pcm = film_audio_data(film, 0);
    if (c.sound) {
      ASSERT_NE(pcm, nullptr);
      // The tone has 22050 samples of two bytes, 44100 bytes in all. The film source is expected
      // to hand out four times that, 176400 bytes, with 8820 either way allowed.
      EXPECT_NEAR(static_cast<double>(pcm->size()), 44100.0 * 4, 44100.0 * 4 * 0.05);  // one second, resampled
    } else {
      EXPECT_EQ(pcm, nullptr);
    }
    ASSERT_TRUE(film_play(gs, film, 0, 0));  // the stream's own timing
    const platform::FilmImage* f = nullptr;
    EXPECT_EQ(film_frame_at(gs, film, 0, 0, f), 0);
    ASSERT_NE(f, nullptr);
    // At 550 ms frame 5 is due and frame 0 has been read, so frames 1 to 4 are skipped.
    EXPECT_EQ(film_frame_at(gs, film, 0, 550, f), 1 - 5);
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> bgrx;
    platform::FilmScaler scaler;
    // The codecs may deliver different pixel layouts; scaling to B, G, R, X lets one set of checks
    // serve them all. The tolerance of 8 covers coding and colour conversion losses.
    ASSERT_TRUE(platform::film_scale_to_bgrx(scaler, *f, 4, 4, bgrx));
    EXPECT_NEAR(bgrx[2], 0x30, 8);
    EXPECT_NEAR(bgrx[1], 0x80, 8);
    EXPECT_NEAR(bgrx[0], 0xC0, 8);
    // 1000 ms asks for frame 10, one past the last.
    EXPECT_EQ(film_frame_at(gs, film, 0, 1000, f), 0);  // past the end
    EXPECT_EQ(f, nullptr);
    film_close(gs, film);
  }
}

TEST_F(AviFilmTest, DamagedFilmEndsCleanly) {
  if (!make("film.avi", "mjpeg", true)) GTEST_SKIP() << "no ffmpeg";
  Bytes good = read_file("film.avi");
  for (int damage = 0; damage < 3; ++damage) {
    Bytes bad = good;
    if (damage == 0) bad.resize(bad.size() / 2);
    // Flips bits in every 211th byte, from offset 600, 697 or 794 depending on the round. The
    // first 600 bytes stay whole; round 0 also loses the second half of the file.
    for (std::size_t i = 600 + damage * 97; i < bad.size(); i += 211) bad[i] ^= 0x5A;
    write_file("bad.avi", bad);
    // Refusing the film is as good an outcome as playing part of it. Nothing is asserted about the
    // frames: the test is that no call crashes or hangs.
    if (!film_open(gs, film, "bad.avi")) continue;
    film_audio_data(film, 0);
    if (film_play(gs, film, 0, -1)) {
      const platform::FilmImage* f = nullptr;
      // Forty requests for a film of ten frames also repeat the call after the end has been
      // reached.
      for (int i = 0; i < 40; ++i) film_frame_at(gs, film, 0, 0, f);
    }
    film_close(gs, film);
  }
}

}  // namespace
}  // namespace vexa::graphics::test
