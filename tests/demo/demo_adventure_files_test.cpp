// The adventure's generated files as the engine reads them: pictures of the sizes the game's
// scripts place, whose painted pixels stay visible in the demo's 16-bit mode (none turns into
// the colour key or a shadow); animations with their frame counts and the same see-through
// outline as the stills they join; music loops, speech and effects that decode, mono at
// 22050 Hz, to the lengths the game was written for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/options.h"
#include "graphics/graphics.h"
#include "sound/ogg_stream.h"
#include "sound/sound.h"
#include "storage/archive.h"
#include "../support/files.h"
#include "../support/log_capture.h"

namespace {

using namespace vexa;

const std::string kGame = VEXA_BUILD_DIR "/demo/";

// The demo's vexa.cfg: 640x480x16, key 255,0,255, shadows 0,0,10 - 0,0,30.
class AdventureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    options.transparency = {255, 0, 255};
    options.shadow_min = {0, 0, 10};
    options.shadow_max = {0, 0, 30};
    gs.archives = &archives;
    ASSERT_TRUE(graphics::set_display_mode(gs, 640, 480, 16, true, options));
  }
  void TearDown() override { graphics::resources_close(gs); }

  test_support::LogCapture log{2};
  storage::Archives archives;
  core::Options options;
  graphics::GraphicsState gs;
};

// The 24-bit source pixels of a BMP the generator wrote, top row first; empty when unreadable.
struct Source {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgb;
  bool keyed(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
  }
};

Source read_source(const std::string& path) {
  Source s;
  const std::vector<std::uint8_t> b = test_support::file_bytes(path.c_str());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return s;
  auto u32 = [&](std::size_t at) { return static_cast<int>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
  s.w = u32(18);
  s.h = u32(22);
  const int row = (s.w * 3 + 3) & ~3;
  if (s.w <= 0 || s.h <= 0 || b.size() < static_cast<std::size_t>(u32(10)) + static_cast<std::size_t>(row) * s.h) return {};
  s.rgb.resize(static_cast<std::size_t>(s.w) * s.h * 3);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const std::uint8_t* p = &b[static_cast<std::size_t>(u32(10)) + static_cast<std::size_t>(s.h - 1 - y) * row + x * 3];
      std::uint8_t* q = &s.rgb[(static_cast<std::size_t>(y) * s.w + x) * 3];
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return s;
}

TEST_F(AdventureFiles, PicturesHaveTheirSizesAndEveryPaintedPixelStaysVisible) {
  struct Case {
    const char* file;
    int w, h;
    bool sprite;  // has see-through pixels
  } cases[] = {
      {"title.bmp", 640, 480, false},         {"quay.bmp", 640, 480, false},
      {"shed.bmp", 640, 480, false},          {"cliff.bmp", 640, 480, false},
      {"tower.bmp", 640, 480, false},         {"ending.bmp", 640, 480, false},
      {"rope.bmp", 48, 32, true},             {"oil_flask.bmp", 24, 40, true},
      {"lantern.bmp", 32, 48, true},          {"copper_coin.bmp", 16, 16, true},
      {"hook.bmp", 24, 40, true},             {"tower_door.bmp", 80, 150, true},
      {"tower_door_open.bmp", 80, 150, true}, {"great_lamp.bmp", 120, 120, true},
      {"great_lamp_lit.bmp", 120, 120, true}, {"brann.bmp", 48, 112, true},
      {"inv_rope.bmp", 40, 40, true},         {"inv_hook.bmp", 40, 40, true},
      {"inv_grapnel.bmp", 40, 40, true},      {"inv_copper_coin.bmp", 40, 40, true},
      {"inv_lantern.bmp", 40, 40, true},      {"inv_oil_flask.bmp", 40, 40, true},
      {"inv_lit_lantern.bmp", 40, 40, true},  {"inv_tower_key.bmp", 40, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = kGame + c.file;
    const Source src = read_source(path);
    ASSERT_EQ(src.w, c.w);
    ASSERT_EQ(src.h, c.h);
    graphics::Picture p;
    ASSERT_EQ(graphics::load_picture(gs, p, path.c_str()), 0);
    ASSERT_EQ(p.depth, 16);
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    int keyed = 0, lost = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        std::uint16_t v;
        std::memcpy(&v, p.pixels + (static_cast<std::size_t>(y) * c.w + x) * 2, 2);
        if (src.keyed(x, y)) {
          ++keyed;
          EXPECT_TRUE(graphics::is_key16(gs.format, v));
        } else if (graphics::is_key16(gs.format, v) || graphics::in_shadow_range16(gs.format, v)) {
          ++lost;
        }
      }
    EXPECT_EQ(lost, 0) << "painted pixels that would show as see-through or as a shadow";
    if (c.sprite) {
      EXPECT_GT(keyed, 0);
      EXPECT_LT(keyed, c.w * c.h * 9 / 10) << "almost nothing painted";
    } else {
      EXPECT_EQ(keyed, 0);
    }
    graphics::free_picture(gs, p);
  }
}

// The animations: frame counts and sizes; the outline of what can be seen matches the still
// picture each one starts from or ends on, so nothing jumps when the game swaps a still for an
// animation; Brann's feet touch the bottom centre of every frame; the ending's flaring lamp
// repeats the ending's own pixels along its edges, so it sits on the picture without a seam.
TEST_F(AdventureFiles, AnimationsMatchTheStillsTheyJoin) {
  struct Case {
    const char* file;
    int frames, w, h;
    const char* first_still;
    const char* last_still;
    bool feet;
    const char* over;  // the picture it is shown on, at (x, y)
    int x, y;
  } cases[] = {
      {"tower_door.flc", 8, 80, 150, "tower_door.bmp", "tower_door_open.bmp", false, nullptr, 0, 0},
      {"brann_idle.flc", 8, 48, 112, "brann.bmp", nullptr, true, nullptr, 0, 0},
      {"brann_talk.flc", 6, 48, 112, nullptr, nullptr, true, nullptr, 0, 0},
      {"beam.flc", 12, 80, 80, nullptr, nullptr, false, "ending.bmp", 520, 90},
      {"splash.flc", 8, 64, 48, nullptr, nullptr, false, nullptr, 0, 0},
  };
  const int key = gs.format.key8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = kGame + c.file;
    ASSERT_EQ(graphics::animation_frame_count(gs, path.c_str()), c.frames);
    for (int n = 0; n < c.frames; ++n) {
      graphics::Picture f;
      ASSERT_EQ(graphics::load_animation_frame(gs, f, path.c_str(), n), 0) << "frame " << n;
      ASSERT_EQ(f.width, c.w);
      ASSERT_EQ(f.height, c.h);
      ASSERT_EQ(f.depth, 8);
      const char* still = n == 0 ? c.first_still : n == c.frames - 1 ? c.last_still : nullptr;
      if (still) {
        const Source src = read_source(kGame + still);
        ASSERT_EQ(src.w, c.w);
        int differ = 0;
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
            differ += src.keyed(x, y) != (f.pixels[static_cast<std::size_t>(y) * c.w + x] == key);
        EXPECT_EQ(differ, 0) << "frame " << n << " against " << still;
      }
      if (c.feet) {
        int feet = 0;
        for (int x = c.w / 2 - 12; x < c.w / 2 + 12; ++x)
          feet += f.pixels[static_cast<std::size_t>(c.h - 1) * c.w + x] != key;
        EXPECT_GT(feet, 4) << "frame " << n;
      }
      if (c.over) {
        std::uint8_t palette[graphics::kPaletteBytes];  // R, G, B
        ASSERT_EQ(graphics::flic_read_palette(gs, palette, path.c_str()), 0);
        const Source under = read_source(kGame + c.over);
        ASSERT_GE(under.w, c.x + c.w);
        int seams = 0;
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x) {
            if (x > 0 && y > 0 && x < c.w - 1 && y < c.h - 1) continue;
            const std::uint8_t* got = palette + 3 * f.pixels[static_cast<std::size_t>(y) * c.w + x];
            const std::uint8_t* want = &under.rgb[(static_cast<std::size_t>(c.y + y) * under.w + c.x + x) * 3];
            for (int k = 0; k < 3; ++k) seams += std::abs(got[k] - want[k]) > 12;
          }
        EXPECT_EQ(seams, 0) << "frame " << n << " edge pixels unlike " << c.over;
      }
      graphics::free_picture(gs, f);
    }
  }
  EXPECT_EQ(test_support::count_of(log.text(), "Error"), 0) << log.text();
}

// Decodes a whole sample: its PCM as 16-bit values and its rate in Hz.
bool decode(const std::string& path, std::vector<std::int16_t>& pcm, int& rate, int& channels) {
  const std::vector<std::uint8_t> bytes = test_support::file_bytes(path.c_str());
  sound::Sample s;
  if (sound::load_sample_memory(s, bytes.data(), bytes.size(), path.c_str(), sound::kSampleMusic,
                                sound::SampleLoadOptions{true, false}) != 0)
    return false;
  for (int calls = 0; s.stream && !s.stream->done && calls < 100000; ++calls) sound::decode_more_locked(s, 65536);
  const long long valid = sound::ogg_decoded(s);
  pcm.resize(static_cast<std::size_t>(valid / 2));
  std::memcpy(pcm.data(), s.data, pcm.size() * 2);
  channels = s.channels;
  rate = s.channels == 1 ? s.rate * 2 : s.rate;
  const bool whole = valid == s.length;
  sound::release_sample(s);
  return whole;
}

double rms(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count && i < pcm.size(); ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  return std::sqrt(sum / std::max<std::size_t>(1, count));
}

TEST_F(AdventureFiles, SoundsDecodeToTheirLengthsAndTheLoopsHaveNoSilentSeam) {
  struct Case {
    const char* file;
    double min_s, max_s;
    bool loop;  // plays round: it neither starts nor ends in silence
  } cases[] = {
      {"music_title.ogg", 8, 20, true},     {"music_quay.ogg", 8, 20, true},
      {"music_shed.ogg", 8, 20, true},      {"music_tower.ogg", 8, 20, true},
      {"music_end.ogg", 8, 20, true},       {"waves.ogg", 4, 20, true},
      {"speech_brann_01.ogg", 1, 3, false}, {"speech_brann_02.ogg", 1, 3, false},
      {"speech_brann_03.ogg", 1, 3, false}, {"speech_brann_04.ogg", 1, 3, false},
      {"speech_brann_05.ogg", 1, 3, false}, {"speech_brann_06.ogg", 1, 3, false},
      {"speech_hero_01.ogg", 1, 3, false},  {"pickup.wav", 0.1, 1, false},
      {"door_creak.wav", 0.5, 3, false},    {"splash.wav", 0.5, 3, false},
      {"lamp_on.wav", 0.5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::int16_t> pcm;
    int rate = 0, channels = 0;
    ASSERT_TRUE(decode(kGame + c.file, pcm, rate, channels));
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 1);
    const double seconds = static_cast<double>(pcm.size()) / 22050;
    EXPECT_GE(seconds, c.min_s);
    EXPECT_LE(seconds, c.max_s);
    const double whole = rms(pcm, 0, pcm.size());
    EXPECT_GT(whole, 300) << "next to silent";
    if (c.loop) {
      const std::size_t edge = 22050 / 10;
      EXPECT_GT(rms(pcm, 0, edge), whole * 0.1) << "starts in silence";
      EXPECT_GT(rms(pcm, pcm.size() - edge, edge), whole * 0.1) << "ends in silence";
    }
  }
}

}  // namespace
