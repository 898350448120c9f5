// Levelled diagnostics, the on-screen message ring, fatal errors and the exit report.
// One LogState holds it all; log_state() is the process-wide instance that tests may reset.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace vexa::core {

// Log levels by name; a message is written when its level is at most the "loglevel" option.
enum LogLevel : int {
  kLogAlways = 0,   // start and stop banners, set-up steps
  kLogStartup = 1,  // errors that stop start-up
  kLogError = 2,    // errors and the final message
  kLogWarning = 3,  // minor warnings
  kLogDetail = 4,   // loading of files, handlers
  kLogFine = 5,     // every mouse warp, sample refusals
};

constexpr int kLastMessageSize = 500;
constexpr int kMessageSlots = 10;
constexpr int kMessageSlotSize = 999;
constexpr int kMessageFrames = 500;  // a ring line stays visible for this many presented frames
constexpr int kFatalTextSize = 1000;

struct MessageSlot {
  char text[kMessageSlotSize + 1];
  int countdown;
};

// Whole-run state: never wiped between games or screens, only by reset_log().
struct LogState {
  int loglevel = 1;                // highest accepted level ("loglevel" option)
  std::FILE* stream = nullptr;     // attached log stream, or none
  bool owns_stream = false;        // close the stream on detach (not for stderr)
  char last_message[kLastMessageSize + 1] = {};
  MessageSlot ring[kMessageSlots] = {};
  int newest = 0;
  std::recursive_mutex mutex;      // log_printf is called from the sound thread too
  // Shows the exit report's box; the platform installs it once the window exists.
  std::function<void(const char* title, const char* text)> message_box;
  // Ends the process for fatal_error/exit_program; tests install one that throws.
  std::function<void(int code)> terminate;
  char fatal_text[kFatalTextSize + 1] = {};  // the text of the last fatal_error
};

LogState& log_state();
void reset_log();  // detaches the stream and restores every default

// Thrown by the terminate hook that tests install, so that fatal paths can be checked.
struct FatalExit {
  int code;
  std::string text;  // the fatal error's text; empty for a plain exit_program
};
void throw_on_fatal();  // installs that hook (and a silent message box when none is set)

int log_printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
int log_vprintf(int level, const char* format, va_list args);
void commit_log();
bool attach_log_file(const char* path);  // "-" attaches standard error
void attach_log_stream(std::FILE* stream, bool owns);
void detach_log();

void screen_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* message_line(int i);  // counts the slot down; nullptr outside 0..9
int message_ring_position();
void clear_message_ring();

[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report_exit(bool abnormal);
[[noreturn]] void exit_program(int code);

void memory_report(const char* title);
long long used_virtual_memory();
void fpu_report(char* text, int size);

}  // namespace vexa::core
