// Film playback: placement and scale to fit, the film sound, one frame per idle step when due
// (late ones skipped and counted), loops, skipping, the end and the film instructions. While a
// film plays the tick counter follows its clock, so records, replays and frame dumps line up.
#include "engine/film_playback.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "core/le_bytes.h"
#include "core/log.h"
#include "graphics/graphics_state.h"
#include "platform/audio.h"
#include "script/script.h"
#include "world/animation_internal.h"

namespace vexa::engine {

namespace {

constexpr int kRateAsOwn = 100;     // a speed of 100 plays the film at its own rate
constexpr int kMsPerTick = 1000 / kTicksPerSecond;
constexpr int kTickAudioFrames = 44100 / kTicksPerSecond;
constexpr int kWavHeader = 44;
constexpr int kFilmTestX = 320, kFilmTestY = 146, kFilmTestW = 640, kFilmTestH = 291;

// The film's own sound track as a sample: 44100 Hz 16-bit stereo PCM wrapped as a WAVE file.
bool load_track(const std::vector<std::uint8_t>& pcm, const core::Options& options, sound::Sample& sample) {
  std::vector<std::uint8_t> wav(kWavHeader + pcm.size());
  std::uint8_t* h = wav.data();
  std::memcpy(h, "RIFF", 4);
  core::write_u32(h + 4, static_cast<std::uint32_t>(wav.size() - 8));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  core::write_u32(h + 16, 16);
  core::write_u16(h + 20, 1);
  core::write_u16(h + 22, 2);
  core::write_u32(h + 24, 44100);
  core::write_u32(h + 28, 44100 * 4);
  core::write_u16(h + 32, 4);
  core::write_u16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  core::write_u32(h + 40, static_cast<std::uint32_t>(pcm.size()));
  std::memcpy(h + kWavHeader, pcm.data(), pcm.size());
  sound::SampleLoadOptions load;
  load.normalize = options.normalize_sample != 0;
  return sound::load_sample_memory(sample, wav.data(), wav.size(), "film track", sound::kSampleEffect, load) == 0;
}

void show_black(Engine& e) {
  platform::Surface s = e.platform->lock_work_area();
  if (s.pixels)
    for (int y = 0; y < s.height; ++y) std::memset(s.pixels + static_cast<std::size_t>(y) * s.pitch, 0, s.pitch);
  e.platform->unlock_work_area();
  e.platform->present(nullptr, 0);
}

// 8-bit screens: scale to 32 bits first, then take the nearest colour of the palette.
bool draw_8bit(Engine& e, FilmPlayback& f, const platform::FilmImage& image, platform::Surface& s) {
  const platform::Rect& r = f.rect;
  if (!platform::film_scale_to_bgrx(f.scaler, image, r.w, r.h, f.bgrx)) return false;
  const std::uint8_t* table = graphics::inverse_palette(e.graphics);
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, s.height); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, s.width); ++x) {
      const std::uint8_t* p = f.bgrx.data() + (static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)) * 4;
      s.pixels[static_cast<std::size_t>(y) * s.pitch + x] = graphics::inverse_index(table, p[2], p[1], p[0]);
    }
  return true;
}

// The display shows the frame itself when it can (SDL: a streaming texture); frame dumps need
// it in the WorkArea, so they take the drawing path that every display has.
void show_frame(Engine& e, FilmPlayback& f, const platform::FilmImage& image) {
  if (e.run.dump_folder.empty() && e.platform->show_film_frame(image, f.rect)) return;
  platform::Surface s = e.platform->lock_work_area();
  bool ok = s.pixels && (s.depth == 8 ? draw_8bit(e, f, image, s) : platform::film_draw_scaled(f.scaler, image, s, f.rect));
  e.platform->unlock_work_area();
  if (!ok) {
    core::screen_message("Film frame copy failed\n");
    return;
  }
  e.platform->present(&f.rect, 1);
}

// Film time in ticks: the tick counter follows it, and under --fast the sound output is
// consumed tick by tick as in frame ticks.
// Milliseconds since `since`; 0 when the clock reads earlier.
std::uint64_t since(Engine& e, std::uint64_t since_ms) {
  std::uint64_t now = milliseconds(e);
  return now > since_ms ? now - since_ms : 0;
}

void advance_film_ticks(Engine& e, FilmPlayback& f) {
  long long target = f.base_tick + static_cast<long long>(since(e, f.base_ms) / kMsPerTick);
  while (e.tick.ticks < target) {
    ++e.tick.ticks;
    if (e.tick_audio && e.mixer) {
      sound::sound_poll(*e.mixer, static_cast<std::uint32_t>(e.tick.ticks * kMsPerTick));
      e.tick_audio->pull(kTickAudioFrames);
      e.tick_audio->take_captured();
    }
  }
}

// The film sound: the given file, else the film's first sound track (a film of one video
// stream only). Without a sound layer the film plays silent.
void start_sound(Engine& e, FilmPlayback& f, const char* sound_file, int volume) {
  if (!e.animation) return;
  if (sound_file && sound_file[0]) {
    world::start_film_sound_file(*e.animation, sound_file, volume);
  } else if (graphics::film_video_count(f.source) == 1) {
    const std::vector<std::uint8_t>* pcm = graphics::film_audio_data(f.source, 0);
    sound::Sample sample;
    if (pcm && load_track(*pcm, e.options, sample)) world::start_film_sound(*e.animation, sample, volume);
  }
}

void set_playing(Engine& e, bool on) {
  e.tick.film_playing = on;
  e.input.film_playing = on;
  e.input.film_skip = false;
}

}  // namespace

platform::Rect film_placement(int fw, int fh, int sw, int sh, int cx, int cy, int width, int height, bool stretch) {
  if (cx == 0) cx = sw / 2;
  if (cy == 0) cy = sh / 2;
  width = std::max(width, 0);  // a negative size counts as none given
  height = std::max(height, 0);
  int w, h;
  if (width || height || !stretch || fw <= 0 || fh <= 0) {
    w = width ? width : fw;
    h = height ? height : fh;
  } else {
    int s = std::min(sw * 100 / fw, sh * 100 / fh);
    w = fw * s / 100;
    h = fh * s / 100;
  }
  // A size beyond what any display shows is cut to it: frames are never scaled past that.
  w = std::clamp(w, 0, platform::kMaxDisplayWidth);
  h = std::clamp(h, 0, platform::kMaxDisplayHeight);
  return platform::Rect{cx - w / 2, cy - h / 2, w, h};
}

int start_film(Engine& e, const char* film, const char* sound_file, int cx, int cy, bool loop, script::Process* owner,
               int width, int height, int volume, int rate) {
  if (e.tick.film_playing) end_film(e, false);
  if (rate == kRateAsOwn) rate = 0;
  FilmPlayback& f = e.film;
  f.owner = nullptr;
  if (!graphics::film_open(e.graphics, f.source, film)) return -1;
  if (graphics::film_video_count(f.source) == 0) {
    graphics::film_close(e.graphics, f.source);
    return -1;
  }
  f.loop = loop;
  f.owner = owner;
  f.motion_jpeg = f.source.kind == graphics::FilmKind::kMjpeg;
  int fw = 0, fh = 0;
  if (!graphics::film_play(e.graphics, f.source, 0, rate) || !graphics::film_video_format(f.source, 0, fw, fh)) {
    graphics::film_close(e.graphics, f.source);
    f.owner = nullptr;
    return -1;
  }
  // The 640 x 480 switch is a change of the logical size: the film is placed on a 640 x 480
  // screen that the display shows at its own size.
  const int sw = e.graphics.format.width, sh = e.graphics.format.height;
  int lw = e.options.film_switch ? kFilmSwitchWidth : sw, lh = e.options.film_switch ? kFilmSwitchHeight : sh;
  if (e.options.film_test) {
    cx = kFilmTestX;
    cy = kFilmTestY;
    width = kFilmTestW;
    height = kFilmTestH;
  }
  platform::Rect r = film_placement(fw, fh, lw, lh, cx, cy, width, height, true);
  if (lw != sw || lh != sh) {
    r = platform::Rect{r.x * sw / lw, r.y * sh / lh, r.w * sw / lw, r.h * sh / lh};
  }
  f.rect = r;
  show_black(e);
  e.platform->set_darkness(0);

  f.fps = 0;
  if (!f.motion_jpeg) {
    int srate = 0, sscale = 1;
    graphics::film_stream_info(f.source, 0, srate, sscale);
    f.fps = sscale > 0 ? srate / sscale : 0;
  }
  start_sound(e, f, sound_file, volume);
  f.frames = f.delays = 0;
  f.waiting_for_sound = false;
  f.start_ms = f.base_ms = milliseconds(e);
  f.base_tick = e.tick.ticks;
  f.saved_pacing = e.options.normalize_speed;
  e.options.normalize_speed = 0;
  set_playing(e, true);
  core::log_printf(0, "Film start (jpeg=%d, wanted fps=%d)\n", f.motion_jpeg ? 1 : 0, f.fps);
  return 1;
}

void film_step(Engine& e) {
  FilmPlayback& f = e.film;
  if (!e.tick.film_playing) return;
  advance_film_ticks(e, f);
  if (e.input.film_skip) {
    end_film(e, false);
    e.compositor.force_full = true;
    return;
  }
  const platform::FilmImage* frame = nullptr;
  if (!f.waiting_for_sound) {
    int r = graphics::film_frame_at(e.graphics, f.source, 0, static_cast<std::int64_t>(since(e, f.start_ms)), frame);
    if (r > 0) {
      sleep_ms(e, 1);
      return;
    }
    f.delays -= r;
  }
  if (frame) {
    show_frame(e, f, *frame);
    ++f.frames;
    dump_frame(e);
    return;
  }
  if (e.animation && world::film_sound_playing(*e.animation)) {
    f.waiting_for_sound = true;
    sleep_ms(e, 1);
    return;
  }
  f.waiting_for_sound = false;
  if (f.loop) {
    if (e.animation) world::rewind_film_sound(*e.animation);
    f.frames = 0;
    f.start_ms = milliseconds(e);
    graphics::film_play(e.graphics, f.source, 0, f.source.rate);
    return;
  }
  end_film(e, false);
  e.compositor.force_full = true;
}

void end_film(Engine& e, bool shutting_down) {
  FilmPlayback& f = e.film;
  if (!e.tick.film_playing) return;
  e.options.normalize_speed = f.saved_pacing;
  if (!shutting_down && f.owner) script::wake(*f.owner);
  f.owner = nullptr;
  graphics::film_stop(f.source, 0);
  if (e.animation) world::stop_film_sound(*e.animation);
  std::uint64_t span = since(e, f.start_ms);
  double fps = span > 0 ? f.frames * 1000.0 / static_cast<double>(span) : 0.0;
  core::log_printf(0, "Film end (frames=%d, fps=%f, delays=%d).\n", f.frames, fps, f.delays);
  graphics::film_close(e.graphics, f.source);
  set_playing(e, false);
  if (shutting_down) return;
  e.platform->set_darkness(100);
}

void install_films(Engine& e) {
  if (!e.script || !e.world) return;
  world::WorldState* w = e.world.get();
  script::register_world_op(*e.script, 200, [&e, w](script::OpCall& c) {  // OP_PLAY_FILM
    char film[world::kNameSize], sound_name[world::kNameSize] = {};
    if (!world::anim_detail::resolve_file(*w, c.str(0), film)) {
      core::log_printf(1, "Cannot find film name %s.\n", world::anim_detail::or_empty(c.str(0)));
      return script::kOpContinue;
    }
    if (c.str(1) && c.str(1)[0] && !world::anim_detail::resolve_file(*w, c.str(1), sound_name)) {
      core::log_printf(1, "Cannot find film sound %s.\n", c.str(1));
      sound_name[0] = '\0';
    }
    script::Process& p = c.process;
    bool wait = p.phase_var == world::kPhaseWait;
    if (start_film(e, film, sound_name, p.x, p.y, p.loop != 0, wait ? &p : nullptr, p.w, p.h, p.volume, p.speed) < 0) {
      core::log_printf(1, "Cannot start film %s.\n", film);
      return script::kOpContinue;
    }
    if (wait) p.state = script::PS_PASSIVE;
    return script::kOpContinue;
  });
  script::register_world_op(*e.script, 201, [&e](script::OpCall&) {  // OP_STOP_FILM
    if (e.tick.film_playing) {
      end_film(e, false);
      e.compositor.force_full = true;
    }
    return script::kOpContinue;
  });
}

}  // namespace vexa::engine
