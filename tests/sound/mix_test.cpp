// Mixing one region: unity gain, headroom, volumes and pan, the rate mappings, one-shot and
// looping ends, and the fast adders against their reference twin.
#include <gtest/gtest.h>

#include <random>

#include "fixtures.h"
#include "sound/mix.h"

namespace vexa::sound {
namespace {

using test::Bytes;

// Plays PCM built in memory through the mixer and compares the mixed values, handles and positions
// with worked-out results. The fixture starts each test with a reset mixer and normalisation off;
// a test then starts samples with play_sample and takes one region at a time from mix(). The mixer
// is given the address of the caller's handle and sets it to -1 when the sample ends, so handles
// and PCM buffers must outlive the mixing. The adder test uses mixers of its own, running the fast
// and the reference path on equal input.
struct SoundMix : ::testing::Test {
  Mixer mixer;
  void SetUp() override {
    reset_mixer(mixer);
    mixer_set_normalize(mixer, false);
  }
  std::vector<int> mix(int bytes) {
    // The fill is not silence: a value the mixer left untouched would read as -4370 and fail the
    // comparison.
    Bytes out(static_cast<std::size_t>(bytes), 0xee);
    mix_region(mixer, out.data(), bytes);
    return test::values16(out);
  }
};

TEST_F(SoundMix, UnityGainCopiesStereo44100BitExact) {
  for (int type : {kSampleEffect, kSampleFullVolume}) {
    // 2000 values are 4000 bytes, exactly one region, so the slot must be released in the same mix
    // that reads the last byte.
    Bytes pcm = test::pcm16(test::tone(2000));
    Sample s = test::pcm_sample(pcm, 44100, 2, type);
    int handle = play_sample(mixer, &handle, s);
    ASSERT_EQ(handle, 0);
    EXPECT_EQ(mix(4000), test::tone(2000)) << "type " << type;
    EXPECT_EQ(handle, -1) << "the sample was consumed exactly";
    EXPECT_EQ(s.play_count, 0);
  }
}

TEST_F(SoundMix, TwoSamplesSumWithNormalisationHeadroom) {
  mixer_set_normalize(mixer, true);
  std::vector<int> a = test::tone(512, 1), b = test::tone(512, 2);
  Bytes pa = test::pcm16(a), pb = test::pcm16(b);
  Sample sa = test::pcm_sample(pa, 44100, 2), sb = test::pcm_sample(pb, 44100, 2);
  play_sample(mixer, nullptr, sa);
  play_sample(mixer, nullptr, sb);
  // Each sample is scaled and truncated before the sum: 15 and 15 give 1 + 1 = 2, while scaling
  // their sum of 30 would give 3.
  std::vector<int> out = mix(1024);
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_EQ(out[i], a[i] * 100 / 800 + b[i] * 100 / 800) << "value " << i;

  // Eight normalised full-volume samples at the peak still fit without wrapping.
  reset_mixer(mixer);
  // -32760 * 100 / 800 is exactly -4095, and eight of those add up to -32760 again, just inside
  // the 16-bit range. This counts on reset_mixer keeping normalisation on.
  Bytes peak = test::pcm16(std::vector<int>(64, -32760));
  Sample loud[kMixSlots];
  for (Sample& s : loud) {
    s = test::pcm_sample(peak, 44100, 2);
    play_sample(mixer, nullptr, s);
  }
  for (int v : mix(128)) ASSERT_EQ(v, -32760);
}

TEST_F(SoundMix, VolumesByTypeAndPerSamplePan) {
  mixer_set_volumes(mixer, SoundVolumes{80, 60, 40});
  // The source value is 10000. Music at 80 with a left pan of 50 gives 10000 * 0.8 * 0.5 = 4000.
  // The unknown type 7 takes the effect volume, 40, and kSampleFullVolume ignores the three
  // volumes but not the pan.
  struct Case {
    int type, left, right, expect_left, expect_right;
  } cases[] = {
      {kSampleMusic, 100, 100, 8000, 8000},     {kSampleMusic, 50, 100, 4000, 8000},
      {kSampleSpeech, 100, 0, 6000, 0},         {kSampleEffect, 25, 75, 1000, 3000},
      {7, 100, 100, 4000, 4000},                {kSampleFullVolume, 100, 30, 10000, 3000},
      {kSampleFullVolume, 250, -5, 10000, 0},  // out-of-range pans are held to 0..100
  };
  for (const Case& c : cases) {
    // The volumes are set once before the loop, so the expected values hold only if a reset keeps
    // them.
    reset_mixer(mixer);
    Bytes pcm = test::pcm16({10000, 10000, 10000, 10000});
    Sample s = test::pcm_sample(pcm, 44100, 2, c.type);
    s.left_volume = c.left;
    s.right_volume = c.right;
    play_sample(mixer, nullptr, s);
    std::vector<int> out = mix(8);
    EXPECT_EQ(out, (std::vector<int>{c.expect_left, c.expect_right, c.expect_left, c.expect_right}))
        << "type " << c.type << " left " << c.left << " right " << c.right;
  }
}

TEST_F(SoundMix, StoredRateSelectsTheMapping) {
  // The stored rate and channel count together pick the mapping. At 22050 with two channels each
  // left/right pair is written twice; with one channel each value goes to both sides. At 11025
  // each value fills four outputs.
  struct Case {
    int rate, channels;
    std::vector<int> source, expected;
  } cases[] = {
      {22050, 2, {1, 2, 3, 4}, {1, 2, 1, 2, 3, 4, 3, 4}},
      {22050, 1, {5, 6}, {5, 5, 6, 6}},                          // a one-channel 44100 Hz file
      {11025, 1, {7, 8}, {7, 7, 7, 7, 8, 8, 8, 8}},              // a one-channel 22050 Hz file
      {11025, 2, {7, 8}, {7, 7, 7, 7, 8, 8, 8, 8}},              // stereo 11025 Hz plays as mono 22050
      {5512, 1, {9, 9}, {}},                                     // one-channel 11025 Hz: silent
  };
  for (const Case& c : cases) {
    reset_mixer(mixer);
    Bytes pcm = test::pcm16(c.source);
    Sample s = test::pcm_sample(pcm, c.rate, c.channels);
    int handle = play_sample(mixer, &handle, s);
    std::vector<int> out = mix(64);
    std::vector<int> expected = c.expected;
    // 64 bytes are 32 values, more than any case fills, so the rest must be silence. The silent
    // rate has to end its slot as well.
    expected.resize(out.size(), 0);
    EXPECT_EQ(out, expected) << "rate " << c.rate << " channels " << c.channels;
    EXPECT_EQ(handle, -1) << "a one-shot shorter than the region ends in it";
  }
}

TEST_F(SoundMix, OneShotEndsAndLoopRepeatsInsideOneRegion) {
  Bytes pcm = test::pcm16({100, -100, 200, -200, 300, -300});
  Sample once = test::pcm_sample(pcm, 44100, 2);
  int handle = play_sample(mixer, &handle, once);
  std::vector<int> out = mix(32);
  EXPECT_EQ(out, (std::vector<int>{100, -100, 200, -200, 300, -300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(once.play_count, 0);
  EXPECT_EQ(mixer.active_count, 0);

  Sample looping = test::pcm_sample(pcm, 44100, 2);
  looping.loop = 1;
  // The one-shot has freed slot 0, so the looping sample gets handle 0 again.
  handle = play_sample(mixer, &handle, looping);
  out = mix(32);
  EXPECT_EQ(out, (std::vector<int>{100, -100, 200, -200, 300, -300, 100, -100, 200, -200, 300, -300, 100, -100,
                                   200, -200}));
  EXPECT_EQ(handle, 0);
  // Positions are in bytes within the sample: 32 bytes are two passes of 12 and 8 more.
  EXPECT_EQ(slot_position(mixer, 0), 32 % 12);
}

TEST_F(SoundMix, EmptyOrBrokenSamplesNeverHoldASlotOrLeaveTheirData) {
  // A one-shot with no PCM ends at once; a looping one stays silent without spinning.
  Sample empty;
  empty.type = kSampleFullVolume;
  int h1 = play_sample(mixer, &h1, empty);
  Sample empty_loop = empty;
  empty_loop.loop = 1;
  // Both samples are started before the mix, so the one-shot still holds slot 0 and this one gets
  // slot 1.
  int h2 = play_sample(mixer, &h2, empty_loop);
  EXPECT_EQ(mix(64), std::vector<int>(32, 0));
  EXPECT_EQ(h1, -1);
  EXPECT_EQ(h2, 1);
  // A looping sample never ends by itself, so its slot is freed by hand before the next part.
  stop_slot(mixer, h2);

  // An 8-bit sample claims twice the output at its end: nothing lands outside the region,
  // and (checked by the sanitizer build) nothing is read past the sample.
  auto pcm = std::make_unique<std::uint8_t[]>(20);
  for (int i = 0; i < 20; ++i) pcm[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
  Sample eight;
  eight.data = pcm.get();
  eight.length = 20;
  eight.rate = 44100;
  eight.channels = 2;
  eight.value_bytes = 1;
  eight.type = kSampleFullVolume;
  int h3 = play_sample(mixer, &h3, eight);
  // The 16-byte region starts at offset 8, with marker bytes on both sides that must survive.
  Bytes guarded(64 + 16, 0x5a);
  mix_region(mixer, guarded.data() + 8, 16);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(guarded[static_cast<std::size_t>(i)], 0x5a);
    EXPECT_EQ(guarded[static_cast<std::size_t>(8 + 16 + i)], 0x5a);
  }
  EXPECT_EQ(slot_position(mixer, h3), 8) << "16 output bytes advance an 8-bit sample by 8";
  mix_region(mixer, guarded.data() + 8, 16);
  EXPECT_EQ(h3, -1) << "the rest of the sample was consumed";
  EXPECT_EQ(guarded[8 + 16], 0x5a);
}

// Every adder against its reference, over rates, channel counts, gains, odd lengths, start
// positions, 8-bit accounting and looping.
TEST(SoundMixAdders, FastPathMatchesReferenceTwin) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const int rates[] = {44100, 22050, 11025, 8000};
  // Lengths 7 and 1001 end in half a 16-bit value, and 6 bytes are one and a half stereo frames.
  const int lengths[] = {2, 6, 7, 64, 1001, 4096};
  const int regions[] = {16, 48, 3280, 8192};
  const SoundVolumes volumes[] = {{100, 100, 100}, {80, 100, 37}, {0, 0, 0}};
  for (int rate : rates)
    for (int channels : {1, 2})
      for (int length : lengths)
        for (int region : regions)
          for (const SoundVolumes& vol : volumes)
            for (int variant = 0; variant < 4; ++variant) {
              Bytes pcm(static_cast<std::size_t>(length));
              // Filled once, outside the twin loop, so that both paths play the same bytes.
              for (auto& b : pcm) b = static_cast<std::uint8_t>(random());
              Bytes outputs[2];
              int positions[2], handles[2];
              for (int twin = 0; twin < 2; ++twin) {
                Mixer m;
                reset_mixer(m);
                // Odd variants are normalised and variants 2 and 3 loop; variant 1 alone counts
                // 8-bit values. So variant 0 is a plain one-shot and variant 3 a normalised loop.
                mixer_set_normalize(m, variant & 1);
                mixer_set_volumes(m, vol);
                m.reference_mix = twin == 1;
                Sample s = test::pcm_sample(pcm, rate, channels, kSampleEffect);
                s.loop = variant >= 2;
                s.value_bytes = variant == 1 ? 1 : 2;
                s.left_volume = 100;
                // Differs from the left volume, so swapped channels would show.
                s.right_volume = 60;
                // Longer samples start a third of the way in: 64 starts at byte 21, an odd offset
                // in 16-bit data, while 2, 6 and 7 start at 0.
                handles[twin] = play_sample_at(m, &handles[twin], s, length > 8 ? length / 3 : 0);
                outputs[twin].assign(static_cast<std::size_t>(region), 0);
                mix_region(m, outputs[twin].data(), region);
                positions[twin] = slot_position(m, 0);
              }
              ASSERT_EQ(outputs[0], outputs[1]) << "rate " << rate << " channels " << channels << " length "
                                                << length << " region " << region << " variant " << variant;
              ASSERT_EQ(positions[0], positions[1]);
              ASSERT_EQ(handles[0], handles[1]);
            }
}

}  // namespace
}  // namespace vexa::sound
