// The vexa player: GNU-style options, then the engine's own command line ([w][screen] words).
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/engine_instance.h"
#include "core/log.h"
#include "platform/headless/headless_platform.h"

namespace {

// Goes to standard output for --help and to standard error after an unknown option. The slot range
// and log name are plain text here, so a change of kSaveSlots or kLogFileName has to be repeated
// by hand.
const char* const kUsage =
    "Usage: vexa [options] [w][screen [words...]]\n"
    "Runs the game in the game folder. A leading w runs in a window, otherwise full screen;\n"
    "the first word names the start screen (default \"main\").\n"
    "\n"
    "Options:\n"
    "  --data DIR     the game folder (default: the current folder, or the bundled or installed demo)\n"
    "  --headless     no window, no audio device, no message box\n"
    "  --ticks N      quit cleanly after N frame ticks\n"
    "  --log FILE     write the log to FILE ('-' for standard error; default vexa.log in the game\n"
    "                 folder, or in $XDG_DATA_HOME/vexa/<game folder name>/ when that is read-only)\n"
    "  --fast         no tick pacing (with --headless also a virtual clock): runs as fast as it can\n"
    "  --record FILE  write every input event with its tick number to FILE\n"
    "  --replay FILE  feed the events of FILE back at their ticks, with its random seed\n"
    "  --dump-frames DIR  write every presented frame as DIR/NNNNNN.png (NNNNNN = the tick)\n"
    "  --dump-at T1,T2,...  with --dump-frames: only these ticks\n"
    "  --dump-every N     with --dump-frames: every N-th tick\n"
    "  --load SLOT    continue the game saved in slot SLOT (0 to 98) instead of the start screen\n"
    "  --profile      log where the ticks' time went (script, characters, composing, ...) at exit\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

// True for a folder as well as a file; a path that cannot be examined counts as absent.
bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The folder of the running binary, to find the demo game built beside it.
std::string exe_folder() {
  // readlink adds no terminating zero, so one byte is held back for it.
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  buffer[n] = '\0';
  std::string path(buffer);
  // Cuts at the last slash: /usr/bin/vexa gives /usr/bin. For a binary in the root folder the
  // result is empty, which still works because callers append "/demo".
  return path.substr(0, path.rfind('/'));
}

}  // namespace

// Returns 2 for a bad option or an unusable file or folder, 0 for --help, --version or a game
// already running, and otherwise the code of run_engine.
int main(int argc, char** argv) {
  std::string data_dir, log_file, command_line, record_file, replay_file, dump_folder, dump_at;
  bool headless = false, fast = false, profile = false;
  int load_slot = -1;
  long long max_ticks = -1, dump_every = 1;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i onto the value, so the loop then continues after it. The next word is taken whatever
    // it looks like: "--log --fast" names a log file "--fast".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "vexa: %s needs a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--") {
      ++i;
      break;
    } else if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("VEXA version %s (built %s)\n", vexa::engine::kVersion, vexa::engine::kBuildDate);
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--data") {
      data_dir = value("--data");
    } else if (a == "--log") {
      log_file = value("--log");
    } else if (a == "--ticks" || a == "--dump-every") {
      char* end = nullptr;
      const char* v = value(a.c_str());
      long long n = std::strtoll(v, &end, 10);
      // The whole word must be a number: for "12x" end stops at the x, and an empty word is caught
      // by the first test. Zero is valid for --ticks but not as the step of --dump-every.
      if (*v == '\0' || *end != '\0' || n < 0 || (a == "--dump-every" && n < 1)) {
        std::fprintf(stderr, "vexa: %s needs a whole number, not '%s'\n", a.c_str(), v);
        return 2;
      }
      (a == "--ticks" ? max_ticks : dump_every) = n;
    } else if (a == "--fast") {
      fast = true;
    } else if (a == "--profile") {
      profile = true;
    } else if (a == "--load") {
      char* end = nullptr;
      const char* v = value("--load");
      long n = std::strtol(v, &end, 10);
      // The range is checked while n is still a long, so the later cast to int cannot cut off a
      // large number.
      if (*v == '\0' || *end != '\0' || n < 0 || n >= vexa::engine::kSaveSlots) {
        std::fprintf(stderr, "vexa: --load needs a slot number from 0 to %d, not '%s'\n",
                     vexa::engine::kSaveSlots - 1, v);
        return 2;
      }
      load_slot = static_cast<int>(n);
    } else if (a == "--record") {
      record_file = value("--record");
    } else if (a == "--replay") {
      replay_file = value("--replay");
    } else if (a == "--dump-frames") {
      dump_folder = value("--dump-frames");
    } else if (a == "--dump-at") {
      dump_at = value("--dump-at");
    } else if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "vexa: unknown option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    } else {
      // The game's own words (w, the start screen, ...) may stand before, between or after
      // the options.
      if (!command_line.empty()) command_line += ' ';
      command_line += a;
    }
  }
  // Lets a word that looks like an option reach the game: "-- --fast" passes on "--fast".
  for (; i < argc; ++i) {  // after "--": words only
    if (!command_line.empty()) command_line += ' ';
    command_line += argv[i];
  }

  // Files named on the command line are taken relative to where the player was started.
  auto absolute = [](std::string& path) {
    // An empty path means the option was not given, and "-" is standard error for the log; neither
    // may become a file name. From /tmp, "run.log" becomes "/tmp/run.log". This has to happen
    // before the chdir below.
    if (path.empty() || path[0] == '/' || path == "-") return;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here)) path = std::string(here) + "/" + path;
  };
  absolute(log_file);
  absolute(record_file);
  absolute(replay_file);
  absolute(dump_folder);

  vexa::engine::RunOptions run;
  run.headless = headless;
  run.max_ticks = max_ticks;
  run.fast = fast;
  run.dump_folder = dump_folder;
  run.dump_every = dump_every;
  run.load_slot = load_slot;
  for (const char* p = dump_at.c_str(); *p;) {
    char* end = nullptr;
    long long t = std::strtoll(p, &end, 10);
    // end equal to p means no digits were found, so "10,,20" is refused at the second comma.
    // "10,20," passes: after the last comma p stands on the terminating zero and the loop ends.
    if (end == p || (*end && *end != ',')) {
      std::fprintf(stderr, "vexa: --dump-at needs tick numbers separated by commas, not '%s'\n", dump_at.c_str());
      return 2;
    }
    run.dump_at.push_back(t);
    p = *end ? end + 1 : end;
  }
  // A folder that is already there is fine. Parent folders are not created, so a missing one ends
  // the run here.
  if (!dump_folder.empty() && mkdir(dump_folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "vexa: cannot create the frame folder '%s'\n", dump_folder.c_str());
    return 2;
  }
  // The clock's seed is set first so that load_replay can put the replay's seed in its place.
  // Recording starts after both, so recording during a replay stores the seed in use.
  run.seed = static_cast<std::uint32_t>(std::time(nullptr));
  if (!replay_file.empty()) {
    std::string error;
    if (!vexa::engine::load_replay(run, replay_file.c_str(), error)) {
      std::fprintf(stderr, "vexa: %s\n", error.c_str());
      return 2;
    }
  }
  if (!record_file.empty() && !vexa::engine::start_recording(run, record_file.c_str(), run.seed)) {
    std::fprintf(stderr, "vexa: cannot write the record file '%s'\n", record_file.c_str());
    return 2;
  }

  // Without --data, a folder without data.adb plays the demo game: the one built beside the
  // binary, or the one installed with it (PREFIX/bin/vexa and PREFIX/share/vexa/demo).
  if (data_dir.empty() && !exists("data.adb")) {
    // The first folder holding data.adb wins. For /usr/bin/vexa these are /usr/bin/demo and then
    // /usr/share/vexa/demo. If neither has it, the run stays in the current folder.
    for (const std::string& demo : {exe_folder() + "/demo", exe_folder() + "/../share/vexa/demo"})
      if (exists(demo + "/data.adb")) {
        data_dir = demo;
        break;
      }
  }
  // From here on relative names mean the game folder, including the "." of the lock and the
  // default log.
  if (!data_dir.empty() && chdir(data_dir.c_str()) != 0) {
    std::fprintf(stderr, "vexa: cannot enter the game folder '%s'\n", data_dir.c_str());
    return 2;
  }

  // Taken before the log is attached, so a second copy leaves without touching the log of the
  // first.
  int lock = vexa::engine::acquire_instance_lock(".");
  if (lock < 0) return 0;  // another copy runs this game

  // The default log goes beside the game, or to the user's data folder for it when the game
  // folder cannot be written.
  bool log_moved = false;
  if (log_file.empty()) {
    log_file = vexa::engine::choose_log_file(std::string());
    log_moved = log_file != vexa::engine::kLogFileName;
  }
  // A log that cannot be written does not stop the game. The note about a moved log waits until
  // the log is attached, because it is written there.
  if (!vexa::core::attach_log_file(log_file.c_str()))
    std::fprintf(stderr, "vexa: cannot write the log '%s'; running without a log\n", log_file.c_str());
  else if (log_moved)
    vexa::core::log_printf(1, "The game folder is not writable; the log is written to %s.\n", log_file.c_str());

  // Stays in this frame until the end, as the subsystems keep its address.
  vexa::engine::Engine engine;
  // run is emptied by the move; later code reads engine.run, which now holds the record file.
  engine.run = std::move(run);
  engine.tick.profile.on = profile;
  if (headless) {
    vexa::platform::HeadlessOptions options;
    options.fast_clock = fast;
    engine.platform = vexa::platform::make_headless_platform(options);
  } else {
    engine.platform = vexa::platform::make_sdl2_platform();
  }
  int code = vexa::engine::run_engine(engine, command_line.c_str());
  // Closed only after run_engine returns, since events are recorded while it runs. The lock goes
  // last, so no other copy starts in this folder before that.
  if (engine.run.record) std::fclose(engine.run.record);
  vexa::engine::release_instance_lock(lock);
  return code;
}
