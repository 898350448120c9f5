// One second of a 640 x 480 film decoded by the film source, drawn into a headless WorkArea and
// presented, against FFmpeg's bare decode loop of the same file (made by the ffmpeg command
// line), timed alternately in one run; "speedup" is baseline time / our time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "core/log.h"
#include "core/options.h"
#include "graphics/film_source.h"
#include "graphics/graphics_state.h"
#include "platform/film.h"
#include "platform/headless/headless_platform.h"
#include "storage/archive.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 24;  // one second

double seconds_of(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Returns the path of the new film, or an empty string when the command fails, for instance
// because ffmpeg is not installed. The process id and codec in the name keep parallel runs and the
// two codecs from overwriting each other's file.
std::string make_film(const char* codec) {
  std::string path = "/tmp/vexa_film_bench_" + std::to_string(::getpid()) + "_" + codec + ".avi";
  std::string cmd = std::string("ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=24:duration=1 -c:v ") + codec +
                    " -q:v 4 " + path;
  return std::system(cmd.c_str()) == 0 ? path : "";
}

// FFmpeg alone: demultiplex and decode every frame, nothing else.
int bare_decode(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(format, nullptr);
  int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(c, format->streams[stream]->codecpar);
  avcodec_open2(c, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int frames = 0;
  while (av_read_frame(format, packet) >= 0) {
    // One packet can yield no frame or several, so the decoder is emptied after each packet it
    // accepts; packets of other streams are skipped.
    if (packet->stream_index == stream && avcodec_send_packet(c, packet) >= 0)
      while (avcodec_receive_frame(c, frame) >= 0) ++frames;
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input has ended, and it then hands out the frames it
  // was still holding back. Without this the last ones could be missing from the count.
  avcodec_send_packet(c, nullptr);
  while (avcodec_receive_frame(c, frame) >= 0) ++frames;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
  avformat_close_input(&format);
  return frames;
}

void film_playback(benchmark::State& state, const char* codec) {
  vexa::core::log_state().loglevel = 0;
  std::string path = make_film(codec);
  if (path.empty()) {
    state.SkipWithError("ffmpeg could not make the film");
    return;
  }
  vexa::storage::Archives archives;
  vexa::core::Options options;
  vexa::graphics::GraphicsState gs;
  gs.archives = &archives;
  vexa::graphics::set_display_mode(gs, 640, 480, 32, true, options);
  vexa::platform::HeadlessPlatform display;
  vexa::platform::DisplayConfig config;
  config.width = 640;
  config.height = 480;
  config.depth = 32;
  display.open_window("bench", config);
  vexa::platform::FilmScaler scaler;
  const vexa::platform::Rect rect{0, 0, 640, 480};

  auto ours = [&] {
    // The film is opened and closed within each call, as bare_decode does with the file, so both
    // timings include the cost of opening.
    vexa::graphics::FilmSource film;
    int shown = 0;
    if (vexa::graphics::film_open(gs, film, path.c_str()) && vexa::graphics::film_play(gs, film, 0, -1)) {
      const vexa::platform::FilmImage* frame = nullptr;
      // The limit is one above the 24 frames expected, so a surplus frame would show in the
      // counter as 25; normally the null frame ends the loop.
      while (shown < kFrames + 1) {
        vexa::graphics::film_frame_at(gs, film, 0, 0, frame);
        if (!frame) break;
        // The surface is drawn on only between lock and unlock, and presenting follows the unlock.
        vexa::platform::Surface s = display.lock_work_area();
        vexa::platform::film_draw_scaled(scaler, *frame, s, rect);
        display.unlock_work_area();
        display.present(&rect, 1);
        ++shown;
      }
    }
    vexa::graphics::film_close(gs, film);
    return shown;
  };
  double t_ours = 0, t_base = 0;
  int frames = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    frames = ours();
    auto b = Clock::now();
    benchmark::DoNotOptimize(bare_decode(path));
    auto c = Clock::now();
    t_ours += seconds_of(a, b);
    t_base += seconds_of(b, c);
    // Only our own time is reported as the iteration's time; the baseline goes into the speedup
    // alone. This requires UseManualTime at registration.
    state.SetIterationTime(seconds_of(a, b));
  }
  state.counters["speedup"] = t_base / t_ours;
  state.counters["frames"] = frames;
  std::remove(path.c_str());
}

}  // namespace

// Motion JPEG codes each frame by itself, while MPEG-4 also predicts frames from others, so the
// two runs load the decoder differently.
BENCHMARK_CAPTURE(film_playback, mjpeg, "mjpeg")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(film_playback, mpeg4, "mpeg4")->UseManualTime()->Unit(benchmark::kMillisecond);
