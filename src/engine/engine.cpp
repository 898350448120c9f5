// Entry, start-up and shutdown in their fixed order; every subsystem is initialised from here.
#include "engine/engine.h"

#include <cstring>
#include <ctime>

#include "core/log.h"

namespace vexa::engine {

const char kBuildDate[] = __DATE__ " " __TIME__;

int split_command_line(const char* command_line, CommandLine& out) {
  std::strncpy(out.text, command_line ? command_line : "", kCommandLineSize - 1);
  out.text[kCommandLineSize - 1] = '\0';
  char* p = out.text;
  out.windowed = false;
  if (*p == 'w') {
    out.windowed = true;
    ++p;
    while (*p == ' ') ++p;
  }
  out.words[0] = p;
  out.argc = 1;
  for (int slot = 1; slot < kMaxWords; ++slot) {
    out.words[slot] = p;
    if (*p == '\0') continue;
    ++out.argc;
    if (slot == kMaxWords - 1) break;  // the ninth word keeps the rest of the line
    while (*p && *p != ' ') ++p;
    if (*p == ' ') {
      *p++ = '\0';
      while (*p == ' ') ++p;
    }
  }
  return out.argc;
}

void install_default_palette(std::uint8_t* pal) {
  pal[0] = pal[1] = pal[2] = 0;
  pal[3] = pal[4] = pal[5] = 200;
  for (int i = 2; i < 256; ++i) {
    pal[i * 3 + 0] = static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7);
    pal[i * 3 + 1] = static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7);
    pal[i * 3 + 2] = static_cast<std::uint8_t>((i & 3) * 255 / 3);
  }
}

const core::VideoModeInfo& video_mode(const Engine& e) {
  int m = e.options.videomode;
  return core::kVideoModes[m >= 0 && m < 9 ? m : 0];
}

namespace {
void log_time(const char* label) {
  std::time_t now = std::time(nullptr);
  core::log_printf(0, "%s: %s", label, std::ctime(&now));
}
}  // namespace

int start_engine(Engine& e) {
  const bool wired = e.run.wire_subsystems;
  core::free_keywords(e.keywords);
  core::reset_key_slots(e.options);
  core::register_engine_options(e.keywords, e.options);
  core::register_input_keywords(e.keywords, e.options);
  install_default_palette(e.graphics.palette);
  core::read_configuration(e.keywords);
  if (e.run.fast) e.options.normalize_speed = 0;
  core::random_seed(e.random, e.run.seed);
  log_time("start time");

  const core::VideoModeInfo& mode = video_mode(e);
  // Allocates the LoadArea and the BWWorkArea (it logs which one failed).
  if (!graphics::set_display_mode(e.graphics, mode.width, mode.height, mode.depth, false, e.options)) return 0;

  core::set_key(e.options.key_slots, 10, "O");
  core::set_key(e.options.key_slots, 35, "ENTER");
  core::commit_log();
  if (wired) {
    install_engine_input(e);
    sound::play_test_sample(e.test_sample, *e.mixer, e.archives);  // sound is not up yet: nothing happens
    open_game_data(e);
    wire_char_tool(e);
  }
  const CommandLine& cl = e.command_line;
  const char* start = cl.argc < 2 ? "main" : cl.words[1];
  if (!e.options.oldscr && e.world)  // an old-format scene is loaded once the display is up
    world::request_screen(*e.world, start, world::kEntryNormal);
  core::commit_log();
  if (e.script) script::free_all_processes(*e.script);
  if (e.world) e.world->write_patch_on_leave = 0;
  e.tick.last_tick = performance_counter(e);
  return 1;
}

int create_main_window(Engine& e) {
  const core::VideoModeInfo& mode = video_mode(e);
  platform::DisplayConfig config;
  config.width = mode.width;
  config.height = mode.height;
  config.depth = mode.depth;
  config.windowed = e.command_line.windowed;
  config.integer_scale = e.options.integer_scale != 0;
  config.linear_filter = e.options.linear_filter != 0;
  config.controller = e.options.controller != 0;
  config.confine_pointer = e.options.confine_pointer != 0;
  if (!e.platform->open_window("Morvessa", config)) return 0;
  e.tick.running = true;
  return 1;
}

void after_window_setup(Engine& e) {
  if (e.run.wire_subsystems) start_display_parts(e);
  if (e.run.wire_subsystems) start_old_scene(e);
  // Through the input layer, which owns the pointer's position: the first frame shows the
  // pointer at the centre whatever mouse event the display sends for the warp, if any.
  const core::VideoModeInfo& mode = video_mode(e);
  interaction::set_mouse(e.input, *e.platform, mode.width / 2, mode.height / 2, 0, 0);
}

void shutdown_engine(Engine& e, const char* final_text) {
  if (e.run.wire_subsystems) {
    close_subsystems(e);
  } else {
    core::log_printf(4, "mouse handler removed\n");
    core::log_printf(4, "keyboard handler removed\n");
  }
  core::free_keywords(e.keywords);
  log_time("stop time");
  core::memory_report("before end");
  core::log_printf(2, "%s", final_text);
  core::detach_log();
}

int run_engine(Engine& e, const char* command_line) {
  // The exit report's box, also for a fatal error before the window exists.
  if (!core::log_state().message_box)
    core::log_state().message_box = [&e](const char* title, const char* text) { e.platform->message_box(title, text); };
  core::clear_message_ring();
  core::log_printf(core::kLogAlways, "%s", kStartBanner);
  core::log_printf(core::kLogAlways, "build: %s\n", kBuildDate);
  core::memory_report("after start");
  core::log_printf(0, "%s\n", command_line);
  split_command_line(command_line, e.command_line);
  if (e.run.wire_subsystems) wire_subsystems(e);
  if (!start_engine(e)) {
    core::report_exit(true);
    return 0;
  }
  if (!create_main_window(e)) {
    core::detach_log();
    core::report_exit(true);
    return 0;
  }
  after_window_setup(e);
  start_run_options(e);
  char fpu[1001];
  core::fpu_report(fpu, sizeof fpu);
  core::log_printf(2, "%s", fpu);

  // The message loop: waiting messages first, otherwise one idle step.
  while (!e.tick.quit_requested) {
    bool quit = false;
    if (take_message(e, quit)) continue;
    idle_step(e);
    if (e.run.max_ticks >= 0 && e.tick.ticks >= e.run.max_ticks) break;
  }

  core::log_printf(0, "counter=%lld, freq=%lld\n", static_cast<long long>(performance_counter(e)),
             static_cast<long long>(performance_frequency(e)));
  log_tick_profile(e);
  end_film(e, true);  // before the world and the sound it plays through go
  shutdown_engine(e, "VEXA normal shutdown\n");
  e.platform->close_window();
  if (e.run.wire_subsystems) close_sound(e);
  core::report_exit(true);
  core::log_state().message_box = nullptr;  // it refers to this engine's platform
  return 0;
}

}  // namespace vexa::engine
