// Draws the frames of the demo's intro film and of its spinning sign, and synthesises the
// intro's soundtrack. The build turns them into intro.avi and sign.avi with the ffmpeg command
// line and into intro.mjpg with vexa-film.
// Usage: vexa-demo-film-gen OUTDIR   (writes intro_NNN.ppm, intro.wav, sign_NN.ppm)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kIntroFrames = 36;  // three seconds at 12 frames per second
constexpr int kIntroW = 320, kIntroH = 240;
// Twelve frames make one turn, 30 degrees each.
constexpr int kSignFrames = 12;
constexpr int kSignSide = 48;
constexpr int kRate = 22050;

// Rows run top to bottom, three bytes per pixel without padding, which is the layout write_ppm
// needs to write `rgb` out unchanged. A new image is black.
struct Image {
  int w, h;
  std::vector<std::uint8_t> rgb;
  Image(int width, int height) : w(width), h(height), rgb(static_cast<std::size_t>(width) * height * 3) {}
  void set(int x, int y, double r, double g, double b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    // Clamping comes before the cast because converting a double outside the byte's range is
    // undefined in C++.
    p[0] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, r)));
    p[1] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, g)));
    p[2] = static_cast<std::uint8_t>(std::fmin(255, std::fmax(0, b)));
  }
};

bool write_file(const std::string& path, const std::string& head, const std::vector<std::uint8_t>& body) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(body.data(), 1, body.size(), f) == body.size();
  // The file is closed even after a failed write, and a failing close counts too, since buffered
  // bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

bool write_ppm(const std::string& path, const Image& im) {
  return write_file(path, "P6\n" + std::to_string(im.w) + " " + std::to_string(im.h) + "\n255\n", im.rgb);
}

// Dusk over the hills: the sky brightens, a sun rises behind a moving cloud band.
Image intro_frame(int n) {
  Image im(kIntroW, kIntroH);
  // t runs from 0 in the first frame to exactly 1 in the last, taking the sun's centre from row
  // 200 up to row 80.
  double t = static_cast<double>(n) / (kIntroFrames - 1);
  double sun_y = 200 - 120 * t;
  for (int y = 0; y < kIntroH; ++y)
    for (int x = 0; x < kIntroW; ++x) {
      double sky = static_cast<double>(y) / kIntroH;
      double r = 40 + 160 * t * (1 - sky) + 30 * sky, g = 30 + 90 * t * (1 - sky), b = 90 + 80 * (1 - sky);
      double dx = x - 160, dy = y - sun_y;
      // Later tests overwrite earlier ones, so the order sun, hill, cloud sets the depth: the
      // hills hide the low sun, and the clouds pass in front of it once it is up.
      if (dx * dx + dy * dy < 26 * 26) {
        r = 255;
        g = 220;
        b = 120;
      }
      double hill = 190 + 18 * std::sin(x * 0.03) + 10 * std::sin(x * 0.071 + 1.0);
      if (y > hill) {
        r = 30;
        g = 60 + 20 * t;
        b = 35;
      }
      double cloud = 70 + 6 * std::sin(x * 0.05 + n * 0.4);
      // Clouds are 80 pixels long with gaps of 40. Adding n * 6 moves them 6 pixels to the left
      // per frame, so the pattern repeats after 20 frames.
      if (std::fabs(y - cloud) < 5 && ((x + n * 6) % 120) < 80) {
        r = g = b = 200 + 40 * t;
      }
      im.set(x, y, r, g, b);
    }
  return im;
}

// A round signboard turning about its upright axis, on the key colour (magenta).
Image sign_frame(int n) {
  Image im(kSignSide, kSignSide);
  for (int y = 0; y < kSignSide; ++y)
    for (int x = 0; x < kSignSide; ++x) im.set(x, y, 255, 0, 255);
  double angle = 2 * kPi * n / kSignFrames;
  // Half the plate's visible width: 21 pixels face on, 11 at 60 degrees and about 1 edge on. The +
  // 1 also keeps the division by `half` away from zero.
  double half = 20 * std::fabs(std::cos(angle)) + 1;
  bool front = std::cos(angle) >= 0;
  // The plate stops at row 39 because the post below starts at row 40; pixels skipped by either
  // `continue` keep the key colour.
  for (int y = 4; y < 40; ++y)
    for (int x = 0; x < kSignSide; ++x) {
      double u = (x - 24) / half;  // -1..1 across the visible plate
      if (std::fabs(u) > 1) continue;
      double v = (y - 22) / 18.0;
      if (u * u + v * v > 1) continue;
      double shade = 0.6 + 0.4 * std::fabs(std::cos(angle));
      bool mark = front ? std::fabs(v) < 0.2 : std::fabs(u) < 0.25;  // a bar, or a post on the back
      if (mark)
        im.set(x, y, 250 * shade, 240 * shade, 200 * shade);
      else
        im.set(x, y, 150 * shade, 60 * shade, 30 * shade);
    }
  for (int y = 40; y < kSignSide; ++y) im.set(24, y, 90, 60, 40), im.set(23, y, 90, 60, 40);
  return im;
}

// Three seconds of a rising chord, mono 16-bit WAVE.
bool write_soundtrack(const std::string& path) {
  // Ties the sound's length to the film's: 22050 * 36 / 12 = 66150 samples, exactly three seconds.
  const int n = kRate * kIntroFrames / 12;
  std::vector<std::uint8_t> pcm;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Fades in over a quarter of a second and out over the last third. The 3.0 is the film's
    // length written out, so it must change along with kIntroFrames; in a longer film the envelope
    // would go negative after three seconds.
    double env = std::fmin(1.0, t * 4) * std::fmin(1.0, (3.0 - t) * 3);
    double s = 0;
    // The time appears twice in the phase, so the heard pitch rises by f * 0.1 per second: 220 Hz
    // ends near 286 Hz.
    for (double f : {220.0, 277.2, 329.6}) s += std::sin(2 * kPi * f * (1 + t * 0.05) * t);
    int v = static_cast<int>(env * s / 3 * 9000);
    // Low byte first, as WAVE expects. The masks work for negative samples too: -2 becomes FE, FF.
    pcm.push_back(static_cast<std::uint8_t>(v & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  // Building the bytes by shifting gives the same order on any machine, and the braces keep zero
  // bytes that a C string would end at.
  auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto u16 = [](std::uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  std::uint32_t data = static_cast<std::uint32_t>(pcm.size());
  // The sizes must match the samples: 66150 of them make 132300 data bytes, and the first size
  // field holds 36 more for the header that follows it.
  std::string head = "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(kRate) + u32(kRate * 2) +
                     u16(2) + u16(16) + "data" + u32(data);
  return write_file(path, head, pcm);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa-demo-film-gen OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  bool ok = true;
  char name[32];
  // Work stops at the first failed write, leaving the files already written in place. The
  // zero-padded numbers make the names sort in frame order.
  for (int i = 0; ok && i < kIntroFrames; ++i) {
    std::snprintf(name, sizeof name, "/intro_%03d.ppm", i);
    ok = write_ppm(out + name, intro_frame(i));
  }
  for (int i = 0; ok && i < kSignFrames; ++i) {
    std::snprintf(name, sizeof name, "/sign_%02d.ppm", i);
    ok = write_ppm(out + name, sign_frame(i));
  }
  ok = ok && write_soundtrack(out + "/intro.wav");
  if (!ok) std::fprintf(stderr, "vexa-demo-film-gen: cannot write into %s\n", out.c_str());
  return ok ? 0 : 1;
}
