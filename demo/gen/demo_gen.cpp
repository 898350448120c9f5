// Draws the demo game's pictures and synthesises its sounds: JPEG, BMP and PCX backgrounds,
// keyed and shadowed sprites, PPM frame sequences for the animations, WAV and Ogg samples and
// a short piece of music. Everything is computed here, so the game's art is its own.
// Usage: vexa-demo-gen OUTDIR
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gen_io.h"

namespace {

using namespace vexa::demo_gen;

// The colour key of the demo (vexa.cfg: transparency=255,0,255) and a shadow colour inside
// its shadow range (shadow_min=0,0,1 / shadow_max=0,0,40).
constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kShadow{0, 0, 20};

// Each column gets its own ridge height from two sine waves, which together move it at most 44
// rows either way. With h = 480 it stays between 253 and 341. An h under about 71 could make it
// negative, so keep h well above that. A different `phase` gives other hills.
Canvas sky_and_hills(int w, int h, Rgb top, Rgb bottom, Rgb hill, double phase) {
  Canvas c(w, h, top);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.at(x, y) = mix(top, bottom, static_cast<double>(y) / h);
  for (int x = 0; x < w; ++x) {
    int ridge = static_cast<int>(h * 0.62 + 30 * std::sin(x * 0.013 + phase) + 14 * std::sin(x * 0.041 + 2 * phase));
    // The extra 1 in the divisor keeps the blend just short of 1: with the ridge at 300 and h =
    // 480, the last row gets 179 / 181.
    for (int y = ridge; y < h; ++y) c.at(x, y) = mix(hill, Rgb{20, 30, 20}, static_cast<double>(y - ridge) / (h - ridge + 1));
  }
  return c;
}

Canvas main_background() {
  Canvas c = sky_and_hills(640, 480, {70, 110, 190}, {230, 190, 150}, {60, 120, 60}, 0.0);
  c.disc(520, 90, 40, {255, 230, 140});  // the sun
  // The path starts at row 400, below the lowest possible ridge (341), so it covers hill and never
  // sky.
  c.rect(0, 400, 640, 80, {110, 90, 60});  // the path the player walks on
  return c;
}

Canvas hall_background() {
  // Twice the view's width: the screen scrolls.
  Canvas c(1280, 480, {60, 40, 30});
  for (int x = 0; x < 1280; ++x)
    for (int y = 0; y < 360; ++y) {
      // Bricks repeat every 40 by 20 pixels, with 2 pixels of mortar right and below; odd rows
      // shift by half a brick. At x = 18, row y = 5 gives 18 % 40, a brick, while y = 25 gives 38
      // % 40, mortar.
      bool brick = ((y / 20) % 2 ? (x + 20) : x) % 40 < 38 && y % 20 < 18;
      // The remainder adds 0 to 29 to the red, so it tops out at 149 and fits the byte.
      c.at(x, y) = brick ? Rgb{static_cast<std::uint8_t>(120 + (x * 7 + y * 3) % 30), 60, 40} : Rgb{80, 70, 60};
    }
  c.rect(0, 360, 1280, 120, {90, 70, 50});
  for (int i = 0; i < 6; ++i) c.rect(100 + i * 200, 80, 80, 140, {30, 40, 90});  // windows
  return c;
}

Canvas garden_background() {
  Canvas c = sky_and_hills(640, 480, {40, 60, 120}, {120, 140, 180}, {40, 100, 50}, 1.7);
  // The fixed seed and the plain remainders, in place of a library distribution, give the same
  // flowers on every run and platform.
  std::mt19937 rng(7);
  for (int i = 0; i < 60; ++i) {
    int x = static_cast<int>(rng() % 640), y = 330 + static_cast<int>(rng() % 140);
    // Values in braces are evaluated left to right, so the draws go to red, green and blue in that
    // order. Adding or moving a draw changes every later flower.
    Rgb petal{static_cast<std::uint8_t>(180 + rng() % 70), static_cast<std::uint8_t>(rng() % 120), static_cast<std::uint8_t>(120 + rng() % 100)};
    c.disc(x, y, 4, petal);
  }
  return c;
}

// The default mouse cursor: a white arrow with a dark outline, its tip at the top-left.
Canvas arrow_cursor() {
  Canvas c(12, 18, kKey);
  // Row y is y * 2 / 3 + 1 pixels wide: one pixel at the tip, 11 in row 15. The first and last
  // pixel of a row and the whole bottom row are dark; row 3 has a single white pixel between two
  // dark ones.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x <= y * 2 / 3 && x < 12; ++x) c.set(x, y, x == 0 || x == y * 2 / 3 || y == 15 ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
  c.rect(4, 15, 3, 3, {20, 20, 20});
  return c;
}

// The cursor over usable objects: an open hand.
Canvas hand_cursor() {
  Canvas c(16, 18, kKey);
  const Rgb skin{240, 200, 160}, line{90, 50, 30};
  c.rect(3, 8, 10, 9, line);
  c.rect(4, 9, 8, 7, skin);
  for (int f = 0; f < 4; ++f) {
    c.rect(3 + f * 3, 1 + (f == 0 || f == 3 ? 2 : 0), 3, 8, line);
    // The skin runs down to the finger's last row, over the palm's outline. For the middle fingers
    // that is row 8, right above the palm's skin at row 9, so the palm has to be drawn first.
    c.rect(4 + f * 3, 2 + (f == 0 || f == 3 ? 2 : 0), 1, 7, skin);
  }
  return c;
}

Canvas lamp_sprite() {
  Canvas c(48, 96, kKey);
  c.rect(20, 30, 8, 60, {50, 50, 60});
  c.disc(24, 22, 16, {250, 220, 120});
  // An ellipse 20 pixels wide and 4 high from its centre at (24, 92), hence the 400 and 16. It
  // uses the exact shadow colour, unblended, to stay inside the configured range.
  for (int y = 88; y < 96; ++y)  // its shadow on the floor
    for (int x = 4; x < 44; ++x)
      if (((x - 24) * (x - 24)) / 400.0 + ((y - 92) * (y - 92)) / 16.0 <= 1) c.set(x, y, kShadow);
  return c;
}

Canvas crate_sprite(Rgb wood) {
  Canvas c(64, 64, kKey);
  c.rect(4, 4, 56, 56, wood);
  c.rect(4, 4, 56, 4, {60, 40, 20});
  c.rect(4, 56, 56, 4, {60, 40, 20});
  // Both diagonals run the full 56 pixels of the crate: i = 0 sets (4, 4) and (59, 4), i = 55 sets
  // (59, 59) and (4, 59).
  for (int i = 0; i < 56; ++i) {
    c.set(4 + i, 4 + i, {60, 40, 20});
    c.set(59 - i, 4 + i, {60, 40, 20});
  }
  return c;
}

Canvas flame_frame(int i, int n) {
  Canvas c(32, 48, kKey);
  // One full turn over n frames: frame n would equal frame 0, so the sequence loops without a
  // jump.
  double t = 2 * kPi * i / n;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      // The divisor is the flame's half width, from about 0.8 at the top to 9.8 at the bottom; the
      // + 4 keeps it above zero in row 0. The sine sways each row by up to 3 pixels, a little
      // later than the row above.
      double fx = (x - 16 + 3 * std::sin(t + y * 0.2)) / (10.0 * (y + 4) / 52.0);
      double fy = (48 - y) / 44.0;
      if (fx * fx + fy * fy * 0.9 < 1.0) c.at(x, y) = mix({255, 240, 120}, {230, 60, 10}, std::fabs(fx));
    }
  return c;
}

Canvas door_frame(int i, int n) {
  Canvas c(80, 140, kKey);
  // `open` goes from 0 in the first frame to 76 in the last, where the leaf has no width left; its
  // right edge stays put. n must be at least 2, or this divides by zero.
  int open = 76 * i / (n - 1);
  c.rect(0, 0, 80, 140, {40, 30, 20});
  c.rect(2 + open, 2, 76 - open, 136, {140, 90, 50});
  c.disc(68.0 - open * 0.9, 70, 4, {220, 200, 60});
  return c;
}

// Dividing by the number of frequencies keeps the sum within -1 to 1, so an `amp` up to 1 fits 16
// bits as long as `decay` is not negative. `freqs` must not be empty.
std::vector<std::int16_t> tone(double seconds, const std::vector<double>& freqs, double amp, double decay) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate, v = 0;
    for (double f : freqs) v += std::sin(2 * kPi * f * t);
    v *= amp * std::exp(-decay * t) / freqs.size();
    out[i] = static_cast<std::int16_t>(v * 32767);
  }
  return out;
}

std::vector<std::int16_t> wind(double seconds) {
  std::mt19937 rng(11);
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate) * 2);
  double l = 0, r = 0;
  for (std::size_t i = 0; i < out.size() / 2; ++i) {
    double t = static_cast<double>(i) / kRate;
    double gust = 0.3 + 0.2 * std::sin(2 * kPi * 0.3 * t);
    // A low-pass filter: each step keeps 98% of the old value and adds 2% of new noise, turning
    // hiss into a rumble. That makes it much quieter, which the factor 4 below makes up for. Left
    // and right draw their own noise, so they differ.
    l = l * 0.98 + (static_cast<double>(rng() % 2001) / 1000.0 - 1.0) * 0.02;
    r = r * 0.98 + (static_cast<double>(rng() % 2001) / 1000.0 - 1.0) * 0.02;
    out[i * 2] = static_cast<std::int16_t>(l * gust * 32767 * 4);
    out[i * 2 + 1] = static_cast<std::int16_t>(r * gust * 32767 * 4);
  }
  return out;
}

// A slow tune of plucked notes over a drone, stereo: the music that plays across screens.
std::vector<std::int16_t> music(double seconds) {
  const double notes[] = {261.6, 329.6, 392.0, 329.6, 293.7, 349.2, 440.0, 349.2};
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate) * 2);
  const double beat = 0.5;
  for (std::size_t i = 0; i < out.size() / 2; ++i) {
    double t = static_cast<double>(i) / kRate;
    // At t = 4.2 this is note 8, which wraps to the first pitch, and `local` is 0.2 seconds into
    // its decay. Sixteen seconds hold 32 beats, so the tune plays four times in full.
    int n = static_cast<int>(t / beat);
    double local = t - n * beat;
    double f = notes[n % 8];
    double pluck = std::sin(2 * kPi * f * t) * std::exp(-4 * local) * 0.35;
    double drone = std::sin(2 * kPi * 130.8 * t) * 0.08;
    // The pan swings between 0.1 and 0.9 every 8 seconds. The louder side peaks at 0.35 * 0.9 * 2
    // + 0.08 = 0.71, so the cast cannot overflow.
    double pan = 0.5 + 0.4 * std::sin(2 * kPi * t / 8);
    out[i * 2] = static_cast<std::int16_t>((pluck * (1 - pan) * 2 + drone) * 32767);
    out[i * 2 + 1] = static_cast<std::int16_t>((pluck * pan * 2 + drone) * 32767);
  }
  return out;
}

// The painted portrait that talks in the hall: a gilt frame round a face.
Canvas portrait_sprite() {
  Canvas c(80, 100, kKey);
  c.rect(0, 0, 80, 100, {170, 130, 40});
  c.rect(6, 6, 68, 88, {40, 50, 70});
  c.disc(40, 42, 20, {225, 185, 150});    // the face
  c.rect(22, 62, 36, 32, {110, 30, 40});  // the coat
  c.disc(33, 38, 3, {30, 30, 30});
  c.disc(47, 38, 3, {30, 30, 30});
  c.rect(33, 51, 14, 3, {140, 60, 60});
  return c;
}

// Speech made of tones: one syllable per beat, its pitch gliding like a voice; `voice` sets the
// speaker's pitch and `syllables` the line's length.
std::vector<std::int16_t> speech(double voice, int syllables, unsigned seed) {
  std::mt19937 rng(seed);
  const double beat = 0.16;
  // The extra 0.2 seconds stay at the zeros the vector starts with, a silent tail after the last
  // syllable.
  std::vector<std::int16_t> out(static_cast<std::size_t>((syllables * beat + 0.2) * kRate));
  double phase = 0;
  for (int s = 0; s < syllables; ++s) {
    const double pitch = voice * (0.85 + static_cast<double>(rng() % 30) / 100.0);
    // A syllable sounds for 85% of its beat, about 0.136 of 0.16 seconds; the rest stays silent
    // and separates it from the next.
    const std::size_t from = static_cast<std::size_t>(s * beat * kRate), to = from + static_cast<std::size_t>(beat * kRate * 0.85);
    for (std::size_t i = from; i < to && i < out.size(); ++i) {
      const double t = static_cast<double>(i - from) / (to - from);
      // The pitch falls by 15% within a syllable, so the phase is summed sample by sample;
      // computing it from the time and the current pitch would bend the glide.
      phase += 2 * kPi * pitch * (1.0 - 0.15 * t) / kRate;
      // The half sine over the syllable starts and ends at zero, which avoids clicks.
      const double v = (std::sin(phase) + 0.3 * std::sin(3 * phase)) * std::sin(kPi * t) * 0.3;
      out[i] = static_cast<std::int16_t>(v * 32767);
    }
  }
  return out;
}

#include "inventory_art.h"

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa-demo-gen OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  auto path = [&](const std::string& name) { return out + "/" + name; };
  // The chain stops at the first file that fails, and `ok` then skips the loops and the sounds
  // below, so the exit code is 1 and later files are not written.
  bool ok = write_jpeg(path("main.jpg"), main_background(), 90) && write_bmp(path("hall.bmp"), hall_background()) &&
            write_pcx(path("garden.pcx"), garden_background()) && write_bmp(path("lamp.bmp"), lamp_sprite()) &&
            write_bmp(path("crate.bmp"), crate_sprite({170, 120, 70})) &&
            write_jpeg(path("plaque.jpg"), crate_sprite({90, 90, 110}), 85) &&
            write_bmp(path("arrow.bmp"), arrow_cursor()) && write_bmp(path("hand.bmp"), hand_cursor());
  for (int i = 0; ok && i < 8; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "flame_%02d.ppm", i);
    ok = write_ppm(path(name), flame_frame(i, 8));
  }
  for (int i = 0; ok && i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "door_%02d.ppm", i);
    ok = write_ppm(path(name), door_frame(i, 10));
  }
  // The last argument has to match how the samples were built: 2 for wind and music, which
  // interleave left and right, 1 for the others.
  ok = ok && write_wav(path("chime.wav"), tone(1.2, {880, 1320, 1760}, 0.6, 3.0), 1) &&
       write_ogg(path("wind.ogg"), wind(4.0), 2) && write_ogg(path("music.ogg"), music(16.0), 2) &&
       write_bmp(path("portrait.bmp"), portrait_sprite()) && write_ogg(path("say_look.ogg"), speech(180, 6, 1), 1) &&
       write_ogg(path("portrait001.ogg"), speech(120, 7, 2), 1) &&
       write_ogg(path("portrait002.ogg"), speech(120, 12, 3), 1) &&
       write_ogg(path("portrait003.ogg"), speech(120, 9, 4), 1) &&
       write_inventory_art(out);
  return ok ? 0 : 1;
}
