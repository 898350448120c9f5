// Starting and closing the output, the failures that turn sound off, the poll's fills over the
// looping buffer (deterministic pulls), a lost buffer, position errors and the real pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/options.h"
#include "fixtures.h"

namespace vexa::sound {
namespace {

// Waits, for at most five seconds, until the sound thread has ended the sample under `handle`.
void wait_for_end(Mixer& mixer, const int& handle) {
  // A timeout is not reported here; callers check the handle afterwards. The handle is read
  // through read_handle because the sound thread may be changing it.
  auto start = std::chrono::steady_clock::now();
  while (read_handle(mixer, handle) >= 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

using test::Bytes;

// Counted in bytes. Tests that compare 16-bit values divide it by two again.
constexpr int kHalf = platform::kAudioBufferBytes / 2;

// A headless output whose play position can be made to fail.
class FlakyOutput : public platform::AudioOutput {
 public:
  // The wrapped output is borrowed, not owned, so it must outlive this object and the mixer that
  // holds it.
  explicit FlakyOutput(platform::HeadlessAudio* inner) : inner_(inner) {}
  long create_device() override { return inner_->create_device(); }
  long create_buffer(const platform::AudioBufferFormat& f) override { return inner_->create_buffer(f); }
  int volume() override { return inner_->volume(); }
  int buffer_size() override { return inner_->buffer_size(); }
  long play() override { return inner_->play(); }
  long stop() override { return inner_->stop(); }
  // Any nonzero code in fail is returned as it stands and p is left untouched; with kAudioOk the
  // call goes through to the inner output.
  long play_position(int& p) override { return fail ? fail : inner_->play_position(p); }
  long restore() override { return inner_->restore(); }
  long lock(int o, int b, platform::AudioLock& l) override { return inner_->lock(o, b, l); }
  void unlock(const platform::AudioLock& l) override { inner_->unlock(l); }
  long release_buffer() override { return inner_->release_buffer(); }
  long release_device() override { return inner_->release_device(); }
  long fail = platform::kAudioOk;

 private:
  platform::HeadlessAudio* inner_;
};

// Nothing moves by itself in this fixture: playback advances only on audio->pull and the buffer is
// filled only on sound_poll, so each byte heard can be predicted.
struct SoundManualOutput : ::testing::Test {
  Mixer mixer;
  core::Options options;
  // Borrowed from the mixer, which owns the output after start; it must not be used once
  // sound_close has run.
  platform::HeadlessAudio* audio = nullptr;
  void start(int normalize = 0) {
    platform::HeadlessAudioConfig config;
    config.paced = false;
    auto device = platform::make_headless_audio(config);
    audio = device.get();
    options.normalize_sample = normalize;
    // Must be set before sound_start, or a sound thread would poll alongside the test's own calls.
    mixer.run_thread = false;
    ASSERT_EQ(sound_start(mixer, std::move(device), options), 1);
  }
  // Also runs after a test that has closed the output itself, so a second sound_close has to be
  // harmless.
  void TearDown() override { sound_close(mixer); }
};

TEST_F(SoundManualOutput, StartNamesEveryStepAndCloseReleases) {
  test::LogCapture log;
  start();
  EXPECT_TRUE(mixer.sound_available);
  // Copied before the second start and the close add their own lines to the log.
  std::string text = log.text();
  for (const char* line : {"DirectSound: OK.\n", "SoundCooperativeLevel: OK.\n", "Primary sound buffer: OK.\n",
                           "Setting sound format: OK.\n", "Volume=0\n", "Buffer size=32768\n",
                           "Playing primary buffer: OK.\n", "Creating thread: OK.\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(sound_start(mixer, platform::make_headless_audio(), options), 0) << "a device exists already";
  sound_close(mixer);
  EXPECT_TRUE(log.has("Closing DirectSound\n"));
  EXPECT_FALSE(mixer.sound_available);
  EXPECT_EQ(mixer.buffer_size, 0);
}

// Each case makes one step fail while the zeros let the steps before it succeed, so the message
// names the step that stopped the start. A code without a name is printed in hex, 0x7b as 7b.
TEST(SoundStart, FailingStepTurnsSoundOff) {
  struct Case {
    long create_device, create_buffer, play;
    const char* message;
  } cases[] = {
      {platform::kAudioNoDriver, 0, 0, "DirectSound: (no available sound driver).\n"},
      {0, platform::kAudioBadFormat, 0, "Primary sound buffer: (unsupported wave format).\n"},
      {0, platform::kAudioAllocated, 0, "Primary sound buffer: (used by another application).\n"},
      {0, 0, 0x7b, "Playing primary buffer: (unknown error- 7b).\n"},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    platform::HeadlessAudioConfig config;
    config.paced = false;
    config.fail_create_device = c.create_device;
    config.fail_create_buffer = c.create_buffer;
    config.fail_play = c.play;
    Mixer mixer;
    core::Options options;
    EXPECT_EQ(sound_start(mixer, platform::make_headless_audio(config), options), 0);
    EXPECT_TRUE(log.has(c.message)) << c.message;
    EXPECT_TRUE(log.has("Sound is OFF.\n"));
    // A failed start must not keep the device it was given.
    EXPECT_EQ(mixer.output, nullptr);
    Sample s;
    int handle = -1;
    EXPECT_EQ(play_sample(mixer, &handle, s), -1) << "the game runs silently";
  }
  // No device at all (no driver on this machine).
  test::LogCapture log;
  // A null device is a valid argument and ends in the same silent state as a failing one.
  Mixer mixer;
  EXPECT_EQ(sound_start(mixer, nullptr, core::Options{}), 0);
  EXPECT_TRUE(log.has("Sound is OFF.\n"));
}

// The first fill after a clear writes the half opposite the play position; every later fill
// rewrites what playback consumed, heard one buffer length later; small fills wait.
TEST_F(SoundManualOutput, FillsFollowPlaybackOneBufferBehind) {
  start();
  // 30000 values are 15000 stereo frames or 60000 bytes, more than one buffer, so the fills have
  // to wrap around it.
  std::vector<int> values = test::tone(30000);
  Bytes pcm = test::pcm16(values);
  Sample s = test::pcm_sample(pcm, 44100, 2);
  int handle = -1;
  play_sample(mixer, &handle, s);

  // The polls take the time as an argument, so the test drives its own clock in steps of 50 ms.
  std::uint32_t now = 0;
  sound_poll(mixer, now);
  // With the play position at 0 the fill starts at the middle and runs to the end, where the
  // cursor wraps to 0.
  EXPECT_EQ(mixer.write_cursor, 0) << "filled from the middle to the end";
  audio->pull(100);
  sound_poll(mixer, now += 50);
  EXPECT_EQ(mixer.write_cursor, 0) << "400 bytes are less than a tenth of the buffer";
  Bytes heard;
  // 1000 frames are 4000 bytes, above a tenth of the 32768-byte buffer (3276), so each of these
  // polls has enough room to fill. The first capture also contains the 100 frames pulled earlier,
  // so heard begins at the very start of playback.
  auto pull_and_poll = [&](int frames) {
    audio->pull(frames);
    sound_poll(mixer, now += 50);
    Bytes got = audio->take_captured();
    heard.insert(heard.end(), got.begin(), got.end());
  };
  while (read_handle(mixer, handle) >= 0 || heard.size() < 2 * pcm.size()) pull_and_poll(1000);
  // One whole buffer more, at four bytes a frame, so that everything written by the earlier fills
  // has been played.
  pull_and_poll(platform::kAudioBufferBytes / 4);

  // What was heard: the cleared buffer up to the first filled half, then the sample, then silence.
  std::vector<int> out = test::values16(heard);
  // Half the buffer counted in 16-bit values: 16384 bytes are 8192 values of silence before the
  // sample begins.
  std::size_t lead = kHalf / 2;
  // Guards the iterator arithmetic below, which would run past the end of a shorter capture.
  ASSERT_GT(out.size(), lead + values.size());
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<long>(lead), [](int v) { return v == 0; }));
  // An exact match over the whole sample shows that no fill dropped, repeated or overwrote a part
  // of it.
  EXPECT_TRUE(std::equal(values.begin(), values.end(), out.begin() + static_cast<long>(lead)));
  EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(lead + values.size()), out.end(),
                          [](int v) { return v == 0; }));
  EXPECT_EQ(handle, -1);
}

TEST_F(SoundManualOutput, LostBufferRestartsFromAClearedBuffer) {
  test::LogCapture log;
  start();
  // A constant value sounds the same at any point of the loop, so the checks only have to tell
  // silence from sample.
  Bytes pcm = test::pcm16(std::vector<int>(40000, 1234));
  Sample s = test::pcm_sample(pcm, 44100, 2);
  s.loop = 1;
  int handle = -1;
  play_sample(mixer, &handle, s);
  sound_poll(mixer, 0);
  // 4096 frames are 16384 bytes, half the buffer; the next poll refills that half, and the whole
  // buffer then holds the sample.
  audio->pull(4096);
  sound_poll(mixer, 50);
  // Drops what was heard so far, so the capture below starts after the loss.
  audio->take_captured();

  audio->lose_buffer();
  // This poll has to notice the loss, restore the buffer, clear it and fill the opposite half.
  sound_poll(mixer, 100);
  EXPECT_FALSE(log.has("GetSoundBufPos:")) << "a restored buffer is silent about it";
  // Restarted at position 0 with the opposite half filled: a half buffer of silence comes first.
  audio->pull(platform::kAudioBufferBytes / 4);
  std::vector<int> out = test::values16(audio->take_captured());
  ASSERT_EQ(out.size(), static_cast<std::size_t>(platform::kAudioBufferBytes / 2));
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + kHalf / 2, [](int v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(out.begin() + kHalf / 2, out.end(), [](int v) { return v == 1234; }));
  // Losing the buffer does not end the sample: it loops on in slot 0.
  EXPECT_EQ(read_handle(mixer, handle), 0);
}

TEST_F(SoundManualOutput, ResettingTheMixerSilencesWhatIsAlreadyInTheBuffer) {
  start();
  Bytes pcm = test::pcm16(std::vector<int>(40000, 777));
  Sample s = test::pcm_sample(pcm, 44100, 2);
  s.loop = 1;
  // A null handle address is allowed when the caller doesn't want to hear about the end of the
  // sample.
  play_sample(mixer, nullptr, s);
  sound_poll(mixer, 0);
  audio->pull(4096);
  sound_poll(mixer, 50);  // now the whole buffer holds the sample
  audio->take_captured();
  reset_mixer(mixer);     // as at shutdown: every sample stops
  EXPECT_EQ(s.play_count, 0);
  // The reset empties the slots, but the buffer still holds the value 777; this poll has to
  // replace it before playback reaches it.
  sound_poll(mixer, 100);
  // Pulls one whole buffer, so a leftover in either half would show up.
  audio->pull(platform::kAudioBufferBytes / 4);
  std::vector<int> out = test::values16(audio->take_captured());
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int v) { return v == 0; }));
}

TEST(SoundPoll, PositionErrorsAreReportedOnceAndTheRecoveryAnnounced) {
  test::LogCapture log;
  platform::HeadlessAudioConfig config;
  config.paced = false;
  // Declared before the mixer and therefore destroyed after it, because the FlakyOutput owned by
  // the mixer still points here.
  auto inner = platform::make_headless_audio(config);
  auto flaky = std::make_unique<FlakyOutput>(inner.get());
  // Kept to switch the failure on and off once the mixer has taken ownership.
  FlakyOutput* output = flaky.get();
  Mixer mixer;
  mixer.run_thread = false;
  ASSERT_EQ(sound_start(mixer, std::move(flaky), core::Options{}), 1);

  // Set only after the start, so that starting itself is not disturbed.
  output->fail = platform::kAudioGeneric;
  sound_poll(mixer, 0);
  sound_poll(mixer, 50);
  std::string text = log.text();
  std::size_t first = text.find("GetSoundBufPos: (generic).\n");
  EXPECT_NE(first, std::string::npos);
  // Searching from one character past the first hit finds a second report if the second failing
  // poll wrote one.
  EXPECT_EQ(text.find("GetSoundBufPos: (generic).\n", first + 1), std::string::npos) << "reported once";

  output->fail = platform::kAudioOk;
  sound_poll(mixer, 100);
  EXPECT_TRUE(log.has("GetSoundBufPos: OK\n"));
  // A late poll is reported with the time since the previous one.
  sound_poll(mixer, 150);
  // 400 - 150 gives the 250 ms in the message. Nothing is pulled in this test, so the position
  // stays 0.
  sound_poll(mixer, 400);
  EXPECT_TRUE(log.has("sound write delay: elapsed= 250, low=1, pos=0, counter=2\n")) << log.text();
  sound_close(mixer);
}

TEST(SoundThread, PlaysAtTheRealPaceOnTheHeadlessOutput) {
  Mixer mixer;
  // The default configuration is paced and the mixer runs its own thread, so this test depends on
  // real time, unlike the manual ones.
  auto device = platform::make_headless_audio();
  platform::HeadlessAudio* audio = device.get();
  ASSERT_EQ(sound_start(mixer, std::move(device), core::Options{}), 1);
  mixer_set_normalize(mixer, false);
  // 44100 / 5 * 2 = 17640 values, or 8820 stereo frames.
  std::vector<int> values = test::tone(44100 / 5 * 2, 9);  // 0.2 s
  Bytes pcm = test::pcm16(values);
  Sample s = test::pcm_sample(pcm, 44100, 2);
  int handle = -1;
  play_sample(mixer, &handle, s);
  wait_for_end(mixer, handle);
  // The handle ends when the last bytes are mixed, not when they are played. A 32768-byte buffer
  // lasts about 186 ms at 176400 bytes a second, so 400 ms cover it twice.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // until the last fill has been heard
  std::vector<int> out = test::values16(audio->take_captured());
  sound_close(mixer);  // frees the output
  EXPECT_EQ(handle, -1);
  // The silence before the sample has no fixed length on a running thread, so the values are
  // searched for as one unbroken run.
  auto found = std::search(out.begin(), out.end(), values.begin(), values.end());
  EXPECT_NE(found, out.end()) << "the sample was heard whole, in one piece";
}

TEST(SoundErrors, NamesOfResultCodes) {
  char buffer[64];
  EXPECT_STREQ(audio_error_name(platform::kAudioOk, buffer, sizeof buffer), "OK");
  EXPECT_STREQ(audio_error_name(platform::kAudioBufferLost, buffer, sizeof buffer), "buffer lost");
  // A code without a name is written into the caller's buffer in hex.
  EXPECT_STREQ(audio_error_name(0x80004005L + 1, buffer, sizeof buffer), "unknown error- 80004006");
  // The same 32 bits as 0x80004005, given as a negative number. Where long has 64 bits the sign
  // extension makes it a different value, so it has no name, yet only the low eight hex digits are
  // printed.
  EXPECT_STREQ(audio_error_name(-2147467259L, buffer, sizeof buffer), "unknown error- 80004005");
}

}  // namespace
}  // namespace vexa::sound

namespace vexa::sound {
namespace {

// The SDL output on SDL's dummy driver (real pace, no sound card), and on a driver that does
// not exist, which must leave the game silent.
TEST(SoundSdl2Output, StartsOnTheDummyDriverAndFailsSoftlyWithoutOne) {
  test_support::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  struct Case {
    const char* driver;
    int started;
  } cases[] = {{"dummy", 1}, {"no-such-driver", 0}};
  for (const Case& c : cases) {
    test::LogCapture log;
    // SDL reads this variable when its audio starts, so it has to be set before sound_start.
    driver.set(c.driver);
    Mixer mixer;
    ASSERT_EQ(sound_start(mixer, platform::make_sdl2_audio(), core::Options{}), c.started) << c.driver;
    if (!c.started) {
      EXPECT_TRUE(log.has("Sound is OFF.\n"));
      // The failed start left no output behind, so there is nothing to play on or close.
      continue;
    }
    EXPECT_TRUE(log.has("Buffer size=32768\n"));
    Bytes pcm = test::pcm16(std::vector<int>(4410 * 2, 300));  // 0.1 s
    Sample s = test::pcm_sample(pcm, 44100, 2);
    int handle = -1;
    play_sample(mixer, &handle, s);
    // Returns after five seconds at the latest; the check below then fails if the device took
    // nothing.
    wait_for_end(mixer, handle);
    EXPECT_EQ(read_handle(mixer, handle), -1) << "the dummy device consumed the buffer";
    sound_close(mixer);
  }
}

}  // namespace
}  // namespace vexa::sound
