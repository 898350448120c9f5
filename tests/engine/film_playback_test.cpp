// Film playback on the headless display with its virtual clock: placement, the frame on screen,
// the end that releases the waiting process, a key that skips, waiting for the sound, loops
// and shutdown during a film. The film sound goes through fake media hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../support/film_files.h"
#include "../support/log_capture.h"
#include "../support/temp_folder.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "script/script.h"

namespace vexa::engine {
namespace {

TEST(FilmPlacement, ScaleToFitOrGivenSize) {
  const struct {
    int fw, fh, sw, sh, cx, cy, w, h;
    platform::Rect want;
  } cases[] = {
      {320, 240, 800, 600, 0, 0, 0, 0, {0, 0, 800, 600}},        // scaled 250 %, centred
      {320, 240, 800, 600, 0, 0, 320, 0, {240, 180, 320, 240}},  // a given width keeps the height
      {320, 200, 640, 480, 0, 0, 0, 0, {0, 40, 640, 400}},       // fits the width
      {100, 100, 640, 480, 100, 50, 40, 20, {80, 40, 40, 20}},   // given centre and size
      {64, 48, 640, 480, 0, 0, 99999, 99999, {320 - 2048, 240 - 2048, 4096, 4096}},  // cut to a display's size
      {64, 48, 640, 480, 0, 0, -5, -5, {0, 0, 640, 480}},  // a negative size is none
  };
  for (const auto& c : cases) {
    platform::Rect r = film_placement(c.fw, c.fh, c.sw, c.sh, c.cx, c.cy, c.w, c.h, true);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

class FilmPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.enter();
    auto p = std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{true, ""});
    display = p.get();
    e.platform = std::move(p);
    platform::DisplayConfig config;
    config.width = 800;
    config.height = 600;
    config.depth = 32;
    ASSERT_TRUE(display->open_window("film", config));
    e.graphics.archives = &e.archives;
    ASSERT_TRUE(graphics::set_display_mode(e.graphics, 800, 600, 32, true, e.options));
    e.options.film_switch = 0;
    e.animation = std::make_unique<world::AnimationState>();
    e.animation->media = &media;
    owner.state = script::PS_PASSIVE;
  }
  void TearDown() override { end_film(e, true); }

  // Runs film steps until the film ends or the step budget is used up; gives the steps run.
  int play(int budget = 100000) {
    int n = 0;
    while (e.tick.film_playing && n < budget) {
      film_step(e);
      ++n;
    }
    return n;
  }
  // Steps until n more frames were shown.
  void frames(int n) {
    int target = e.film.frames + n;
    for (int i = 0; i < 100000 && e.tick.film_playing && e.film.frames < target; ++i) film_step(e);
  }
  std::uint32_t shown(int x, int y) {
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    display->read_frame(rgb, w, h);
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
    return p[0] << 16 | p[1] << 8 | p[2];
  }
  void write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string log() { return log_.text(); }

  test_support::TempFolder folder_{"vexa_film"};
  test_support::LogCapture log_;
  Engine e;
  platform::HeadlessPlatform* display = nullptr;
  script::Process owner{};
  bool sound_on = false;
  int plays = 0, rewinds = 0;
  // A film sound that always loads and plays in slot 0 while sound_on; counts plays and rewinds.
  struct FilmMedia final : world::NoAnimationMedia {
    explicit FilmMedia(FilmPlaybackTest& t) : test(t) {}
    int load_sample(const char*, sound::Sample&, int) override { return 0; }
    int play(sound::Sample&, int* handle) override {
      ++test.plays;
      *handle = 0;
      return 0;
    }
    int read_handle(const int& handle) override { return test.sound_on ? handle : -1; }
    void rewind_slot(int) override { ++test.rewinds; }
    FilmPlaybackTest& test;
  } media{*this};
};

TEST_F(FilmPlaybackTest, PlaysToTheEndReleasesTheProcessAndRedraws) {
  write("f.mjpg", test_support::make_mjpeg(12, true, 320, 240));
  e.options.normalize_speed = 1;
  ASSERT_EQ(start_film(e, "f", nullptr, 0, 0, false, &owner, 0, 0, 100, 100), 1);
  EXPECT_TRUE(e.tick.film_playing);
  EXPECT_TRUE(e.input.film_playing);
  EXPECT_EQ(e.options.normalize_speed, 0);
  EXPECT_EQ(e.film.rect.w, 800);
  EXPECT_EQ(e.film.rect.h, 600);
  EXPECT_NE(log().find("Film start (jpeg=1, wanted fps=0)\n"), std::string::npos);
  play();
  EXPECT_FALSE(e.tick.film_playing);
  EXPECT_EQ(owner.state, script::PS_ACTIVE);
  EXPECT_TRUE(e.compositor.force_full);
  EXPECT_EQ(e.options.normalize_speed, 1);
  EXPECT_NE(log().find("Film end (frames=12, fps="), std::string::npos);
  EXPECT_NE(log().find(", delays=0).\n"), std::string::npos);
  // Twelve frames at 24 per second: half a second, which the tick counter followed.
  EXPECT_NEAR(static_cast<double>(e.tick.ticks), 12.5, 1.0);
}

TEST_F(FilmPlaybackTest, FrameIsScaledIntoItsRectangleOnABlackScreen) {
  write("f.mjpg", test_support::make_mjpeg(4, true, 32, 16));
  ASSERT_EQ(start_film(e, "f", nullptr, 0, 0, false, nullptr, 320, 160, 100, -1), 1);
  frames(3);  // frame 2: red 16, green 40, blue 200
  const platform::Rect& r = e.film.rect;
  EXPECT_EQ(r.x, 240);
  EXPECT_EQ(r.y, 220);
  for (auto [x, y] : {std::pair{r.x, r.y}, {r.x + r.w - 1, r.y + r.h - 1}, {400, 300}}) {
    std::uint32_t c = shown(x, y);
    EXPECT_NEAR(static_cast<int>(c >> 16), 16, 6);
    EXPECT_NEAR(static_cast<int>(c >> 8 & 0xFF), 40, 6);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 200, 6);
  }
  EXPECT_EQ(shown(r.x - 1, r.y), 0u);
  EXPECT_EQ(shown(r.x, r.y + r.h), 0u);
}

TEST_F(FilmPlaybackTest, EightBitScreenTakesTheNearestPaletteColour) {
  platform::DisplayConfig config;
  config.width = 320;
  config.height = 240;
  config.depth = 8;
  ASSERT_TRUE(display->open_window("film", config));
  ASSERT_TRUE(graphics::set_display_mode(e.graphics, 320, 240, 8, true, e.options));
  std::memset(e.graphics.palette, 0, sizeof e.graphics.palette);
  const std::uint8_t colour[3] = {16, 40, 200}, other[3] = {200, 40, 16};
  std::memcpy(e.graphics.palette + 7 * 3, colour, 3);
  std::memcpy(e.graphics.palette + 9 * 3, other, 3);
  display->set_palette(e.graphics.palette, 0, 256);
  write("f.mjpg", test_support::make_mjpeg(4, true, 32, 16));
  ASSERT_EQ(start_film(e, "f", nullptr, 0, 0, false, nullptr, 0, 0, 100, -1), 1);
  frames(3);  // frame 2: red 16, green 40, blue 200
  EXPECT_EQ(shown(160, 120), 0x1028C8u);
  EXPECT_EQ(display->frame().front[120 * display->frame().pitch + 160], 7);
}

TEST_F(FilmPlaybackTest, SwitchPlacesOnA640By480Screen) {
  e.options.film_switch = 1;
  write("f.mjpg", test_support::make_mjpeg(2, true, 320, 240));
  ASSERT_EQ(start_film(e, "f", nullptr, 0, 0, false, nullptr, 320, 0, 100, 0), 1);
  // 320 x 240 centred on 640 x 480, shown at 800 x 600.
  EXPECT_EQ(e.film.rect.x, 200);
  EXPECT_EQ(e.film.rect.y, 150);
  EXPECT_EQ(e.film.rect.w, 400);
  EXPECT_EQ(e.film.rect.h, 300);
}

TEST_F(FilmPlaybackTest, KeyEndsTheFilmReleasesTheProcessAndRedraws) {
  write("f.mjpg", test_support::make_mjpeg(30));
  ASSERT_EQ(start_film(e, "f", nullptr, 0, 0, false, &owner, 0, 0, 100, 0), 1);
  frames(3);
  e.input.film_skip = true;  // what the window procedure sets for a key or a button
  film_step(e);
  EXPECT_FALSE(e.tick.film_playing);
  EXPECT_FALSE(e.input.film_skip);
  EXPECT_EQ(owner.state, script::PS_ACTIVE);
  EXPECT_TRUE(e.compositor.force_full);
  EXPECT_NE(log().find("Film end (frames=3,"), std::string::npos);
}

TEST_F(FilmPlaybackTest, LastFrameStaysWhileTheSoundPlays) {
  write("f.mjpg", test_support::make_mjpeg(3, true, 32, 16));
  sound_on = true;
  ASSERT_EQ(start_film(e, "f", "track.wav", 0, 0, false, &owner, 0, 0, 100, 0), 1);
  EXPECT_EQ(plays, 1);
  play(20000);
  EXPECT_TRUE(e.tick.film_playing);
  EXPECT_TRUE(e.film.waiting_for_sound);
  EXPECT_EQ(e.film.frames, 3);
  EXPECT_NEAR(static_cast<int>(shown(400, 300) >> 16), 16, 6);  // frame 2 still on screen
  EXPECT_EQ(owner.state, script::PS_PASSIVE);
  sound_on = false;
  play();
  EXPECT_FALSE(e.tick.film_playing);
  EXPECT_EQ(owner.state, script::PS_ACTIVE);
}

TEST_F(FilmPlaybackTest, LoopRestartsSoundAndFrames) {
  write("f.mjpg", test_support::make_mjpeg(3, true, 32, 16));
  ASSERT_EQ(start_film(e, "f", "track.wav", 0, 0, true, &owner, 0, 0, 100, 0), 1);
  frames(3);
  // The end: the sound is rewound and frame 0 comes again.
  for (int i = 0; i < 100000 && rewinds + plays < 2; ++i) film_step(e);
  frames(1);
  EXPECT_TRUE(e.tick.film_playing);
  EXPECT_EQ(e.film.frames, 1);
  EXPECT_EQ(rewinds + plays, 2);  // started once, then rewound (or replayed once it had ended)
  EXPECT_NEAR(static_cast<int>(shown(400, 300) >> 16), 0, 6);
  EXPECT_EQ(owner.state, script::PS_PASSIVE);
}

TEST_F(FilmPlaybackTest, ShutdownClosesWithoutTouchingTheProcessOrTheDisplay) {
  write("f.mjpg", test_support::make_mjpeg(5));
  ASSERT_EQ(start_film(e, "f", nullptr, 0, 0, false, &owner, 0, 0, 100, 0), 1);
  frames(1);
  e.compositor.force_full = false;
  end_film(e, true);
  EXPECT_FALSE(e.tick.film_playing);
  EXPECT_EQ(owner.state, script::PS_PASSIVE);
  EXPECT_FALSE(e.compositor.force_full);
  EXPECT_EQ(display->frame().darkness, 0);
}

TEST_F(FilmPlaybackTest, FilmsThatCannotStart) {
  EXPECT_EQ(start_film(e, "missing", nullptr, 0, 0, false, &owner, 0, 0, 100, 0), -1);
  write("bad.mjpg", {9, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(start_film(e, "bad", nullptr, 0, 0, false, &owner, 0, 0, 100, 0), -1);
  EXPECT_FALSE(e.tick.film_playing);
  EXPECT_EQ(owner.state, script::PS_PASSIVE);
}

TEST_F(FilmPlaybackTest, CorruptFrameMidwayEndsTheFilm) {
  std::vector<std::uint8_t> film = test_support::make_mjpeg(6, true, 32, 16);
  std::size_t second = 4 + (film[0] | film[1] << 8);  // the second frame's count
  for (std::size_t i = second + 4 + 2; i < second + 4 + 40; ++i) film[i] = 0x00;  // its JPEG headers
  write("c.mjpg", film);
  ASSERT_EQ(start_film(e, "c", nullptr, 0, 0, false, &owner, 0, 0, 100, 0), 1);
  play();
  EXPECT_FALSE(e.tick.film_playing);
  EXPECT_EQ(owner.state, script::PS_ACTIVE);
}

}  // namespace
}  // namespace vexa::engine
