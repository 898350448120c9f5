// The adventure's intro film: a storm over Morvessa at night. Rain drives across a rough sea,
// the lighthouse sweeps its beam, lightning strikes, the light flickers and dies, and a ship's
// lamp rides on the dark horizon. Frames are PPM files; the soundtrack (rain, wind, thunder
// and a low chord) is a WAVE file; the build encodes both into storm.avi with ffmpeg.
#include "storm_film.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "adventure_sound.h"
#include "gen_io.h"
#include "paint.h"

namespace vexa::demo_gen {

namespace {

constexpr int kW = kStormWidth, kH = kStormHeight;
constexpr int kFlash = 26;      // the frame the lightning strikes
constexpr int kLightDies = 44;  // the lighthouse is dark from here on

double light_level(int n) {
  if (n < 34) return 1;
  if (n >= kLightDies) return 0;
  return hash01(n, 0, 401) > 0.45 ? 0.3 + 0.7 * hash01(n, 1, 401) : 0.0;  // flickering
}

Canvas storm_frame(int n) {
  Canvas c(kW, kH, {0, 0, 0});
  const double t = n / static_cast<double>(kStormFps);
  const double flash = n >= kFlash && n < kFlash + 4 ? 1.0 - (n - kFlash) / 4.0 : 0.0;
  // Sky and the storm's clouds racing to the left.
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < kW; ++x) {
      const double cl = fbm(x * 0.012 + t * 0.6, y * 0.035, 411, 5);
      Rgb sky = mix({10, 12, 24}, {34, 38, 56}, y / 130.0);
      sky = mix(sky, mix({20, 22, 30}, {58, 60, 74}, smooth(0.5, 0.7, cl)), smooth(0.35, 0.6, cl));
      c.at(x, y) = lighter(sky, {200, 200, 230}, flash * (0.6 + 0.4 * cl));
    }
  // The lightning bolt: a jagged line from the clouds to the sea.
  if (flash > 0.3) {
    double x = 90, y = 20;
    for (int k = 0; k < 14; ++k) {
      const double nx = x + (hash01(k, 0, 421) - 0.5) * 22, ny = y + 8;
      line(c, x, y, nx, ny, 2, {240, 240, 255});
      x = nx;
      y = ny;
    }
  }
  // The sea, heaving: wave crests moving towards the shore.
  for (int y = 130; y < kH; ++y) {
    const double depth = (y - 130) / static_cast<double>(kH - 130);
    for (int x = 0; x < kW; ++x) {
      const double w = std::sin(x * 0.05 / (0.3 + depth) + y * 0.5 / (0.1 + depth) - t * 3 +
                                3 * value_noise(x * 0.03, y * 0.08 - t * 0.5, 431));
      Rgb s = scaled(mix({30, 36, 54}, {10, 14, 26}, depth), 0.8 + 0.3 * w);
      if (w > 0.9) s = lighter(s, {90, 100, 120}, (w - 0.9) * 6);
      c.at(x, y) = lighter(s, {150, 150, 180}, flash * 0.5);
    }
  }
  // The ship's lamp on the horizon, rising and falling with the swell.
  const double bob = 2 * std::sin(t * 2.2);
  c.disc(60, 131 + bob, 1.2, {255, 220, 140});
  glow(c, 60, 131 + bob, 6, {120, 90, 40}, 0.7);
  // The headland and the lighthouse, its beam sweeping round while it still burns.
  const Points cliff = {{200, 240}, {220, 190}, {240, 162}, {262, 150}, {320, 146}, {320, 240}};
  shade_poly(c, cliff, [&](int x, int y, Rgb) { return lighter(night_rock(x, y, 441), {120, 120, 140}, flash * 0.5); });
  const double light = light_level(n);
  lighthouse(c, 276, 152, 86, 22, 15, light > 0.5, -1, 0.5 + 0.4 * flash);
  if (light > 0) {
    const double lx = 276, ly = 60;
    const double angle = kPi - 0.25 + 0.9 * std::sin(t * 1.1);  // swinging over the sea
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const double dx = x - lx, dy = y - ly, dist = std::hypot(dx, dy);
        double d = std::atan2(dy, dx) - angle;
        d = std::remainder(d, 2 * kPi);
        const double spread = 0.05 + dist * 0.0002;
        const double a = std::exp(-(d * d) / (2 * spread * spread)) * std::exp(-dist / 300) * light;
        if (a > 0.01) c.at(x, y) = lighter(c.at(x, y), {255, 230, 160}, 0.7 * a);
      }
    glow(c, lx, ly, 14, {255, 230, 160}, light);
  }
  // Rain driven across the picture.
  for (int k = 0; k < 260; ++k) {
    const double speed = 26 + 10 * hash01(k, 0, 451);
    const double x0 = std::fmod(hash01(k, 1, 451) * (kW + 80) - n * speed * 0.35 + 4000, kW + 80.0) - 40;
    const double y0 = std::fmod(hash01(k, 2, 451) * kH + n * speed, static_cast<double>(kH));
    for (int i = 0; i < 7; ++i) {
      const int x = static_cast<int>(x0 - i * 0.35), y = static_cast<int>(y0 - i);
      if (x >= 0 && y >= 0 && x < kW && y < kH) c.at(x, y) = mix(c.at(x, y), {150, 160, 180}, 0.35);
    }
  }
  // Fade in from black and out to black.
  const double fade = std::min({1.0, (n + 1) / 8.0, (kStormFrames - n) / 10.0});
  for (Rgb& p : c.px) p = scaled(p, fade);
  return c;
}

// Rain, wind swells, the thunder after the flash and a low chord under it all.
std::vector<std::int16_t> storm_soundtrack() {
  constexpr int kSr = kAdventureRate;
  const std::size_t n = static_cast<std::size_t>(kSr) * kStormFrames / kStormFps;
  std::vector<double> b(n, 0.0);
  double rain = 0, wind = 0, windlow = 0, rumble = 0, rumble2 = 0;
  const double strike = kFlash / static_cast<double>(kStormFps) + 0.15;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSr;
    const double white = hash01(static_cast<int>(i), 0, 461) * 2 - 1;
    rain = white - rain * 0.3;  // bright hiss
    wind += (white - wind) * 0.02;
    windlow += (wind - windlow) * 0.1;
    double v = rain * 0.08 + windlow * 6 * (0.6 + 0.4 * std::sin(t * 1.7) * std::sin(t * 0.6 + 1));
    if (t >= strike) {
      const double since = t - strike;
      rumble += (white - rumble) * (0.02 + 0.2 * std::exp(-since * 8));
      rumble2 += (rumble - rumble2) * 0.05;
      v += (rumble * std::exp(-since * 12) * 2 + rumble2 * 14 * std::exp(-since * 1.2)) *
           (0.7 + 0.3 * std::sin(since * 9));
    }
    for (double m : {38.0, 41.0, 45.0}) v += 0.05 * std::sin(2 * kPi * 440 * std::pow(2, (m - 69) / 12) * t);
    const double fade = std::min({1.0, t / 0.6, (n / static_cast<double>(kSr) - t) / 0.8});
    b[i] = v * fade;
  }
  double top = 1e-9;
  for (double v : b) top = std::max(top, std::fabs(v));
  std::vector<std::int16_t> pcm(n);
  for (std::size_t i = 0; i < n; ++i) pcm[i] = static_cast<std::int16_t>(std::lround(b[i] / top * 0.8 * 32767));
  return pcm;
}

}  // namespace

bool write_storm_film(const std::string& out) {
  char name[32];
  for (int i = 0; i < kStormFrames; ++i) {
    std::snprintf(name, sizeof name, "/storm_%03d.ppm", i);
    if (!write_ppm(out + name, storm_frame(i))) return false;
  }
  return write_wav(out + "/storm.wav", storm_soundtrack(), 1, kAdventureRate);
}

}  // namespace vexa::demo_gen
