// Mixing one region of the output buffer: each active slot adds its sample's values, scaled by
// the type and per-sample volumes, with the rate mapping that the stored rate selects.
#include <algorithm>
#include <bit>
#include <cstring>

#include "sound/mix.h"
#include "sound/ogg_stream.h"

namespace vexa::sound {

static_assert(std::endian::native == std::endian::little, "PCM is handled as native 16-bit values");

namespace {

constexpr int kRate44 = 44100, kRate22 = 22050, kRate11 = 11025;

inline int load16(const std::uint8_t* p) {
  std::int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Adds a term to an output value; the value wraps around as a 16-bit value, there is no clipping.
inline void add16(std::uint8_t* p, int term) {
  std::int16_t v;
  std::memcpy(&v, p, 2);
  v = static_cast<std::int16_t>(static_cast<std::uint16_t>(v + term));
  std::memcpy(p, &v, 2);
}

inline int scale(int value, int gain, int divisor) { return value * gain / divisor; }

int rate_factor(int rate) { return rate == kRate11 ? 4 : rate == kRate22 ? 2 : 1; }

// Index of the source value that output value k comes from, or -1 when the rate adds nothing.
long long source_index(long long k, int rate, int channels) {
  switch (rate) {
    case kRate44: return k;
    case kRate22: return channels == 2 ? (k / 4) * 2 + (k % 2) : k / 2;
    case kRate11: return k / 4;
    default: return -1;
  }
}

// The fast adders: whole units of output at a time, one per rate mapping; Unity skips the
// multiply when the gain equals the divisor. They return the source bytes they consumed.
// Div is the divisor when it is known at compile time (0: take it from the gains), so that
// the common divisions become multiplications.
template <bool Unity, int Div>
inline int term(int value, int gain, int divisor) {
  if constexpr (Unity) {
    (void)gain;
    (void)divisor;
    return value;
  } else if constexpr (Div != 0) {
    (void)divisor;
    return value * gain / Div;
  } else {
    return scale(value, gain, divisor);
  }
}

template <bool UnityL, bool UnityR, int Div>
int add_units(std::uint8_t* out, int out_bytes, const std::uint8_t* src, int src_bytes, int rate, int channels,
              const MixGains& g) {
  int gl = g.left, gr = g.right, d = g.divisor;
  if (rate == kRate44) {  // 4 source bytes -> 4 output bytes
    int units = std::min(out_bytes, src_bytes) / 4;
    for (int i = 0; i < units; ++i, out += 4, src += 4) {
      add16(out, term<UnityL, Div>(load16(src), gl, d));
      add16(out + 2, term<UnityR, Div>(load16(src + 2), gr, d));
    }
    return units * 4;
  }
  if (rate == kRate22 && channels == 2) {  // 4 source bytes -> 8 output bytes
    int units = std::min(out_bytes / 8, src_bytes / 4);
    for (int i = 0; i < units; ++i, out += 8, src += 4) {
      int l = term<UnityL, Div>(load16(src), gl, d), r = term<UnityR, Div>(load16(src + 2), gr, d);
      add16(out, l);
      add16(out + 2, r);
      add16(out + 4, l);
      add16(out + 6, r);
    }
    return units * 4;
  }
  if (rate == kRate22) {  // 2 source bytes -> 4 output bytes
    int units = std::min(out_bytes / 4, src_bytes / 2);
    for (int i = 0; i < units; ++i, out += 4, src += 2) {
      int s = load16(src);
      add16(out, term<UnityL, Div>(s, gl, d));
      add16(out + 2, term<UnityR, Div>(s, gr, d));
    }
    return units * 2;
  }
  if (rate == kRate11) {  // 2 source bytes -> 8 output bytes
    int units = std::min(out_bytes / 8, src_bytes / 2);
    for (int i = 0; i < units; ++i, out += 8, src += 2) {
      int s = load16(src);
      int l = term<UnityL, Div>(s, gl, d), r = term<UnityR, Div>(s, gr, d);
      add16(out, l);
      add16(out + 2, r);
      add16(out + 4, l);
      add16(out + 6, r);
    }
    return units * 2;
  }
  return 0;
}

// Output bytes produced per source byte by each mapping.
int output_per_source(int rate) { return rate == kRate11 ? 4 : rate == kRate22 ? 2 : 1; }

}  // namespace

void add_pcm_reference(std::uint8_t* out, int out_bytes, const std::uint8_t* src, int src_bytes, int rate,
                       int channels, const MixGains& gains) {
  if (out_bytes <= 0 || src_bytes <= 0) return;
  long long values = out_bytes / 2;
  for (long long k = 0; k < values; ++k) {
    long long j = source_index(k, rate, channels);
    if (j < 0 || (j + 1) * 2 > src_bytes) continue;
    int gain = k % 2 ? gains.right : gains.left;
    add16(out + 2 * k, scale(load16(src + 2 * j), gain, gains.divisor));
  }
}

void add_pcm(std::uint8_t* out, int out_bytes, const std::uint8_t* src, int src_bytes, int rate, int channels,
             const MixGains& gains) {
  if (out_bytes <= 0 || src_bytes <= 0) return;
  bool unity_l = gains.left == gains.divisor, unity_r = gains.right == gains.divisor;
  int used;
  if (unity_l && unity_r)
    used = add_units<true, true, 0>(out, out_bytes, src, src_bytes, rate, channels, gains);
  else if (unity_l || unity_r)
    used = unity_l ? add_units<true, false, 0>(out, out_bytes, src, src_bytes, rate, channels, gains)
                   : add_units<false, true, 0>(out, out_bytes, src, src_bytes, rate, channels, gains);
  else if (gains.divisor == kNormalizeDivisor)
    used = add_units<false, false, kNormalizeDivisor>(out, out_bytes, src, src_bytes, rate, channels, gains);
  else if (gains.divisor == kPlainDivisor)
    used = add_units<false, false, kPlainDivisor>(out, out_bytes, src, src_bytes, rate, channels, gains);
  else
    used = add_units<false, false, 0>(out, out_bytes, src, src_bytes, rate, channels, gains);
  // The part that is not a whole unit (odd lengths) goes through the reference.
  int produced = used * output_per_source(rate);
  if (produced < out_bytes && used < src_bytes)
    add_pcm_reference(out + produced, out_bytes - produced, src + used, src_bytes - used, rate, channels, gains);
}

int type_volume(const SoundVolumes& volumes, int type) {
  switch (type) {
    case kSampleMusic: return volumes.music;
    case kSampleSpeech: return volumes.speech;
    case kSampleFullVolume: return kFullVolume;
    default: return volumes.effects;
  }
}

void end_slot_locked(Mixer& mixer, int index) {
  MixSlot& slot = mixer.slots[index];
  if (!slot.active) return;
  slot.active = 0;
  if (slot.sample) slot.sample->play_count -= 1;
  if (slot.handle) *slot.handle = -1;
  mixer.active_count -= 1;
}

void mix_slot_locked(Mixer& mixer, int index, std::uint8_t* out, int n) {
  MixSlot& slot = mixer.slots[index];
  if (!slot.active || !slot.sample || n <= 0) return;
  Sample& s = *slot.sample;
  if (s.length <= 0 || !s.data) {
    // Nothing to play: a one-shot sample ends now instead of holding its slot for ever.
    if (!s.loop) end_slot_locked(mixer, index);
    return;
  }
  if (slot.position < 0 || slot.position >= s.length) slot.position = 0;

  int v = std::clamp(type_volume(mixer.volumes, s.type), 0, kFullVolume);
  MixGains gains;
  gains.left = v * std::clamp(s.left_volume, 0, kFullVolume) / 100;
  gains.right = v * std::clamp(s.right_volume, 0, kFullVolume) / 100;
  gains.divisor = mixer.divisor > 0 ? mixer.divisor : kPlainDivisor;
  const long long f = rate_factor(s.rate);
  const long long g = s.value_bytes == 1 ? 2 : 1;

  long long m = n, o = 0;
  bool ended = false;
  for (;;) {
    long long t = (static_cast<long long>(s.length) - slot.position) * f;
    long long w, u;
    if (m < t) {
      w = m;
      u = m / g;
    } else {
      w = t * g;
      u = t;
    }
    w = std::min(w, m);  // an 8-bit sample's end never writes past the region
    long long src = std::min<long long>(w / f, s.length - slot.position);
    if (s.stream) {
      long long need = slot.position + src - ogg_decoded(s);
      if (need > 0) decode_more_locked(s, static_cast<int>(need));
    }
    auto mix = mixer.reference_mix ? add_pcm_reference : add_pcm;
    mix(out + o, static_cast<int>(w), s.data + slot.position, static_cast<int>(src), s.rate, s.channels, gains);
    slot.position += static_cast<int>(u / f);
    if (slot.position >= s.length) slot.position = 0;
    ended = u == t;
    if (!s.loop) break;
    o += w;
    m -= w;
    if (m <= 0) break;
  }
  if (ended && !s.loop) end_slot_locked(mixer, index);
}

void mix_region(Mixer& mixer, std::uint8_t* out, int n) {
  if (!out || n <= 0) return;
  std::memset(out, 0, static_cast<std::size_t>(n));
  // The lock is taken slot by slot, so the main thread never waits longer than one slot's mix.
  for (int i = 0; i < kMixSlots; ++i) {
    std::lock_guard<std::mutex> guard(mixer.lock);
    if (mixer.active_count == 0) return;
    mix_slot_locked(mixer, i, out, n);
  }
}

}  // namespace vexa::sound
