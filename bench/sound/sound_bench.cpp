// Benchmarks of the sound core, each as a ratio against a baseline timed in the same run:
// our mixer against a bare loop summing the same PCM, and our progressive Ogg decode against a
// bare ov_read loop over the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/ogg_stream.h"

namespace {

using namespace vexa::sound;
using Clock = std::chrono::steady_clock;

constexpr int kSecondBytes = 176400;
constexpr int kFillBytes = 8816;  // one 50 ms fill, rounded to 16
constexpr int kSampleValues = 44100 * 2 * 3;

std::vector<std::int16_t> make_pcm(int seed) {
  std::vector<std::int16_t> pcm(kSampleValues);
  std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u;
  for (auto& v : pcm) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<std::int16_t>(x >> 20);
  }
  return pcm;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One second of output from eight looping 44100 Hz stereo samples. Arg 0: unity gain (plain
// divisor, full volumes), arg 1: normalised mixing with non-unity gains.
void BM_MixEightSamplesAgainstPlainSum(benchmark::State& state) {
  bool scaled = state.range(0) == 1;
  std::vector<std::vector<std::int16_t>> pcm;
  for (int i = 0; i < kMixSlots; ++i) pcm.push_back(make_pcm(i + 1));
  Mixer mixer;
  reset_mixer(mixer);
  mixer_set_normalize(mixer, scaled);
  Sample samples[kMixSlots];
  for (int i = 0; i < kMixSlots; ++i) {
    samples[i].data = reinterpret_cast<std::uint8_t*>(pcm[static_cast<std::size_t>(i)].data());
    samples[i].length = kSampleValues * 2;
    samples[i].rate = 44100;
    samples[i].channels = 2;
    samples[i].value_bytes = 2;
    samples[i].loop = 1;
    samples[i].type = kSampleFullVolume;
    if (scaled) samples[i].left_volume = 70;
    play_sample(mixer, nullptr, samples[i]);
  }
  std::vector<std::uint8_t> out(kFillBytes);
  std::vector<std::int16_t> sum(kFillBytes / 2);
  double mixer_time = 0, baseline_time = 0;
  std::size_t base_position = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int done = 0; done < kSecondBytes; done += kFillBytes) mix_region(mixer, out.data(), kFillBytes);
    benchmark::DoNotOptimize(out.data());
    mixer_time += seconds_since(start);

    start = Clock::now();
    for (int done = 0; done < kSecondBytes; done += kFillBytes) {
      std::memset(sum.data(), 0, sum.size() * 2);
      for (const auto& p : pcm) {
        // The same looping read as the mixer's, in at most two contiguous pieces.
        std::size_t first = std::min(sum.size(), p.size() - base_position);
        for (std::size_t k = 0; k < first; ++k) sum[k] = static_cast<std::int16_t>(sum[k] + p[base_position + k]);
        for (std::size_t k = first; k < sum.size(); ++k) sum[k] = static_cast<std::int16_t>(sum[k] + p[k - first]);
      }
      base_position = (base_position + sum.size()) % pcm[0].size();
      benchmark::DoNotOptimize(sum.data());
    }
    baseline_time += seconds_since(start);
  }
  state.counters["mixer_ms_per_s"] = 1000 * mixer_time / static_cast<double>(state.iterations());
  state.counters["plain_sum_ms_per_s"] = 1000 * baseline_time / static_cast<double>(state.iterations());
  state.counters["ratio_mixer_to_plain"] = mixer_time / baseline_time;
}
BENCHMARK(BM_MixEightSamplesAgainstPlainSum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An encoded 5-second stereo file made with the system's encoder, kept for the run.
struct OggFixture {
  std::string path;
  std::vector<std::uint8_t> bytes;
  OggFixture() {
    char dir[] = "/tmp/vexa_sound_bench_XXXXXX";
    if (!mkdtemp(dir)) return;
    std::string wav = std::string(dir) + "/b.wav", ogg = std::string(dir) + "/b.ogg";
    std::string cmd = "ffmpeg -loglevel quiet -y -f lavfi -i 'sine=frequency=440:duration=5' -ac 2 -ar 44100 '" + wav +
                      "' && oggenc -Q -q 4 -o '" + ogg + "' '" + wav + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return;
    std::FILE* f = std::fopen(ogg.c_str(), "rb");
    if (!f) return;
    std::uint8_t buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(f);
    path = ogg;
  }
};

OggFixture& ogg_fixture() {
  static OggFixture fixture;  // built once per benchmark run
  return fixture;
}

// Loading and progressively decoding the whole file in fill-sized pieces, against opening the
// same file with libvorbisfile and reading it in a bare ov_read loop.
void BM_OggProgressiveAgainstBareRead(benchmark::State& state) {
  OggFixture& f = ogg_fixture();
  if (f.path.empty()) {
    state.SkipWithError("needs ffmpeg and oggenc");
    return;
  }
  std::vector<char> buffer(kFillBytes);
  double ours = 0, bare = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Sample s;
    load_sample_memory(s, f.bytes.data(), f.bytes.size(), "bench.ogg", kSampleMusic, SampleLoadOptions{});
    while (s.stream && !s.stream->done) decode_more_locked(s, kFillBytes);
    benchmark::DoNotOptimize(s.data);
    release_sample(s);
    ours += seconds_since(start);

    start = Clock::now();
    OggVorbis_File vf;
    if (ov_fopen(f.path.c_str(), &vf) == 0) {
      int bitstream = 0;
      while (ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &bitstream) > 0) {
      }
      ov_clear(&vf);
    }
    benchmark::DoNotOptimize(buffer.data());
    bare += seconds_since(start);
  }
  state.counters["ours_ms"] = 1000 * ours / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1000 * bare / static_cast<double>(state.iterations());
  state.counters["ratio_ours_to_bare"] = ours / bare;
}
BENCHMARK(BM_OggProgressiveAgainstBareRead)->Unit(benchmark::kMillisecond);

}  // namespace
