// The eight mixing slots: the priority replacement rule, refusals, stop and rewind, and the
// main thread starting and stopping samples while the sound thread mixes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/options.h"
#include "fixtures.h"

namespace vexa::sound {
namespace {

using test::Bytes;

// A larger number means less important. The first slot with the largest number gives way if that
// number is at least the incoming one: 110 replaces the 120 in slot 2, not the one in slot 4,
// while 101 is refused against eight samples of 100.
TEST(SoundSlots, PriorityDecidesWhichSlotGivesWay) {
  struct Case {
    int playing[kMixSlots];
    int incoming;
    int expected;  // slot index, or -1 refused
  } cases[] = {
      {{100, 100, 100, 100, 100, 100, 100, 100}, 100, 0},  // the first of the least important
      {{100, 100, 120, 100, 120, 100, 100, 100}, 110, 2},
      {{100, 100, 100, 100, 100, 100, 100, 100}, 101, -1},
      {{50, 50, 50, 50, 50, 50, 50, 50}, 50, 0},
      {{50, 50, 50, 50, 50, 50, 50, 90}, 1, 7},
  };
  Bytes pcm = test::pcm16(std::vector<int>(64, 1));
  for (const Case& c : cases) {
    test::LogCapture log;
    Mixer mixer;
    reset_mixer(mixer);
    Sample samples[kMixSlots];
    int handles[kMixSlots];
    for (int i = 0; i < kMixSlots; ++i) {
      samples[i] = test::pcm_sample(pcm, 44100, 2, kSampleEffect);
      samples[i].priority = c.playing[i];
      // The address is passed as well as the result stored, so a later replacement can write -1
      // into the owner's variable. Free slots are taken in ascending order.
      handles[i] = play_sample(mixer, &handles[i], samples[i]);
      ASSERT_EQ(handles[i], i);
    }
    Sample incoming = test::pcm_sample(pcm, 44100, 2, kSampleEffect);
    incoming.priority = c.incoming;
    int handle = play_sample(mixer, &handle, incoming);
    EXPECT_EQ(handle, c.expected) << "incoming priority " << c.incoming;
    if (c.expected >= 0) {
      EXPECT_EQ(handles[c.expected], -1) << "the replaced owner hears that its slot ended";
      EXPECT_EQ(samples[c.expected].play_count, 0);
      EXPECT_EQ(incoming.play_count, 1);
    } else {
      // The text is fixed because 101 is the incoming priority of the only refused case.
      EXPECT_TRUE(log.has("Cannot start sample (type=2,priority=101).\n"));
      EXPECT_EQ(incoming.play_count, 0);
    }
    // A replacement ends one sample and starts another, and a refusal changes nothing, so all
    // slots stay busy either way.
    EXPECT_EQ(mixer.active_count, kMixSlots);
  }
}

TEST(SoundSlots, StopRewindAndRefusals) {
  Mixer mixer;
  Bytes pcm = test::pcm16(std::vector<int>(64, 1));
  Sample s = test::pcm_sample(pcm, 44100, 2);
  // Any value that play_sample would not write itself; a refused call must leave the caller's
  // variable alone.
  int handle = 5;
  EXPECT_EQ(play_sample(mixer, &handle, s), -1) << "refused before the mixer is reset";
  EXPECT_EQ(handle, 5);

  reset_mixer(mixer);
  // The same sample may play in several slots, each with its own position and handle; play_count
  // adds them up.
  int a = play_sample(mixer, &a, s);
  int b = play_sample(mixer, &b, s);
  EXPECT_EQ(s.play_count, 2);
  for (int index : {-1, 8, 100, 5}) stop_slot(mixer, index);  // outside 0..7 or inactive: ignored
  EXPECT_EQ(mixer.active_count, 2);

  Bytes out(64);
  // 32 bytes are less than the sample's 128, so both slots are still playing and their positions
  // are 32.
  mix_region(mixer, out.data(), 32);
  EXPECT_EQ(slot_position(mixer, a), 32);
  rewind_slot(mixer, a);
  EXPECT_EQ(slot_position(mixer, a), 0);
  EXPECT_EQ(s.play_count, 2) << "rewinding one slot keeps the count of the others";

  stop_slot(mixer, a);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(s.play_count, 1);
  // Ends every slot that still plays the sample, here only b, and reports -1 through its handle.
  stop_sample(mixer, s);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(sample_play_count(mixer, s), 0);
  EXPECT_EQ(mixer.active_count, 0);
}

// The main thread starts, rewinds and stops samples while the sound thread fills the paced
// headless buffer; run under ThreadSanitizer too.
TEST(SoundSlots, MainThreadChangesSlotsWhileTheSoundThreadMixes) {
  Mixer mixer;
  core::Options options;
  ASSERT_EQ(sound_start(mixer, platform::make_headless_audio(), options), 1);
  Bytes pcm = test::pcm16(test::tone(4410 * 2));
  Sample samples[12];
  int handles[12];
  // Twelve samples compete for eight slots with priorities 100 to 103, so starts may replace or be
  // refused; every third sample loops and would not end by itself.
  for (int i = 0; i < 12; ++i) {
    samples[i] = test::pcm_sample(pcm, 44100, 2, kSampleEffect);
    samples[i].loop = i % 3 == 0;
    samples[i].priority = 100 + i % 4;
    handles[i] = -1;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
    int i = round % 12;
    // The sound thread may end this slot before the call below reaches it. Only this thread starts
    // samples, so the slot cannot pass to another sample in between.
    int current = read_handle(mixer, handles[i]);
    if (current < 0)
      play_sample(mixer, &handles[i], samples[i]);
    else if (round % 5 == 0)
      rewind_slot(mixer, current);
    else
      stop_slot(mixer, current);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The looping samples have to be stopped by hand, and all of them before the samples, handles
  // and PCM that the slots refer to go out of scope.
  for (Sample& s : samples) stop_sample(mixer, s);
  sound_close(mixer);
  // Whatever order the calls fell in, each start must be matched by one end: no count left over
  // and each owner told.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(samples[i].play_count, 0) << "sample " << i;
    EXPECT_EQ(handles[i], -1) << "sample " << i;
  }
  EXPECT_EQ(mixer.active_count, 0);
}

}  // namespace
}  // namespace vexa::sound
