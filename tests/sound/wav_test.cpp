// The WAVE reader: formats and chunk orders that load, files that must fail (with nothing left
// owned), normalisation, loading without sound, and loading through the file layer.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "sound/wav.h"
#include "storage/archive.h"

namespace vexa::sound {
namespace {

using test::Bytes;
using test::WavLayout;

// The body is filler; the tests put such chunks around the ones that matter to see the reader step
// over them.
Bytes chunk(const char* id, std::size_t size, std::uint32_t declared = 0xffffffffu) {
  Bytes b;
  test::put_chunk(b, id, Bytes(size, 0x11), declared);
  return b;
}

// The default options normalise, which would change the PCM the tests compare with their input.
SampleLoadOptions plain() {
  SampleLoadOptions o;
  o.normalize = false;
  return o;
}

TEST(SoundWav, FormatsAndChunkOrdersThatLoad) {
  // Eight values, 16 bytes, serve each layout, the 8-bit ones too: only the headers differ, so the
  // expected length is the same throughout.
  Bytes pcm = test::pcm16({1, -2, 3, -4, 5, -6, 7, -8});
  WavLayout base;
  struct Case {
    const char* what;
    WavLayout layout;
    int rate, channels, value_bytes;
  };
  // Changes a copy, so one case's settings don't reach the next.
  auto with = [&](auto change) {
    WavLayout s = base;
    change(s);
    return s;
  };
  // Stereo keeps the file's rate while mono reports half of it, rounded down: 44100 becomes 22050
  // and 11025 becomes 5512. A format chunk of 14 bytes is enough, but one of 10 is passed over and
  // the search goes on to the real one.
  Case cases[] = {
      {"16-bit stereo 44100", base, 44100, 2, 2},
      {"16-bit mono 44100", with([](WavLayout& s) { s.channels = 1; }), 22050, 1, 2},
      {"16-bit mono 22050", with([](WavLayout& s) { s.channels = 1, s.rate = 22050; }), 11025, 1, 2},
      {"8-bit mono 11025", with([](WavLayout& s) { s.channels = 1, s.rate = 11025, s.bits = 8; }), 5512, 1, 1},
      {"8-bit stereo 22050", with([](WavLayout& s) { s.rate = 22050, s.bits = 8; }), 22050, 2, 1},
      {"14-byte format", with([](WavLayout& s) { s.format_size = 14; }), 44100, 2, 2},
      {"18-byte format", with([](WavLayout& s) { s.format_size = 18; }), 44100, 2, 2},
      {"LIST between format and data", with([](WavLayout& s) { s.between = chunk("LIST", 26); }), 44100, 2, 2},
      {"chunks before the format", with([](WavLayout& s) { s.before_format = chunk("fact", 4); }), 44100, 2, 2},
      {"a too-short fmt chunk is skipped", with([](WavLayout& s) { s.before_format = chunk("fmt ", 10); }), 44100,
       2, 2},
      {"data before the format", with([](WavLayout& s) { s.data_first = true; }), 44100, 2, 2},
      {"a chunk after the data", with([](WavLayout& s) { s.after_data = chunk("cue ", 12); }), 44100, 2, 2},
  };
  for (const Case& c : cases) {
    Bytes file = test::make_wav(c.layout, pcm);
    Sample s;
    ASSERT_EQ(load_sample_memory(s, file.data(), file.size(), c.what, kSampleSpeech, plain()), 0) << c.what;
    EXPECT_EQ(s.rate, c.rate) << c.what;
    EXPECT_EQ(s.channels, c.channels) << c.what;
    EXPECT_EQ(s.value_bytes, c.value_bytes) << c.what;
    ASSERT_EQ(s.length, static_cast<int>(pcm.size())) << c.what;
    // The bytes must arrive unchanged, for 8-bit files as well; the reader converts nothing on the
    // way.
    EXPECT_EQ(Bytes(s.data, s.data + s.length), pcm) << c.what;
    EXPECT_EQ(s.type, kSampleSpeech);
    EXPECT_EQ(s.priority, kDefaultPriority);
    EXPECT_EQ(s.left_volume, 100);
    EXPECT_EQ(s.loop, 0);
    EXPECT_EQ(s.stream, nullptr);
    release_sample(s);
    EXPECT_EQ(s.data, nullptr);
  }
}

TEST(SoundWav, BrokenFilesFailAndOwnNothing) {
  Bytes pcm = test::pcm16({1, 2, 3, 4});
  Bytes good = test::make_wav(WavLayout{}, pcm);
  auto wav = [&](auto change) {
    WavLayout s;
    change(s);
    return test::make_wav(s, pcm);
  };
  Bytes lying_data = good;  // the data chunk claims more bytes than the file has
  // The chunk's size field is the four bytes before the PCM, lowest byte first, so this turns the
  // size 8 into 255.
  lying_data[good.size() - pcm.size() - 4] = 0xff;
  // Cuts the PCM and the eight-byte header of its chunk.
  Bytes no_data(good.begin(), good.end() - static_cast<long>(pcm.size()) - 8);
  // 12 bytes of RIFF header, 8 of chunk header and only 10 of the format itself.
  Bytes short_format(good.begin(), good.begin() + 12 + 8 + 10);
  Bytes not_wave = good;
  // The form type follows "RIFF" and the four-byte size.
  std::memcpy(not_wave.data() + 8, "AVI ", 4);
  Bytes huge_skip = test::make_wav(WavLayout{}, pcm);
  Bytes header_only(good.begin(), good.begin() + 12);
  // The size reads 0xfffffff0. Added to the chunk body's offset 20 in 32 bits it would wrap to 4,
  // back inside the file, so the reader must compare it with the bytes that remain.
  huge_skip.insert(huge_skip.begin() + 12, {'J', 'U', 'N', 'K', 0xf0, 0xff, 0xff, 0xff});
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"format tag 3 (float)", wav([](WavLayout& s) { s.format_tag = 3; })},
      {"zero channels", wav([](WavLayout& s) { s.channels = 0; })},
      {"data size past the end", lying_data},
      {"no data chunk", no_data},
      {"truncated format", short_format},
      {"RIFF but not WAVE (tried as Ogg)", not_wave},
      {"a chunk size past the end", huge_skip},
      {"header only", header_only},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    Sample s;
    // No release follows, so a failed load must have freed what it allocated and left the sample
    // empty.
    EXPECT_EQ(load_sample_memory(s, c.file.data(), c.file.size(), c.what, kSampleEffect, plain()), 1) << c.what;
    EXPECT_EQ(s.data, nullptr) << c.what;
    EXPECT_EQ(s.length, 0) << c.what;
    EXPECT_EQ(s.stream, nullptr) << c.what;
  }
}

// Each value is multiplied by 32760 / peak. A peak of 200 gives 163.8, so 100 becomes 16380 and 50
// becomes 8190. A file louder than the target is scaled down: 32767 * 32760 / 32768 is just above
// 32759 and loses its fraction. Silence has a peak of 0 and must stay as it is, without a
// division.
TEST(SoundWav, NormalisationScalesThePeakTo32760) {
  struct Case {
    std::vector<int> in, out;
  } cases[] = {
      {{16380, -8190, 3, 0}, {32760, -16380, 6, 0}},
      {{100, -200, 50}, {16380, -32760, 8190}},
      {{-32768, 32767}, {-32760, 32759}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes file = test::make_wav(WavLayout{}, test::pcm16(c.in));
    Sample s;
    ASSERT_EQ(load_sample_memory(s, file.data(), file.size(), "n", kSampleEffect, SampleLoadOptions{}), 0);
    EXPECT_EQ(test::values16(s.data, static_cast<std::size_t>(s.length)), c.out);
    release_sample(s);
    // The same Sample is loaded again, which is allowed once release_sample has emptied it.
    ASSERT_EQ(load_sample_memory(s, file.data(), file.size(), "n", kSampleEffect, plain()), 0);
    EXPECT_EQ(test::values16(s.data, static_cast<std::size_t>(s.length)), c.in) << "left alone when off";
    release_sample(s);
  }
}

TEST(SoundWav, WithoutSoundTheFormatIsKeptAndThePcmIsSilent) {
  Bytes file = test::make_wav(WavLayout{}, test::pcm16({5, 6, 7, 8}));
  SampleLoadOptions off;
  off.sound_available = false;
  Sample s;
  ASSERT_EQ(load_sample_memory(s, file.data(), file.size(), "quiet", kSampleEffect, off), 0);
  EXPECT_EQ(s.length, 8);
  EXPECT_EQ(s.rate, 44100);
  // The length passed is in bytes: 8 bytes hold the four values, all zero although the file has 5
  // to 8.
  EXPECT_EQ(test::values16(s.data, 8), (std::vector<int>{0, 0, 0, 0}));
  release_sample(s);
}

TEST(SoundWav, LoadsThroughTheFileLayer) {
  test::ScratchDir dir;
  Bytes pcm = test::pcm16({9, -9});
  std::string path = dir.write("f001.wav", test::make_wav(WavLayout{}, pcm));
  storage::Archives archives;
  Sample s;
  ASSERT_EQ(load_sample(archives, s, path.c_str(), kSampleEffect, plain()), 0);
  EXPECT_EQ(Bytes(s.data, s.data + s.length), pcm);
  release_sample(s);
  // Reuses the released sample; a missing file gives the same result 1 as a broken one and leaves
  // no data behind.
  EXPECT_EQ(load_sample(archives, s, dir.file("missing.wav").c_str(), kSampleEffect, plain()), 1);
  EXPECT_EQ(s.data, nullptr);
}

TEST(SoundTestSample, LoadsOnTheFirstCallAndPlaysFromTheSecond) {
  test::ScratchDir dir;
  dir.write(kTestSampleName, test::make_wav(test::WavLayout{}, test::pcm16({100, -50, 25, 0})));
  std::filesystem::path saved = std::filesystem::current_path();
  // play_test_sample is given no directory, so the file is found relative to the current one.
  std::filesystem::current_path(dir.path);
  test::LogCapture log;
  storage::Archives archives;
  Mixer mixer;
  TestSample sample;
  // The mixer has not been reset yet, and the sample must stay unloaded so that a later call can
  // still load it.
  EXPECT_EQ(play_test_sample(sample, mixer, archives), 0) << "nothing while sound is off";
  EXPECT_FALSE(sample.loaded);
  reset_mixer(mixer);
  EXPECT_EQ(play_test_sample(sample, mixer, archives), 0);
  EXPECT_TRUE(sample.loaded);
  EXPECT_EQ(mixer.active_count, 0) << "the first call only loads";
  EXPECT_TRUE(log.has("sample load: 0\n"));
  // The number after "bits" is the bytes per value, 2 for 16-bit PCM, and the length counts bytes.
  EXPECT_TRUE(log.has("sample rate: 44100 length: 8 bits: 2 channels: 2\n"));
  EXPECT_EQ(test::values16(sample.sample.data, 8), (std::vector<int>{100, -50, 25, 0})) << "not normalised";
  // From here the result is a slot index: 0 for this call and 1 for the next, as the first
  // playback still holds slot 0. The 0 of the earlier calls meant that nothing was started.
  EXPECT_EQ(play_test_sample(sample, mixer, archives), 0);
  EXPECT_EQ(play_test_sample(sample, mixer, archives), 1);
  EXPECT_EQ(sample.sample.play_count, 2);
  // Both slots must stop before the PCM is freed, since they would otherwise go on mixing from it.
  free_test_sample(sample, mixer);
  EXPECT_EQ(mixer.active_count, 0);
  EXPECT_EQ(sample.sample.data, nullptr);
  // Restored before the scratch directory goes away. The checks above are all EXPECTs, so a
  // failing one doesn't return early and leave later tests in the wrong directory.
  std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace vexa::sound
