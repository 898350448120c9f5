// The adventure's sound: five looping pieces of music played by small synthesised instruments
// (additive organ and pad, plucked strings, FM bells, bass), the effects, the looping waves,
// and speech made by a voice source shaped by vowel formants.
#include "adventure_sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gen_io.h"
#include "paint.h"

namespace vexa::demo_gen {

namespace {

constexpr int kSr = kAdventureRate;

double midi_hz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// Sum of amp[k - 1] x sin(k x theta) for k = 1..n, by the recurrence of multiple angles.
double harmonics(double theta, int n, const double* amp) {
  const double c2 = 2 * std::cos(theta);
  double prev = 0, cur = std::sin(theta), sum = 0;
  for (int k = 1; k <= n; ++k) {
    sum += amp[k - 1] * cur;
    const double next = c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

constexpr double kPadAmp[6] = {1.0, 0.3299, 0.1724, 0.1088, 0.0761, 0.0568};  // 1 / k^1.6
constexpr double kOddHarmonics[9] = {1, 0, 1.0 / 3, 0, 1.0 / 5, 0, 1.0 / 7, 0, 1.0 / 9};

enum class Voice { organ, pad, pluck, bell, bass, flute, pulse };

struct Note {
  double beat, beats;  // start and length in beats
  double midi;
  double velocity;
  Voice voice;
};

// One instrument's sample at time t of a note held for `held` seconds.
double voice_sample(Voice v, double f, double t, double held) {
  const double release = t > held ? t - held : 0;
  auto fade = [&](double r) { return std::exp(-release * r); };
  switch (v) {
    case Voice::organ: {
      const double env = std::min(1.0, t / 0.08) * fade(6);
      const double trem = 1 + 0.04 * std::sin(2 * kPi * 5.5 * t);
      return env * trem *
             (std::sin(2 * kPi * f * t) + 0.5 * std::sin(4 * kPi * f * t) + 0.3 * std::sin(6 * kPi * f * t) +
              0.15 * std::sin(8 * kPi * f * t)) / 1.95;
    }
    case Voice::pad: {
      const double env = std::min(1.0, t / 0.6) * fade(2.5);
      const double a = 2 * kPi * f * t;
      return env * (harmonics(a, 6, kPadAmp) + harmonics(a * 1.004 + 1, 6, kPadAmp)) * 0.4;
    }
    case Voice::pluck: {
      // Higher harmonics die faster: harmonic k decays as exp(-t (1.6 + 1.3 k)) / k.
      double amp[7];
      const double base = std::exp(-t * 1.6), step = std::exp(-t * 1.3);
      double d = step;
      for (int k = 1; k <= 7; ++k, d *= step) amp[k - 1] = base * d / k;
      return harmonics(2 * kPi * f * t, 7, amp) * std::min(1.0, t / 0.003) * fade(8);
    }
    case Voice::bell: {
      const double index = 2.2 * std::exp(-t * 2.5);
      return std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * f * 1.41 * t)) * std::exp(-t * 1.4) *
             std::min(1.0, t / 0.004);
    }
    case Voice::bass: {
      const double env = std::min(1.0, t / 0.02) * std::exp(-t * 0.8) * fade(10);
      return env * (std::sin(2 * kPi * f * t) + 0.35 * std::sin(4 * kPi * f * t));
    }
    case Voice::flute: {
      const double env = std::min(1.0, t / 0.12) * fade(7);
      const double vib = 1 + 0.006 * std::sin(2 * kPi * 5 * t) * std::min(1.0, t / 0.4);
      return env * (std::sin(2 * kPi * f * vib * t) + 0.12 * std::sin(4 * kPi * f * vib * t));
    }
    case Voice::pulse: {
      const double env = std::min(1.0, t / 0.005) * std::exp(-t * 5) * fade(12);
      return env * harmonics(2 * kPi * f * t, 9, kOddHarmonics);
    }
  }
  return 0;
}

double voice_tail(Voice v) {
  switch (v) {
    case Voice::pluck: return 1.6;
    case Voice::bell: return 2.6;
    case Voice::pad: return 1.6;
    default: return 0.6;
  }
}

// A loop of `beats` beats: every note is added modulo the length, so tails that run past the
// end sound at the start and the piece repeats without a seam.
struct Piece {
  double bpm;
  int beats;
  std::vector<Note> notes;
};

std::vector<double> render(const Piece& p) {
  const double spb = 60.0 / p.bpm;
  const std::size_t n = static_cast<std::size_t>(std::lround(p.beats * spb * kSr));
  std::vector<double> mixbuf(n, 0.0);
  for (const Note& note : p.notes) {
    const double f = midi_hz(note.midi), held = note.beats * spb;
    const std::size_t start = static_cast<std::size_t>(std::lround(note.beat * spb * kSr));
    const std::size_t len = static_cast<std::size_t>((held + voice_tail(note.voice)) * kSr);
    for (std::size_t i = 0; i < len; ++i) {
      const double t = static_cast<double>(i) / kSr;
      mixbuf[(start + i) % n] += note.velocity * voice_sample(note.voice, f, t, held);
    }
  }
  return mixbuf;
}

// Waves on the shore: filtered noise over a low steady wash, swelling `washes` times across the
// buffer. The noise runs on past the end and is cross-faded into the start, so the buffer loops
// without a seam.
void add_waves(std::vector<double>& buf, int washes, double amount, unsigned seed) {
  const std::size_t n = buf.size(), fade = std::min<std::size_t>(n / 4, kSr / 2);
  std::vector<double> wash(n + fade);
  double low = 0, lower = 0;
  for (std::size_t i = 0; i < wash.size(); ++i) {
    const double phase = static_cast<double>(i % n) / n;
    const double noise = hash01(static_cast<int>(i), 0, seed) * 2 - 1;
    low += (noise - low) * 0.18;
    lower += (low - lower) * 0.25;
    const double swell = 0.25 + std::pow(std::sin(kPi * phase * washes), 2) *
                                    (0.75 + 0.25 * std::sin(2 * kPi * phase * washes + 1));
    wash[i] = amount * lower * 3 * swell;
  }
  for (std::size_t i = 0; i < n; ++i) {
    double v = wash[i];
    if (i < fade) {
      const double t = static_cast<double>(i) / fade;  // equal power: the two noises are unrelated
      v = wash[i] * std::sqrt(t) + wash[n + i] * std::sqrt(1 - t);
    }
    buf[i] += v;
  }
}

std::vector<std::int16_t> to_pcm(const std::vector<double>& buf, double peak) {
  double top = 1e-9;
  for (double v : buf) top = std::max(top, std::fabs(v));
  std::vector<std::int16_t> out(buf.size());
  for (std::size_t i = 0; i < buf.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(buf[i] / top * peak * 32767));
  return out;
}

void chord(Piece& p, double beat, double beats, std::initializer_list<double> notes, double vel, Voice v) {
  for (double m : notes) p.notes.push_back({beat, beats, m, vel, v});
}

void melody(Piece& p, double beat, double step, std::initializer_list<double> notes, double vel, Voice v) {
  // A line of notes `step` beats apart; 0 is a rest, a negative value holds the previous note on.
  for (double m : notes) {
    if (m > 0) p.notes.push_back({beat, step * 0.95, m, vel, v});
    if (m < 0 && !p.notes.empty()) p.notes.back().beats += step;
    beat += step;
  }
}

// Title: solemn D minor, an organ and slow bells, 56 beats a minute.
Piece title_music() {
  Piece p{56, 16, {}};
  const std::initializer_list<double> chords[] = {{50, 53, 57}, {46, 50, 53}, {41, 45, 48, 53}, {45, 49, 52}};
  const double roots[] = {38, 34, 41, 33};
  for (int bar = 0; bar < 4; ++bar) {
    chord(p, bar * 4, 3.9, chords[bar], 0.35, Voice::organ);
    p.notes.push_back({bar * 4.0, 3.9, roots[bar], 0.5, Voice::bass});
  }
  melody(p, 0, 1, {69, 0, 65, 0, 74, -1, 72, 70, 69, 0, 72, 0, 64, -1, -1, 0}, 0.45, Voice::bell);
  return p;
}

// Quay: calm A minor in three, plucked arpeggios over a pad, 66 beats a minute.
Piece quay_music() {
  Piece p{66, 18, {}};
  const double roots[] = {57, 53, 48, 55, 57, 52};
  const double thirds[] = {3, 4, 4, 4, 3, 4};
  for (int bar = 0; bar < 6; ++bar) {
    const double r = roots[bar], third = thirds[bar];
    chord(p, bar * 3, 2.9, {r - 12, r - 12 + third, r - 5}, 0.18, Voice::pad);
    melody(p, bar * 3, 0.5, {r - 12, r - 5, r, r + third, r + 7, r + third}, 0.3, Voice::pluck);
  }
  melody(p, 0, 1.5, {76, 0, 77, 76, 72, 0, 74, 0, 76, -1, 71, 0}, 0.22, Voice::flute);
  return p;
}

// Shed: warm F major, guitar-like plucks, bass and a flute, 92 beats a minute.
Piece shed_music() {
  Piece p{92, 24, {}};
  const double roots[] = {53, 50, 46, 48, 53, 48};
  const bool minor[] = {false, true, false, false, false, false};
  for (int bar = 0; bar < 6; ++bar) {
    const double r = roots[bar], third = minor[bar] ? 3 : 4;
    p.notes.push_back({bar * 4.0, 1.8, r - 12, 0.5, Voice::bass});
    p.notes.push_back({bar * 4.0 + 2, 1.8, r - 5, 0.4, Voice::bass});
    for (int k = 0; k < 4; ++k) chord(p, bar * 4 + k + 0.5 * (k % 2), 0.9, {r, r + third, r + 7}, 0.18, Voice::pluck);
  }
  melody(p, 0, 1, {72, 74, 76, -1, 77, 76, 74, 0, 70, 72, 74, -1, 72, 0, 69, 0,
                   72, 74, 76, 79, 77, -1, 76, 0},
         0.3, Voice::flute);
  return p;
}

// Tower: tense E, an ostinato of pulses climbing a step every two bars, low drone, bell stabs;
// 112 beats a minute.
Piece tower_music() {
  Piece p{112, 32, {}};
  for (int bar = 0; bar < 8; ++bar) {
    const double r = 40 + (bar / 2);
    const double pattern[] = {0, 0, 1, 0, 0, 3, 1, 0};
    for (int k = 0; k < 8; ++k) p.notes.push_back({bar * 4 + k * 0.5, 0.4, r + 12 + pattern[k], 0.32, Voice::pulse});
    p.notes.push_back({bar * 4.0, 3.9, r, 0.45, Voice::bass});
    if (bar % 2 == 1) chord(p, bar * 4 + 3, 1, {r + 24, r + 25, r + 31}, 0.25, Voice::bell);
  }
  chord(p, 0, 31.5, {28, 35}, 0.22, Voice::pad);
  return p;
}

// Ending: bright G major, bells over a pad and bass, 104 beats a minute.
Piece end_music() {
  Piece p{104, 32, {}};
  const double roots[] = {55, 50, 52, 48, 55, 50, 48, 50};
  const bool minor[] = {false, false, true, false, false, false, false, false};
  for (int bar = 0; bar < 8; ++bar) {
    const double r = roots[bar], third = minor[bar] ? 3 : 4;
    chord(p, bar * 4, 3.9, {r, r + third, r + 7}, 0.2, Voice::pad);
    p.notes.push_back({bar * 4.0, 1.9, r - 12, 0.45, Voice::bass});
    p.notes.push_back({bar * 4.0 + 2, 1.9, r - 5, 0.4, Voice::bass});
  }
  melody(p, 0, 1, {79, 0, 83, 81, 78, 0, 74, 0, 76, 79, 83, -1, 84, 83, 81, 79,
                   79, 0, 83, 86, 86, 0, 81, 0, 84, 83, 81, 79, 78, -1, 74, 0},
         0.32, Voice::bell);
  return p;
}

std::vector<double> seconds(double s) { return std::vector<double>(static_cast<std::size_t>(s * kSr), 0.0); }

// A two-note chime, rising: something picked up.
std::vector<double> pickup_sound() {
  std::vector<double> b = seconds(0.3);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kSr;
    b[i] = voice_sample(Voice::bell, midi_hz(88), t, 0.1) * 0.6;
    if (t > 0.07) b[i] += voice_sample(Voice::bell, midi_hz(93), t - 0.07, 0.1) * 0.6;
    b[i] *= std::exp(-t * 6);
  }
  return b;
}

// Two resonances rung by friction pulses whose rate wanders: an old hinge; then the thud.
std::vector<double> creak_sound() {
  std::vector<double> b = seconds(1.4);
  double next = 0, y1[2] = {0, 0}, y2[2] = {0, 0};
  const double freqs[2] = {820, 1460};
  int pulse = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kSr;
    double x = 0;
    if (t < 1.1 && t >= next) {
      x = 1;
      const double rate = 55 + 70 * std::sin(kPi * t / 1.1) + 25 * hash01(pulse++, 0, 151);
      next = t + 1.0 / rate;
    }
    double out = 0;
    for (int k = 0; k < 2; ++k) {
      const double r = std::exp(-kPi * 90.0 / kSr), w = 2 * kPi * freqs[k] * (1 + 0.1 * std::sin(t * 3)) / kSr;
      const double y = x + 2 * r * std::cos(w) * y1[k] - r * r * y2[k];
      y2[k] = y1[k];
      y1[k] = y;
      out += y;
    }
    b[i] = out * 0.5 * std::min(1.0, t / 0.05) * (t < 1.1 ? 1 : std::exp(-(t - 1.1) * 30));
    if (t > 1.15) b[i] += std::sin(2 * kPi * 70 * t) * std::exp(-(t - 1.15) * 18) * 4 * (1 + hash01(static_cast<int>(i), 1, 152));
  }
  return b;
}

// A burst of noise darkening as it falls, and bubbles rising after it.
std::vector<double> splash_sound() {
  std::vector<double> b = seconds(1.1);
  double low = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kSr;
    const double cutoff = 0.05 + 0.6 * std::exp(-t * 5);
    low += (hash01(static_cast<int>(i), 0, 161) * 2 - 1 - low) * cutoff;
    b[i] = low * std::min(1.0, t / 0.01) * std::exp(-t * 3.5) * 1.6;
  }
  for (int k = 0; k < 9; ++k) {
    const double at = 0.15 + 0.8 * hash01(k, 0, 162), f0 = 350 + 500 * hash01(k, 1, 162);
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.06 * kSr); ++i) {
      const double t = static_cast<double>(i) / kSr;
      phase += 2 * kPi * f0 * (1 + t * 12) / kSr;
      const std::size_t j = static_cast<std::size_t>(at * kSr) + i;
      if (j < b.size()) b[j] += std::sin(phase) * std::exp(-t * 60) * 0.25;
    }
  }
  return b;
}

// The lamp catching: a rising rush of noise, then a warm chord swelling and shimmering.
std::vector<double> lamp_sound() {
  std::vector<double> b = seconds(1.8);
  double low = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kSr;
    low += (hash01(static_cast<int>(i), 0, 171) * 2 - 1 - low) * (0.05 + 0.3 * std::min(1.0, t / 0.4));
    double v = low * std::sin(kPi * std::min(1.0, t / 0.6)) * (t < 0.6 ? 1.0 : 0.0);
    const double swell = std::min(1.0, std::max(0.0, (t - 0.3) / 0.5)) * std::exp(-std::max(0.0, t - 1.0) * 3);
    for (double m : {57.0, 61.0, 64.0, 69.0})
      v += 0.22 * swell * std::sin(2 * kPi * midi_hz(m) * t) * (1 + 0.3 * std::sin(2 * kPi * 7 * t + m));
    b[i] = v;
  }
  return b;
}

// ---- speech ----

struct Vowel {
  double f1, f2, f3;
};
constexpr Vowel kVowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {300, 2200, 3000}, {570, 840, 2410}, {320, 900, 2240},
                             {640, 1200, 2400}};

// A two-pole resonator at f Hz with bandwidth bw and a gain of one at 0 Hz; three in a row make
// the vowel.
struct Resonator {
  double y1 = 0, y2 = 0;
  double step(double x, double f, double bw) {
    const double r = std::exp(-kPi * bw / kSr), b = 2 * r * std::cos(2 * kPi * f / kSr), c = -r * r;
    const double y = (1 - b - c) * x + b * y1 + c * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A spoken line: syllables of a voice source at `pitch` Hz (falling over the line, with an
// accent per word) through three vowel formants that glide from syllable to syllable, each
// syllable opened by a short consonant of noise. `rough` adds the jitter of an old voice.
std::vector<double> speech_line(double pitch, int syllables, unsigned seed, double rough) {
  struct Syllable {
    double start, length, accent;
    Vowel vowel;
    bool hiss;
  };
  std::vector<Syllable> plan;
  double at = 0.12;
  for (int s = 0; s < syllables; ++s) {
    const double len = 0.13 + 0.12 * hash01(s, 0, seed);
    plan.push_back({at, len, hash01(s, 1, seed) > 0.6 ? 1.15 : 1.0,
                    kVowels[static_cast<int>(hash01(s, 2, seed) * 6) % 6], hash01(s, 3, seed) > 0.5});
    at += len + (hash01(s, 4, seed) > 0.7 ? 0.09 : 0.02);  // a gap between words
  }
  std::vector<double> b = seconds(at + 0.15);
  Resonator r1, r2, r3, hissr;
  double tilt = 0, lips = 0, phase = 0, f1 = plan[0].vowel.f1, f2 = plan[0].vowel.f2, f3 = plan[0].vowel.f3;
  std::size_t s = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kSr;
    while (s + 1 < plan.size() && t > plan[s].start + plan[s].length) ++s;
    const Syllable& syl = plan[s];
    const double local = (t - syl.start) / syl.length;
    const bool voiced = local >= 0.12 && local <= 1;
    // Formants glide towards this syllable's vowel.
    const double glide = 1 - std::exp(-1.0 / (0.03 * kSr));
    f1 += (syl.vowel.f1 - f1) * glide;
    f2 += (syl.vowel.f2 - f2) * glide;
    f3 += (syl.vowel.f3 - f3) * glide;
    const double decline = 1.1 - 0.25 * t / (at + 0.1);
    const double jitter = 1 + rough * 0.04 * (value_noise(t * 90, 0, seed + 5) - 0.5);
    const double f0 = pitch * decline * syl.accent * (1.05 - 0.1 * std::clamp(local, 0.0, 1.0)) * jitter;
    phase += f0 / kSr;
    phase -= std::floor(phase);
    // A glottal pulse: a quick rise and a slower fall each period, plus breath.
    const double pulse = phase < 0.4 ? std::sin(kPi * phase / 0.4) : 0.0;
    const double breath = (hash01(static_cast<int>(i), 9, seed) - 0.5) * (0.15 + rough * 0.25);
    double env = voiced ? std::sin(kPi * std::clamp((local - 0.12) / 0.88, 0.0, 1.0)) : 0.0;
    env = std::pow(env, 0.6) * (1 + rough * 0.15 * (value_noise(t * 30, 1, seed) - 0.5));
    tilt += ((pulse - 0.25 + breath) * env - tilt) * 0.35;  // the voice's fall towards high notes
    double v = r3.step(r2.step(r1.step(tilt, f1, 90), f2, 120), f3, 170);
    // The consonant: a burst of high noise just before the vowel.
    if (local >= 0 && local < 0.12) {
      const double n = hash01(static_cast<int>(i), 7, seed) * 2 - 1;
      const double h = hissr.step(n, syl.hiss ? 4200 : 1800, syl.hiss ? 1500 : 600);
      v += h * (syl.hiss ? 0.12 : 0.3) * std::sin(kPi * local / 0.12);
    }
    b[i] = v - 0.95 * lips;  // the lips pass the highs more than the lows
    lips = v;
  }
  return b;
}

bool write_mono_ogg(const std::string& path, const std::vector<double>& buf, double peak) {
  return write_ogg(path, to_pcm(buf, peak), 1, kSr, 0.2f);
}

}  // namespace

bool write_adventure_sound(const std::string& out) {
  auto at = [&](const std::string& name) { return out + "/" + name; };
  std::vector<double> quay = render(quay_music());
  add_waves(quay, 3, 0.5, 181);
  bool ok = write_mono_ogg(at("music_title.ogg"), render(title_music()), 0.7) &&
            write_mono_ogg(at("music_quay.ogg"), quay, 0.7) &&
            write_mono_ogg(at("music_shed.ogg"), render(shed_music()), 0.7) &&
            write_mono_ogg(at("music_tower.ogg"), render(tower_music()), 0.7) &&
            write_mono_ogg(at("music_end.ogg"), render(end_music()), 0.7);
  std::vector<double> waves = seconds(8);
  add_waves(waves, 2, 1.0, 191);
  ok = ok && write_mono_ogg(at("waves.ogg"), waves, 0.9) &&
       write_wav(at("pickup.wav"), to_pcm(pickup_sound(), 0.6), 1, kSr) &&
       write_wav(at("door_creak.wav"), to_pcm(creak_sound(), 0.7), 1, kSr) &&
       write_wav(at("splash.wav"), to_pcm(splash_sound(), 0.8), 1, kSr) &&
       write_wav(at("lamp_on.wav"), to_pcm(lamp_sound(), 0.7), 1, kSr);
  // Brann's six lines (an old man's low, rough voice) and the hero's first line on the quay.
  const int brann_syllables[6] = {8, 11, 6, 11, 9, 7};
  for (int i = 0; ok && i < 6; ++i)
    ok = write_mono_ogg(at("speech_brann_0" + std::to_string(i + 1) + ".ogg"),
                        speech_line(98, brann_syllables[i], 200u + static_cast<unsigned>(i), 1.0), 0.75);
  return ok && write_mono_ogg(at("speech_hero_01.ogg"), speech_line(150, 10, 300, 0.2), 0.75);
}

}  // namespace vexa::demo_gen
