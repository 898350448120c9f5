// Ogg Vorbis samples made at test time with the system's encoder: the format a load reports,
// progressive decoding against a plain libvorbisfile decode, mixing while decoding, and
// damaged files.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "sound/ogg_stream.h"
#include "storage/archive.h"

namespace vexa::sound {
namespace {

using test::Bytes;

// One encoded file per channel count, shared by the tests of this file.
struct SoundOgg : ::testing::Test {
  // The fixture is static, so both files are encoded once for the suite; dir owns the scratch
  // directory and is deleted only in TearDownTestSuite.
  static inline test::ScratchDir* dir = nullptr;
  static inline std::string stereo, mono;
  static void SetUpTestSuite() {
    dir = new test::ScratchDir;
    test::WavLayout s;
    // 44100 * 2 values at 44100 Hz stereo last one second and take 176400 bytes of 16-bit PCM, the
    // length the tests below expect.
    std::string wav = dir->write("stereo.wav", test::make_wav(s, test::pcm16(test::tone(44100 * 2, 3))));
    stereo = test::encode_ogg(wav, dir->file("stereo.ogg"));
    s.channels = 1;
    s.rate = 22050;
    wav = dir->write("mono.wav", test::make_wav(s, test::pcm16(test::tone(22050 / 2, 4))));
    mono = test::encode_ogg(wav, dir->file("mono.ogg"));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    // An empty path means that encoding produced no file. Skipping in SetUp keeps the test body
    // from running at all.
    if (stereo.empty() || mono.empty()) GTEST_SKIP() << "no Vorbis encoder (oggenc or ffmpeg) on this machine";
  }
  storage::Archives archives;

  // The whole PCM as libvorbisfile gives it, read straight from the file.
  static Bytes plain_decode(const std::string& path) {
    OggVorbis_File vf;
    Bytes out;
    // A failed open returns an empty result, which the size check in the progressive test turns
    // into a failure.
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    char buffer[4096];
    int bitstream = 0;
    long got;
    // The arguments ask for little-endian, two-byte, signed values. ov_read returns 0 at the end
    // and a negative number on an error, and either one ends the loop.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream)) > 0)
      out.insert(out.end(), buffer, buffer + got);
    ov_clear(&vf);
    return out;
  }
};

TEST_F(SoundOgg, LoadReportsTheFormatAndDecodesNothingYet) {
  struct Case {
    std::string* path;
    int rate, channels, length;
  } cases[] = {
      {&stereo, 44100, 2, 176400},
      {&mono, 11025, 1, 22050},  // a one-channel 22050 Hz stream, half a second
  };
  for (const Case& c : cases) {
    Sample s;
    ASSERT_EQ(load_sample(archives, s, c.path->c_str(), kSampleMusic, SampleLoadOptions{}), 0) << *c.path;
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.value_bytes, 2);
    EXPECT_EQ(s.length, c.length);
    EXPECT_EQ(s.type, kSampleMusic);
    ASSERT_NE(s.stream, nullptr);
    // The buffer already has its full decoded size after the load but holds zeros until decoding
    // writes into it.
    EXPECT_EQ(Bytes(s.data, s.data + s.length), Bytes(static_cast<std::size_t>(c.length), 0)) << "silent";
    release_sample(s);
    EXPECT_EQ(s.stream, nullptr);
  }
}

TEST_F(SoundOgg, ProgressiveDecodeMatchesAPlainFullDecode) {
  Bytes expected = plain_decode(stereo);
  ASSERT_EQ(expected.size(), 176400u);
  // The sizes cover many small steps, a piece that is no multiple of the four-byte frame, a large
  // piece, and the whole sample at once.
  for (int piece : {1000, 3277, 65536, 176400}) {
    Sample s;
    ASSERT_EQ(load_sample(archives, s, stereo.c_str(), kSampleMusic, SampleLoadOptions{}), 0);
    int total = 0;
    // The cap keeps a decoder that makes no progress from hanging the test; pieces of 1000 bytes
    // need about 177 calls.
    for (int calls = 0; calls < 10000; ++calls) {
      int got = decode_more_locked(s, piece);
      // The total has to end the loop: a finished stream goes on returning the requested count, so
      // waiting for 0 would not work.
      if (got <= 0 || total + got >= s.length) {
        total += got > 0 ? got : 0;
        break;
      }
      total += got;
    }
    EXPECT_EQ(total, s.length) << "piece " << piece;
    EXPECT_EQ(Bytes(s.data, s.data + s.length), expected) << "piece " << piece;
    EXPECT_EQ(decode_more_locked(s, 10), 10) << "a done stream reports the wish as met";
    release_sample(s);
  }
}

TEST_F(SoundOgg, MixingDecodesAsTheSamplePlays) {
  Bytes expected = plain_decode(stereo);
  Sample s;
  ASSERT_EQ(load_sample(archives, s, stereo.c_str(), kSampleFullVolume, SampleLoadOptions{}), 0);
  Mixer mixer;
  reset_mixer(mixer);
  // Normalising would change the values, and the comparison below is byte for byte.
  mixer_set_normalize(mixer, false);
  // The mixer keeps the address of handle and writes -1 there when the sample ends, which is what
  // stops the loop below.
  int handle = play_sample(mixer, &handle, s);
  Bytes heard;
  Bytes region(4096);
  while (handle >= 0) {
    mix_region(mixer, region.data(), static_cast<int>(region.size()));
    heard.insert(heard.end(), region.begin(), region.end());
  }
  // Regions are whole blocks of 4096 bytes, so 176400 bytes need at least 44 of them (180224
  // bytes). The silence after the sample is cut off.
  heard.resize(expected.size());
  EXPECT_EQ(heard, expected);
  release_sample(s);
}

TEST_F(SoundOgg, DamagedFilesFailOrGoSilentWithoutHarm) {
  Bytes file = test::read_file(stereo);
  ASSERT_GT(file.size(), 2000u);
  Bytes middle = file;
  // XOR with a nonzero value changes each of the 300 bytes. The size check above keeps this range
  // and the 200-byte cut inside the file.
  for (std::size_t i = file.size() / 2; i < file.size() / 2 + 300; ++i) middle[i] ^= 0x5a;
  Bytes truncated(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
  Bytes headers_only(file.begin(), file.begin() + 200);
  Bytes magic_only = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* what;
    Bytes bytes;
    bool may_load;
  } cases[] = {
      {"corrupt middle", middle, true},
      {"truncated", truncated, true},
      {"headers cut", headers_only, false},
      {"magic and garbage", magic_only, false},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    Sample s;
    int result = load_sample_memory(s, c.bytes.data(), c.bytes.size(), c.what, kSampleMusic, SampleLoadOptions{});
    if (!c.may_load) {
      EXPECT_EQ(result, 1) << c.what;
      EXPECT_EQ(s.stream, nullptr);
      continue;
    }
    // Damage behind the headers may be refused or accepted; only an accepted file has a stream to
    // run to its end.
    if (result != 0) continue;
    // 1000 calls of 8192 bytes ask for far more than the sample holds, so reaching the cap means
    // the stream never finished.
    for (int calls = 0; calls < 1000 && !s.stream->done; ++calls) decode_more_locked(s, 8192);
    EXPECT_TRUE(s.stream->done) << c.what << ": decoding came to an end";
    EXPECT_LE(s.stream->decoded, s.length);
    release_sample(s);
  }
}

}  // namespace
}  // namespace vexa::sound
