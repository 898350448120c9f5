// Levelled log, message ring, fatal path and exit report.
#include "core/log.h"

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace vexa::core {

namespace {
// Formats diagnostics into one shared record that feeds an attached stream, a ring of on-screen
// lines and the closing error box. log_printf passes through log_vprintf, which writes the text
// and also keeps it as last_message; report_exit later decides from that text whether the user is
// shown anything. Fatal errors log first, close the stream, then go through exit_program, which
// reports and ends the process or calls the installed hook. The mutex is recursive because
// functions here call each other while holding it. The memory and FPU reports at the end only
// gather figures and format them.
LogState g_log;  // the process-wide log; reset_log() restores it for tests

// dst must have room for size + 1 bytes: a 700-character source with size 500 copies 500 and puts
// the terminator at dst[500].
void copy_cut(char* dst, int size, const char* src) {
  std::size_t n = strnlen(src, static_cast<std::size_t>(size));
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// Flushes the log stream, closes it when the log owns it, and forgets it.
void close_stream_locked() {
  // The caller must hold the mutex. Clearing the pointer afterwards makes later log calls return 0
  // instead of writing to a closed stream.
  if (g_log.stream) {
    std::fflush(g_log.stream);
    if (g_log.owns_stream) std::fclose(g_log.stream);
  }
  g_log.stream = nullptr;
  g_log.owns_stream = false;
}
}  // namespace

LogState& log_state() { return g_log; }

// Fields are restored one by one because the mutex makes LogState impossible to assign.
void reset_log() {
  detach_log();
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  g_log.loglevel = 1;
  g_log.last_message[0] = '\0';
  std::memset(g_log.ring, 0, sizeof g_log.ring);
  g_log.newest = 0;
  g_log.message_box = nullptr;
  g_log.terminate = nullptr;
  g_log.fatal_text[0] = '\0';
}

void throw_on_fatal() {
  if (!g_log.message_box) g_log.message_box = [](const char*, const char*) {};  // tests show no box
  g_log.terminate = [](int code) {
    // The text is taken and cleared before the throw, so a later plain exit_program carries an
    // empty text and not the previous fatal error.
    std::string text = g_log.fatal_text;
    g_log.fatal_text[0] = '\0';
    throw FatalExit{code, text};
  };
}

int log_vprintf(int level, const char* format, va_list args) {
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  // A refused message leaves last_message untouched, and so does one logged with no stream
  // attached; the exit report relies on this.
  if (level > g_log.loglevel || !g_log.stream) return 0;
  char text[4096];
  int n = std::vsnprintf(text, sizeof text, format, args);
  copy_cut(g_log.last_message, kLastMessageSize, text);
  std::fputs(text, g_log.stream);
  if (g_log.stream == stderr) std::fflush(stderr);
  return n;
}

int log_printf(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = log_vprintf(level, format, args);
  va_end(args);
  return n;
}

void commit_log() {
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  if (!g_log.stream) return;
  std::fflush(g_log.stream);
  // fflush only hands the text to the kernel; fsync pushes an owned log file on to the disk.
  if (g_log.owns_stream) fsync(fileno(g_log.stream));
}

void attach_log_stream(std::FILE* stream, bool owns) {
  detach_log();
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  g_log.stream = stream;
  g_log.owns_stream = owns;
}

bool attach_log_file(const char* path) {
  if (std::strcmp(path, "-") == 0) {
    attach_log_stream(stderr, false);
    return true;
  }
  // The new file is opened before the old stream is detached, so a failed open leaves the current
  // log running.
  std::FILE* f = std::fopen(path, "w");
  if (!f) return false;
  std::setvbuf(f, nullptr, _IOLBF, 0);  // a crash keeps every line logged before it
  attach_log_stream(f, true);
  return true;
}

void detach_log() {
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  close_stream_locked();
}

void screen_message(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);  // the sound thread reports on screen too
  g_log.newest = (g_log.newest + 1) % kMessageSlots;
  MessageSlot* slot = &g_log.ring[g_log.newest];
  va_list args;
  va_start(args, format);
  std::vsnprintf(slot->text, sizeof slot->text, format, args);
  va_end(args);
  // The whole text is logged before it is cut at newlines below. At loglevel 1 it stays out of the
  // log but still reaches the ring.
  log_printf(2, "%s", slot->text);
  // Each line of the message gets its own slot and countdown.
  for (;;) {
    slot->countdown = kMessageFrames;
    char* nl = std::strchr(slot->text, '\n');
    if (!nl) break;
    *nl = '\0';
    // A trailing newline opens no empty slot: "a\nb\n" fills two slots, "a" and "b".
    if (nl[1] == '\0') break;
    char rest[kMessageSlotSize + 1];
    copy_cut(rest, kMessageSlotSize, nl + 1);
    // The index wraps after slot 9, so a message of more than ten lines overwrites its own first
    // ones.
    g_log.newest = (g_log.newest + 1) % kMessageSlots;
    slot = &g_log.ring[g_log.newest];
    std::memcpy(slot->text, rest, sizeof rest);
  }
  commit_log();
}

const char* message_line(int i) {
  if (i < 0 || i >= kMessageSlots) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  MessageSlot& slot = g_log.ring[i];
  // Reading is what ages a line, so a slot should be read once per frame. A countdown of 500
  // returns the text for 500 calls; the 501st reaches -1 and blanks it.
  if (--slot.countdown < 0) {
    slot.countdown = 0;
    slot.text[0] = '\0';
  }
  return slot.text;
}

int message_ring_position() { return g_log.newest; }

void clear_message_ring() {
  std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
  std::memset(g_log.ring, 0, sizeof g_log.ring);
  g_log.newest = 0;
}

void fatal_error(const char* format, ...) {
  char text[kFatalTextSize + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Logging must come before the stream is closed, or last_message would not receive the text.
  log_printf(0, "%s\n", text);
  std::memcpy(g_log.fatal_text, text, sizeof text);
  {
    // The stream is closed, but last_message keeps the text for the exit report.
    std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
    close_stream_locked();
  }
  std::printf("%s\n", text);
  std::fflush(stdout);
  exit_program(0);
}

void report_exit(bool abnormal) {
  // After a normal shutdown the stream is already detached, so this call does nothing and the
  // shutdown text remains the last message.
  if (abnormal) log_printf(0, "\nAbnormal termination!\n");
  char last[kLastMessageSize + 1];
  {
    std::lock_guard<std::recursive_mutex> lock(g_log.mutex);
    // Copied under the lock so that the box is shown without holding the mutex.
    std::memcpy(last, g_log.last_message, sizeof last);
  }
  detach_log();
  // A lone newline is what memory_report leaves last. At loglevel 1 the level 2 shutdown text is
  // not recorded, so the newline has to count as a quiet end too.
  if (last[0] && std::strcmp(last, "\n") != 0 && std::strcmp(last, "VEXA normal shutdown\n") != 0) {
    if (g_log.message_box)
      g_log.message_box("VEXA", last);
    else
      std::fprintf(stderr, "VEXA: %s%s", last, last[std::strlen(last) - 1] == '\n' ? "" : "\n");
  }
}

void exit_program(int code) {
  report_exit(false);
  if (g_log.terminate) g_log.terminate(code);
  // _Exit runs no destructors or atexit handlers and need not flush stdio, so open streams are
  // flushed here.
  std::fflush(nullptr);
  std::_Exit(code);
}

namespace {
// Reads one "Key:   value kB" line of /proc/meminfo, in bytes.
long long meminfo(const char* key) {
  std::ifstream in("/proc/meminfo");
  std::string name;
  long long value = 0;
  std::string unit;
  while (in >> name >> value) {
    std::getline(in, unit);
    // The name read still ends in a colon, so "MemTotal:" is compared without its last character.
    // An absent key gives 0.
    if (name.size() > 1 && name.compare(0, name.size() - 1, key) == 0) return value * 1024;
  }
  return 0;
}

long long virtual_total() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    return static_cast<long long>(limit.rlim_cur);
  return 1LL << 47;  // the user address space of x86-64 Linux
}
}  // namespace

long long used_virtual_memory() {
  std::ifstream in("/proc/self/statm");
  long long pages = 0;
  in >> pages;
  // The first statm field is the total program size in pages: 1000 pages of 4096 bytes give
  // 4096000.
  return pages * sysconf(_SC_PAGESIZE);
}

void memory_report(const char* title) {
  long long total = meminfo("MemTotal"), avail = meminfo("MemAvailable");
  long long swap_total = meminfo("SwapTotal"), swap_free = meminfo("SwapFree");
  long long used_virtual = used_virtual_memory();
  long long vtotal = virtual_total();
  // Percentage of physical memory in use: total 8000 and available 2000 give 75. The test avoids
  // dividing by zero when meminfo found nothing.
  int load = total > 0 ? static_cast<int>((total - avail) * 100 / total) : 0;
  log_printf(0, "%s\n", title);
  log_printf(0, "Used memory %d\n", load);
  log_printf(0, "Total physical memory %d\n", static_cast<int>(total / 1024));
  log_printf(0, "Free physical memory %d\n", static_cast<int>(avail / 1024));
  log_printf(0, "Size of page file %d\n", static_cast<int>((total + swap_total) / 1024));
  log_printf(0, "Free page file %d\n", static_cast<int>((avail + swap_free) / 1024));
  log_printf(0, "Total virtual memory %12lld\n", vtotal);
  log_printf(0, "Free virtual memory  %12lld\n", vtotal - used_virtual);
  log_printf(0, "Used virtual memory  %12lld\n", used_virtual);
  log_printf(0, "\n");
}

void fpu_report(char* text, int size) {
  if (!text || size <= 0) return;
  static const char* const kPrecision[4] = {"single(24bit)", "reserved", "double(53bit)", "extended(64bit)"};
  static const char* const kRounding[4] = {"round to nearest (even)", "round down", "round up", "round toward zero"};
  unsigned short w = 0x037F;
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("fnstcw %0" : "=m"(w));
#else
  // Without an x87 unit: report the C rounding mode in the same form, extended precision.
  int mode = std::fegetround();
  int r = mode == FE_DOWNWARD ? 1 : mode == FE_UPWARD ? 2 : mode == FE_TOWARDZERO ? 3 : 0;
  // The rounding mode goes into bits 10 and 11: toward zero is 3, giving 0x0F3F, which the
  // decoding below reads back as 3 with extended precision.
  w = static_cast<unsigned short>(0x033F | (r << 10));
#endif
  // Bits 8 and 9 pick the precision, 10 and 11 the rounding, the low six the masks: 0x037F reads
  // as extended, nearest and 3f.
  std::snprintf(text, static_cast<std::size_t>(size),
                "FPU control word is set to: 0x%04x, that means:\nPrecision: %s\nRounding: %s\nException masks: %02x\n",
                w, kPrecision[(w >> 8) & 3], kRounding[(w >> 10) & 3], w & 0x3F);
}

}  // namespace vexa::core
