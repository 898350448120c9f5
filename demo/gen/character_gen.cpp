// Draws the demo's walking character and its jokes as FLC animations, writes their definition
// files for vexa-chr, and makes the footstep sample. The figure: a walker seen from eight
// directions whose feet travel inside the frames (start, two steps, two stops), a wave, a hop
// and a nod for idling, and a talking animation for every direction that shows his face.
// Usage: vexa-demo-chr-gen OUTDIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "flic_writer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 96, kH = 120;           // frame size
constexpr int kBaseX = 48, kBaseY = 92;    // the feet in the first frame
constexpr int kKindFrames[5] = {4, 6, 6, 4, 4};
constexpr double kKindStride[5] = {2.0, 4.0, 4.0, 1.5, 1.5};  // pixels the feet travel per frame
constexpr int kRate = 22050;
constexpr int kTalkFirst = 4, kTalkLast = 12;  // the directions that face the player

// Palette indices: 0 the transparent key (magenta), then the figure's colours.
enum : std::uint8_t { kKey = 0, kSkin = 1, kShirt = 2, kTrousers = 3, kShoe = 4, kHair = 5, kEye = 6, kShirtDark = 7 };

struct Frame {
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(static_cast<std::size_t>(kW) * kH, kKey);
  void set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[static_cast<std::size_t>(y) * kW + x] = c;
  }
  void rect(double x0, double y0, double w, double h, std::uint8_t c) {
    for (int y = static_cast<int>(std::lround(y0)); y < std::lround(y0 + h); ++y)
      for (int x = static_cast<int>(std::lround(x0)); x < std::lround(x0 + w); ++x) set(x, y, c);
  }
  void disc(double cx, double cy, double r, std::uint8_t c) {
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
  }
};

// The figure with its feet at (fx, fy) facing direction d (0 north .. 14, clockwise), legs
// apart by `swing` (-1..1), the arm raised by `arm` (0..1) and the body lifted by `lift`.
// `mouth` (0 shut .. 2 wide) opens the mouth when the face shows; it stays inside the head, so
// a talking frame covers exactly the standing frame's rectangle.
Frame figure(double fx, double fy, int d, double swing, double arm = 0, double lift = 0, int mouth = -1) {
  Frame f;
  const double sx = std::sin(d * kPi / 8), sy = -std::cos(d * kPi / 8);
  const double side = std::fabs(sx);  // seen from the side the legs part forwards and back
  const double y0 = fy - lift;
  const double leg = 24, body = 26, head = 9;
  for (int s = -1; s <= 1; s += 2) {
    const double dx = s * (3 + 5 * swing * side * s) + sx * 4 * swing * s;
    f.rect(fx + dx - 3, y0 - leg, 6, leg - 3, kTrousers);
    f.rect(fx + dx - 4 + sx * 2, y0 - 4, 8, 4, kShoe);
  }
  const double top = y0 - leg - body;
  f.rect(fx - 9 + sx, top, 18, body, kShirt);
  f.rect(fx - 9 + sx + (sx > 0 ? 12 : 0), top + 4, 6, body - 8, kShirtDark);
  f.rect(fx + 9 + sx, top + 3 - arm * 22, 4, 18, kSkin);  // the right arm; raised to wave
  f.rect(fx - 13 + sx, top + 3, 4, 18, kSkin);
  const double hx = fx + sx * 2, hy = top - head + 1;
  f.disc(hx, hy, head, kSkin);
  f.disc(hx, hy - 4, head - 2, kHair);
  if (sy > -0.5) {  // the face shows unless the figure walks away
    f.set(static_cast<int>(hx + sx * 4 - 3), static_cast<int>(hy + 1), kEye);
    f.set(static_cast<int>(hx + sx * 4 + 3), static_cast<int>(hy + 1), kEye);
    if (mouth >= 0) f.rect(std::floor(hx + sx * 4) - 2, std::floor(hy) + 4, 4, 1 + mouth, kEye);
  }
  return f;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

bool write_flc(const std::string& path, const std::vector<Frame>& frames, int speed_ms) {
  std::uint8_t palette[768] = {};
  const std::uint8_t colours[][3] = {{255, 0, 255}, {232, 190, 150}, {60, 110, 190}, {70, 60, 50},
                                     {30, 25, 20},  {90, 50, 20},    {20, 20, 30},   {40, 80, 150}};
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k) palette[i * 3 + k] = colours[i][k];
  std::vector<vexa::flic::Bytes> raw;
  for (const Frame& f : frames) raw.push_back(f.px);
  return write_file(path, vexa::flic::encode_flc(raw, kW, kH, palette, static_cast<std::uint32_t>(speed_ms)));
}

void put16(std::vector<std::uint8_t>& v, int x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, static_cast<int>(x & 0xffff));
  put16(v, static_cast<int>(x >> 16));
}

// A soft footstep: a short burst of filtered noise with a fast decay.
bool write_step(const std::string& path) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-1, 1);
  const int n = kRate / 12;
  std::vector<std::uint8_t> wav;
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  put32(wav, 36 + n * 2);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(wav, 16);
  put16(wav, 1);
  put16(wav, 1);
  put32(wav, kRate);
  put32(wav, kRate * 2);
  put16(wav, 2);
  put16(wav, 16);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  put32(wav, static_cast<std::uint32_t>(n * 2));
  double low = 0;
  for (int i = 0; i < n; ++i) {
    low = low * 0.8 + noise(random) * 0.2;
    const double v = low * std::exp(-i / (kRate * 0.015)) * 20000;
    put16(wav, static_cast<int>(std::lround(v)));
  }
  return write_file(path, wav);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa-demo-chr-gen OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  bool ok = true;
  // Every line of a definition file counts, comments too: the marker comes first.
  std::string def = "#osm\n";
  for (int d = 0; d < 16; ++d)
    for (int k = 0; k < 5; ++k) {
      if (d & 1) {
        def += "unused\n";
        continue;
      }
      const double sx = std::sin(d * kPi / 8), sy = -std::cos(d * kPi / 8);
      std::vector<Frame> frames;
      for (int j = 0; j < kKindFrames[k]; ++j) {
        const double travel = kKindStride[k] * j;
        // Start and stops part the legs halfway; the two steps swing them opposite ways.
        double swing = std::sin(kPi * j / (kKindFrames[k] - 1));
        if (k == 0) swing *= 0.5;
        if (k == 2) swing = -swing;
        if (k >= 3) swing = (k == 3 ? -0.5 : 0.5) * (1 - static_cast<double>(j) / (kKindFrames[k] - 1));
        frames.push_back(figure(kBaseX + sx * travel, kBaseY + sy * travel * 0.6, d, swing));
      }
      const std::string name = "hero_" + std::to_string(d) + "_" + std::to_string(k) + ".flc";
      ok = write_flc(out + "/" + name, frames, 40) && ok;
      def += name + "\n";
    }
  ok = write_file(out + "/hero.def", std::vector<std::uint8_t>(def.begin(), def.end())) && ok;

  // Jokes 0 wave, 1 hop, 2 nod.
  std::vector<Frame> wave, hop, nod;
  for (int j = 0; j < 10; ++j) wave.push_back(figure(kBaseX, kBaseY, 8, 0, 0.5 + 0.5 * std::sin(j * kPi / 3)));
  for (int j = 0; j < 8; ++j) hop.push_back(figure(kBaseX, kBaseY, 8, 0.3, 0, 10 * std::sin(j * kPi / 7)));
  for (int j = 0; j < 6; ++j) nod.push_back(figure(kBaseX, kBaseY, j % 2 ? 6 : 10, 0));
  ok = write_flc(out + "/joke_wave.flc", wave, 80) && ok;
  ok = write_flc(out + "/joke_hop.flc", hop, 60) && ok;
  ok = write_flc(out + "/joke_nod.flc", nod, 120) && ok;
  // Talking plays the joke numbered by the direction he faces, 4 to 12; he only ever faces the
  // even directions, so the odd numbers between stay unused. Each is his standing figure with
  // the mouth shut, then opening and closing.
  std::string jokes = "joke_wave.flc\njoke_hop.flc\njoke_nod.flc\nunused\n";
  for (int d = kTalkFirst; d <= kTalkLast; ++d) {
    if (d & 1) {
      jokes += "unused\n";
      continue;
    }
    std::vector<Frame> talk;
    for (int mouth : {0, 1, 2, 1, 0, 2}) talk.push_back(figure(kBaseX, kBaseY, d, 0, 0, 0, mouth));
    const std::string name = "talk_" + std::to_string(d) + ".flc";
    ok = write_flc(out + "/" + name, talk, 90) && ok;
    jokes += name + "\n";
  }
  ok = write_file(out + "/jokes.def", std::vector<std::uint8_t>(jokes.begin(), jokes.end())) && ok;
  ok = write_step(out + "/step.wav") && ok;
  if (!ok) std::fprintf(stderr, "vexa-demo-chr-gen: cannot write the character's files into %s\n", out.c_str());
  return ok ? 0 : 1;
}
