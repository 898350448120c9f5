// The vexa player: GNU-style options, then the engine's own command line ([w][screen] words).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/engine.h"
#include "core/engine_instance.h"
#include "core/log.h"

namespace {

// Turns the command line into a game folder, a log target, run settings and the engine's own
// words, then runs the engine and exits with its result. Options are read up to the first word
// that is not one, and what follows is joined with spaces for the engine. The order of the later
// steps matters: the game folder is entered before the lock is taken and the log opened, since
// both are named relative to it, and the lock is held until the engine returns.
const char* const kUsage =
    "Usage: vexa [options] [w][screen [words...]]\n"
    "Runs the game in the game folder. A leading w runs in a window, otherwise full screen;\n"
    "the first word names the start screen (default \"main\").\n"
    "\n"
    "Options:\n"
    "  --data DIR     the game folder (default: the current folder, or the bundled demo)\n"
    "  --headless     no window, no audio device, no message box\n"
    "  --ticks N      quit cleanly after N frame ticks\n"
    "  --log FILE     write the log to FILE ('-' for standard error; default vexa.log)\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The folder of the running binary, to find the demo game built beside it.
std::string exe_folder() {
  char buffer[PATH_MAX];
  // readlink does not end its result with a NUL, so one byte is kept back for it.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  buffer[n] = '\0';
  std::string path(buffer);
  return path.substr(0, path.rfind('/'));
}

}  // namespace

// Returns 2 for a bad command line or a game folder that cannot be entered, 0 when the lock is
// already held.
int main(int argc, char** argv) {
  std::string data_dir, log_file, command_line;
  bool headless = false;
  long long max_ticks = -1;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the shared index i onto the value, so the loop's own ++i then steps past both words.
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
      std::printf("VEXA version %s\n", vexa::core::kVersion);
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--data") {
      data_dir = value("--data");
    } else if (a == "--log") {
      log_file = value("--log");
    } else if (a == "--ticks") {
      char* end = nullptr;
      const char* v = value("--ticks");
      max_ticks = std::strtoll(v, &end, 10);
      // strtoll stops at the first character it cannot use, so "12x" leaves end on 'x' and is
      // refused. An empty value leaves end on the NUL and needs its own test.
      if (*v == '\0' || *end != '\0' || max_ticks < 0) {
        std::fprintf(stderr, "vexa: --ticks needs a whole number, not '%s'\n", v);
        return 2;
      }
    } else if (a.size() > 2 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "vexa: unknown option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    } else {
      break;
    }
  }
  for (; i < argc; ++i) {
    if (!command_line.empty()) command_line += ' ';
    command_line += argv[i];
  }

  // Without --data, a folder without data.adb plays the demo game built beside the binary.
  if (data_dir.empty() && !exists("data.adb")) {
    // When the demo folder has no data.adb either, data_dir stays empty and the run goes on in the
    // current folder.
    std::string demo = exe_folder() + "/demo";
    if (exists(demo + "/data.adb")) data_dir = demo;
  }
  if (!data_dir.empty() && chdir(data_dir.c_str()) != 0) {
    std::fprintf(stderr, "vexa: cannot enter the game folder '%s'\n", data_dir.c_str());
    return 2;
  }

  int lock = vexa::core::acquire_instance_lock(".");
  if (lock < 0) return 0;  // another copy runs this game

  // A relative --log name also lands in the game folder, because the folder has already been
  // changed.
  if (log_file.empty()) log_file = "vexa.log";
  if (!vexa::core::attach_log_file(log_file.c_str()))
    std::fprintf(stderr, "vexa: cannot write the log '%s'; running without a log\n", log_file.c_str());

  vexa::core::Engine engine;
  engine.run.headless = headless;
  engine.run.max_ticks = max_ticks;
  engine.platform = headless ? vexa::platform::make_headless_platform() : vexa::platform::make_sdl2_platform();
  int code = vexa::core::run_engine(engine, command_line.c_str());
  vexa::core::release_instance_lock(lock);
  return code;
}
