// vexa-flic: encodes a sequence of PNG, BMP or PPM frames into an FLC animation with one
// palette, decodes an FLC or FLI back into numbered frames, and prints a file's header.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flic_writer.h"
#include "graphics/flic.h"
#include "image_io.h"
#include "tool_support.h"

using vexa::flic::Bytes;
using vexa::flic::RgbImage;

namespace {

// Converts between still pictures and FLIC animations, one subcommand per run. Encoding loads
// every frame before quantize builds the shared palette, then encode_flc produces the whole file
// in memory. Decoding and inspection both go through walk_frames, which checks the frame chunks,
// keeps one running picture and hands it to a callback. The subcommands return the process exit
// code: 0 for success, 1 for a failure with the data or files, 2 for a bad command line.
constexpr int kMaxFrames = 65535;
// Limits frames to encode as well as headers to decode. It is tighter than the 16384 that the
// image reader accepts, so encode checks it again after reading.
constexpr int kMaxSide = 4096;

// Returns the exit code, so that callers can write return usage().
int usage() {
  std::fprintf(stderr,
               "usage: vexa-flic encode [--delay MS] [--key R,G,B] -o OUT.flc FRAME...\n"
               "       vexa-flic decode [--ppm] IN.flc OUTPREFIX   (writes OUTPREFIX0000.png ...)\n"
               "       vexa-flic info IN.flc\n"
               "Frames are PNG, BMP or PPM files of one size. --key keeps the colour R,G,B exact at\n"
               "palette index R and gives it to fully transparent PNG pixels.\n");
  return 2;
}

bool parse_key(const char* text, vexa::flic::KeyColour& key) {
  int r, g, b;
  char extra;
  // The trailing %c matches only when something follows the third number. Thus "255,0,255" yields
  // 3 and passes, while "255,0,255x" yields 4 and is refused.
  if (std::sscanf(text, "%d,%d,%d%c", &r, &g, &b, &extra) != 3) return false;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
  key = {true, r, g, b};
  return true;
}

// Receives the arguments after the subcommand name, so index 0 is already an option or a frame.
// Frames keep their command-line order in the animation.
int encode(int argc, char** argv) {
  std::uint32_t delay = 100;
  vexa::flic::KeyColour key;
  const char* out = nullptr;
  std::vector<const char*> inputs;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--delay") && i + 1 < argc) {
      char* end;
      long v = std::strtol(argv[++i], &end, 10);
      // argv[i] is the option's value here, since i was advanced above. The comma expression
      // prints the message and then yields the exit code.
      if (*end || v < 0 || v > 100000) return std::fprintf(stderr, "vexa-flic: bad delay %s\n", argv[i]), 2;
      delay = static_cast<std::uint32_t>(v);
    } else if (!std::strcmp(argv[i], "--key") && i + 1 < argc) {
      if (!parse_key(argv[++i], key)) return std::fprintf(stderr, "vexa-flic: bad key colour %s\n", argv[i]), 2;
    } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      out = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1]) {
      return usage();
    } else {
      inputs.push_back(argv[i]);
    }
  }
  if (!out || inputs.empty()) return usage();
  if (inputs.size() > static_cast<std::size_t>(kMaxFrames)) return std::fprintf(stderr, "vexa-flic: too many frames\n"), 1;
  std::vector<RgbImage> images;
  for (const char* path : inputs) {
    RgbImage im;
    std::string error;
    if (!vexa::flic::read_image(path, im, error)) return std::fprintf(stderr, "vexa-flic: %s: %s\n", path, error.c_str()), 1;
    // Deltas between frames need equal sizes, and the first frame sets the size for the rest.
    if (!images.empty() && (im.width != images[0].width || im.height != images[0].height))
      return std::fprintf(stderr, "vexa-flic: %s: size %dx%d differs from the first frame's %dx%d\n", path, im.width,
                          im.height, images[0].width, images[0].height), 1;
    if (im.width > kMaxSide || im.height > kMaxSide)
      return std::fprintf(stderr, "vexa-flic: %s: larger than %d x %d\n", path, kMaxSide, kMaxSide), 1;
    if (key.used && !im.alpha.empty())
      for (std::size_t i = 0; i < im.alpha.size(); ++i)
        if (im.alpha[i] < 128) {
          im.rgb[3 * i] = static_cast<std::uint8_t>(key.r);
          im.rgb[3 * i + 1] = static_cast<std::uint8_t>(key.g);
          im.rgb[3 * i + 2] = static_cast<std::uint8_t>(key.b);
        }
    images.push_back(std::move(im));
  }
  std::uint8_t palette[768];
  std::vector<Bytes> indexed;
  vexa::flic::quantize(images, key, palette, indexed);
  Bytes file = vexa::flic::encode_flc(indexed, images[0].width, images[0].height, palette, delay);
  // Write beside the target and rename, so that a failed write never destroys an older file.
  std::string temp = std::string(out) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return std::fprintf(stderr, "vexa-flic: cannot create %s\n", temp.c_str()), 1;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose is called even after a short write, and its result counts because it flushes the last
  // buffered bytes.
  ok = std::fclose(f) == 0 && ok;
  // The rename is tried only after a complete write; on either failure the temporary file is
  // removed and the target is not replaced.
  if (!ok || std::rename(temp.c_str(), out) != 0) {
    std::remove(temp.c_str());
    return std::fprintf(stderr, "vexa-flic: cannot write %s\n", out), 1;
  }
  std::printf("%s: %zu frames, %d x %d, %zu bytes\n", out, indexed.size(), images[0].width, images[0].height, file.size());
  return 0;
}

// Walks the frames of a FLIC in memory; visit gets each decoded frame and its number.
template <class F>
bool walk_frames(const Bytes& b, vexa::graphics::FlicHeader& h, std::uint8_t* palette, F&& visit, std::string& error) {
  using namespace vexa::graphics;
  // Everything below depends on this header, whose fields the callers also read after the walk.
  if (!parse_flic_header(b.data(), b.size(), h)) return error = "not a FLIC file", false;
  if (h.width < 1 || h.height < 1 || h.width > kMaxSide || h.height > kMaxSide) return error = "unusable frame size", false;
  // A first_frame of 0 means no offset is given, so the frames are taken to start right behind the
  // header.
  std::size_t pos = h.first_frame ? h.first_frame : kFlicHeaderSize;
  // The buffer lives across the loop because a delta frame changes only parts of the picture
  // before it. A visitor that wants to keep a frame has to copy it.
  Bytes frame(static_cast<std::size_t>(h.width) * h.height, 0);
  bool have_palette = false;
  // n advances only for real frames, so chunks of other types are passed over without using up the
  // header's count. The walk ends after h.frames frames and does not look at what follows them.
  for (int n = 0; n < h.frames;) {
    if (pos + kFlicFrameHeaderSize > b.size()) return error = "file ends before frame " + std::to_string(n + 1), false;
    std::uint32_t size = b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | static_cast<std::uint32_t>(b[pos + 3]) << 24;
    int type = b[pos + 4] | b[pos + 5] << 8;
    // The lower bound guarantees that pos moves forward in each pass and that body_size does not
    // wrap. The upper bound cannot wrap, because the check above left at least a frame header at
    // pos.
    if (size < static_cast<std::uint32_t>(kFlicFrameHeaderSize) || size > b.size() - pos)
      return error = "frame " + std::to_string(n + 1) + " runs past the end of the file", false;
    const std::uint8_t* body = &b[pos + kFlicFrameHeaderSize];
    std::size_t body_size = size - kFlicFrameHeaderSize;
    pos += size;
    if (type != kFlicFrameType) continue;
    // The search goes on through later frames until one palette is found, and that one is kept to
    // the end.
    if (!have_palette) have_palette = flic_find_palette(body, body_size, palette) == 1;
    if (!flic_decode_frame_body(frame.data(), h.width, h.height, body, body_size))
      return error = "frame " + std::to_string(n + 1) + " is damaged", false;
    // A visitor can stop the walk by returning false, which leaves error as it was.
    if (!visit(frame, n)) return false;
    ++n;
  }
  if (!have_palette) return error = "no 256-colour palette chunk", false;
  return true;
}

int decode(int argc, char** argv) {
  bool ppm = false;
  std::vector<const char*> args;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--ppm")) ppm = true;
    else args.push_back(argv[i]);
  }
  if (args.size() != 2) return usage();
  Bytes b;
  if (!vexa::tools::read_file_bytes(args[0], b)) return std::fprintf(stderr, "vexa-flic: cannot open %s\n", args[0]), 1;
  vexa::graphics::FlicHeader h;
  std::uint8_t palette[768] = {};
  std::vector<Bytes> frames;
  std::string error;
  // Frames are stored as indices and coloured only after the walk, because the palette may turn up
  // later than the first frame. A damaged file therefore produces no pictures at all.
  bool ok = walk_frames(b, h, palette, [&](const Bytes& f, int) { return frames.push_back(f), true; }, error);
  if (!ok) return std::fprintf(stderr, "vexa-flic: %s: %s\n", args[0], error.c_str()), 1;
  for (std::size_t n = 0; n < frames.size(); ++n) {
    RgbImage im;
    im.width = h.width, im.height = h.height;
    im.rgb.resize(frames[n].size() * 3);
    for (std::size_t i = 0; i < frames[n].size(); ++i)
      std::memcpy(&im.rgb[3 * i], palette + 3 * frames[n][i], 3);
    char number[24];
    // Four digits are a minimum: frame 7 becomes 0007, while frame 10000 takes five.
    std::snprintf(number, sizeof number, "%04zu", n);
    std::string path = std::string(args[1]) + number + (ppm ? ".ppm" : ".png");
    if (!vexa::flic::write_image(path, im)) return std::fprintf(stderr, "vexa-flic: cannot write %s\n", path.c_str()), 1;
  }
  std::printf("%s: %zu frames written\n", args[0], frames.size());
  return 0;
}

int info(int argc, char** argv) {
  if (argc != 1) return usage();
  Bytes b;
  if (!vexa::tools::read_file_bytes(argv[0], b)) return std::fprintf(stderr, "vexa-flic: cannot open %s\n", argv[0]), 1;
  vexa::graphics::FlicHeader h;
  std::uint8_t palette[768];
  std::string error;
  int frames = 0;
  bool ok = walk_frames(b, h, palette, [&](const Bytes&, int) { return ++frames, true; }, error);
  // With a non-zero magic the header line is still printed for a damaged file, with the reason
  // appended and exit code 1. Only a failure with magic 0 stops here.
  if (!ok && h.magic == 0) return std::fprintf(stderr, "vexa-flic: %s: %s\n", argv[0], error.c_str()), 1;
  std::printf("%s: %s, %d x %d, %d frames, speed %u (delay %d ticks)%s%s\n", argv[0],
              h.magic == vexa::graphics::kFlcMagic ? "FLC" : "FLI", h.width, h.height, h.frames, h.speed, h.delay(),
              ok ? "" : ", damaged: ", ok ? "" : error.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  if (!std::strcmp(argv[1], "encode")) return encode(argc - 2, argv + 2);
  if (!std::strcmp(argv[1], "decode")) return decode(argc - 2, argv + 2);
  if (!std::strcmp(argv[1], "info")) return info(argc - 2, argv + 2);
  return usage();
}
