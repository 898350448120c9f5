// What the demo's generators share: a 24-bit canvas to paint on and the writers of the files
// they make (BMP, PCX, JPEG and PPM pictures, WAVE and Ogg Vorbis sounds). Every writer prints
// one line naming the file it could not write and returns false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa::demo_gen {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

struct Rgb {
  std::uint8_t r, g, b;
};
inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A 24-bit picture being painted; writes outside it are dropped.
struct Canvas {
  int w, h;
  std::vector<Rgb> px;
  Canvas(int width, int height, Rgb fill) : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  Rgb& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
  const Rgb& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  void set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w && y < h) at(x, y) = c;
  }
  void rect(int x0, int y0, int rw, int rh, Rgb c) {
    for (int y = y0; y < y0 + rh; ++y)
      for (int x = x0; x < x0 + rw; ++x) set(x, y, c);
  }
  void disc(double cx, double cy, double r, Rgb c) {
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
  }
};

inline std::uint8_t clamp8(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

inline Rgb mix(Rgb a, Rgb b, double t) {
  return {clamp8(a.r + (b.r - a.r) * t), clamp8(a.g + (b.g - a.g) * t), clamp8(a.b + (b.b - a.b) * t)};
}

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool write_bmp(const std::string& path, const Canvas& c);  // uncompressed 24-bit
bool write_pcx(const std::string& path, const Canvas& c);  // 24-bit, three run-length planes a row
bool write_jpeg(const std::string& path, const Canvas& c, int quality);
bool write_ppm(const std::string& path, const Canvas& c);
// 16-bit PCM, channels interleaved.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate = kRate);
// Ogg Vorbis at variable bit rate; the same samples give the same bytes.
bool write_ogg(const std::string& path, const std::vector<std::int16_t>& pcm, int channels, int rate = kRate,
               float quality = 0.3f);

}  // namespace vexa::demo_gen
