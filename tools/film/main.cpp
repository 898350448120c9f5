// vexa-film: builds the engine's motion-JPEG film container from frame images and describes
// a film (kind, streams, frames, rate, size) as the engine opens it. AVI films are made with
// the ffmpeg command line; the help shows how.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/options.h"
#include "graphics/film_source.h"
#include "graphics/graphics_state.h"
#include "image_io.h"
#include "mjpeg_writer.h"
#include "storage/archive.h"
#include "tool_support.h"

namespace {

// Dispatches to make_mjpg or info. make_mjpg turns each input file into JPEG bytes, joins them
// with build_container and writes the result in one go, so all frames are held in memory until
// then. info sets up a graphics state, opens the film through it and asks about the streams; for
// motion-JPEG it counts frames by fetching them one after another.
constexpr const char* kTool = "vexa-film";
constexpr int kDefaultQuality = 85;
constexpr int kMaxSide = 4096;

int usage() {
  // The text is a format string, so the ffmpeg frame patterns double their percent signs; the one
  // %d takes kDefaultQuality.
  std::fprintf(stderr,
               "usage: vexa-film mjpg [--quality 1-100] OUT.mjpg FRAME...\n"
               "       vexa-film info FILM\n"
               "mjpg puts the frames (PNG, BMP, PPM or JPEG files) in order into the engine's motion-JPEG\n"
               "container; JPEG files are taken as they are, the others are encoded at the quality (default %d).\n"
               "The engine plays such a film at 24 frames per second unless the script gives a speed.\n"
               "info prints what the engine sees of a film: its kind, streams, frame count, rate and size.\n"
               "AVI films are made with the ffmpeg command line, for instance:\n"
               "  ffmpeg -framerate 12 -i frame%%03d.png -i sound.wav -c:v mjpeg -q:v 3 -c:a pcm_s16le film.avi\n"
               "  ffmpeg -framerate 12 -i frame%%03d.png -c:v mpeg4 -q:v 4 film.avi\n"
               "AVI animations (uncompressed 24-bit, looping on a screen where no FLIC is found):\n"
               "  ffmpeg -framerate 10 -i sign%%02d.png -c:v rawvideo -pix_fmt bgr24 sign.avi\n",
               kDefaultQuality);
  return 2;
}

int make_mjpg(const std::vector<std::string>& args) {
  int quality = kDefaultQuality;
  // files[0] becomes the output and the rest are frames. Encoding waits until all words are read,
  // so --quality may stand anywhere and the last one given applies to every encoded frame.
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--quality" && i + 1 < args.size()) {
      char* end;
      long q = std::strtol(args[++i].c_str(), &end, 10);
      // Trailing text such as "85x" is refused by *end; an empty word converts to 0 and fails the
      // range.
      if (*end || q < 1 || q > 100) return vexa::tools::report_failure(kTool, "bad quality " + args[i]);
      quality = static_cast<int>(q);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      // A --quality with no value after it also ends here, while a lone "-" counts as a file name.
      return usage();
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() < 2) return usage();
  std::vector<vexa::film_tool::Bytes> jpegs;
  int width = 0, height = 0;
  for (std::size_t i = 1; i < files.size(); ++i) {
    vexa::film_tool::Bytes bytes;
    if (!vexa::tools::read_file_bytes(files[i], bytes)) return vexa::tools::report_failure(kTool, "cannot read " + files[i]);
    // JPEG input is stored unchanged, so neither the quality nor the size checks below apply to
    // it.
    if (vexa::film_tool::is_jpeg(bytes)) {
      jpegs.push_back(std::move(bytes));
      continue;
    }
    vexa::flic::RgbImage image;
    std::string error;
    if (!vexa::flic::read_image_bytes(bytes, image, error)) return vexa::tools::report_failure(kTool, files[i] + ": " + error);
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide)
      return vexa::tools::report_failure(kTool, files[i] + ": frame size unsupported");
    // A different size draws a warning and the frame is still added. The reference is the first
    // frame encoded here, and width 0 means there is none yet.
    if (width && (image.width != width || image.height != height))
      std::fprintf(stderr, "vexa-film: %s is %dx%d, not %dx%d like the first frame\n", files[i].c_str(), image.width,
                   image.height, width, height);
    if (!width) {
      width = image.width;
      height = image.height;
    }
    jpegs.push_back(vexa::film_tool::encode_jpeg(image.rgb.data(), image.width, image.height, quality));
  }
  vexa::film_tool::Bytes out = vexa::film_tool::build_container(jpegs);
  std::FILE* f = std::fopen(files[0].c_str(), "wb");
  bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Buffered bytes may be written as late as fclose, so its result counts as part of the write.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) return vexa::tools::report_failure(kTool, "cannot write " + files[0]);
  std::printf("%s: %zu frames, %zu bytes\n", files[0].c_str(), jpegs.size(), out.size());
  return 0;
}

// Counts a container's frames by walking its counts (what playback would reach).
int count_mjpeg_frames(vexa::graphics::GraphicsState& gs, vexa::graphics::FilmSource& film) {
  // n is both the index asked for and the count so far: if frames 0, 1 and 2 can be fetched and 3
  // cannot, the result is 3. Rewinding first makes the count start from the beginning.
  int n = 0;
  vexa::graphics::mjpeg_rewind(film.mjpeg);
  while (vexa::graphics::mjpeg_fetch(gs, film.mjpeg, n)) ++n;
  return n;
}

int info(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage();
  vexa::storage::Archives archives;
  vexa::core::Options options;
  vexa::graphics::GraphicsState gs;
  gs.archives = &archives;
  vexa::graphics::set_display_mode(gs, 640, 480, 32, true, options);
  vexa::graphics::FilmSource film;
  if (!vexa::graphics::film_open(gs, film, args[0].c_str()))
    return vexa::tools::report_failure(kTool, "cannot open film " + args[0]);
  int w = 0, h = 0, rate = 0, scale = 1;
  vexa::graphics::film_video_format(film, 0, w, h);
  vexa::graphics::film_stream_info(film, 0, rate, scale);
  if (film.kind == vexa::graphics::FilmKind::kMjpeg) {
    std::printf("kind: motion-JPEG (%s)\n", vexa::graphics::mjpeg_file_name(args[0].c_str()).c_str());
    std::printf("video streams: 1\naudio streams: 0\n");
    std::printf("frames: %d\nrate: %d/%d (default)\nsize: %dx%d\n", count_mjpeg_frames(gs, film), rate, scale, w, h);
  } else {
    int videos = vexa::graphics::film_video_count(film), audios = vexa::graphics::film_audio_count(film);
    std::printf("kind: AVI (FFmpeg)\nvideo streams: %d\naudio streams: %d\n", videos, audios);
    for (int i = 0; i < videos; ++i) {
      vexa::platform::FilmVideoInfo v;
      // A stream whose details cannot be read is left out, but later streams keep their numbers.
      if (!vexa::platform::film_decoder_video_info(*film.avi, i, v)) continue;
      std::printf("video %d: %s, %dx%d, rate %d/%d, frames %lld, %lld ms\n", i, v.codec, v.width, v.height, v.rate,
                  v.scale, static_cast<long long>(v.frames), static_cast<long long>(v.end_ms));
    }
    for (int i = 0; i < audios; ++i) {
      const std::vector<std::uint8_t>* pcm = vexa::graphics::film_audio_data(film, i);
      // Counts 4 bytes per sample frame at 44100 a second: 176400 bytes are 44100 frames, printed
      // as 1000 ms. A null pointer prints 0.
      std::printf("audio %d: %lld ms\n", i, pcm ? static_cast<long long>(pcm->size() / 4 * 1000 / 44100) : 0LL);
    }
  }
  vexa::graphics::film_close(gs, film);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (vexa::tools::asks_for_help(args)) return usage();
  vexa::tools::log_to_stderr_fatal_fails();
  vexa::core::log_state().loglevel = 1;
  std::string command = args[0];
  // The command word is removed so that the handlers see their own arguments starting at index 0.
  args.erase(args.begin());
  if (command == "mjpg") return make_mjpg(args);
  if (command == "info") return info(args);
  return usage();
}
