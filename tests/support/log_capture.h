// Captures the engine log in a temporary file for the lifetime of the object, with fatal errors
// turned into exceptions. The file stays the test's own, so a fatal error that detaches the log
// leaves everything logged before it readable.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "core/log.h"

namespace vexa::test_support {

// Count of occurrences of `what` in `text`, overlapping ones included.
inline int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct LogCapture {
  std::FILE* file = std::tmpfile();

  explicit LogCapture(int level = 5) {
    core::reset_log();
    core::throw_on_fatal();
    core::log_state().loglevel = level;
    core::attach_log_stream(file, false);
  }
  ~LogCapture() {
    core::reset_log();
    std::fclose(file);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged since construction (or the last clear).
  std::string text() const {
    std::lock_guard<std::recursive_mutex> lock(core::log_state().mutex);  // the sound thread logs too
    std::fflush(file);
    std::string out;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out.append(buffer, n);
    std::fseek(file, 0, SEEK_END);
    return out;
  }
  bool has(const std::string& what) const { return text().find(what) != std::string::npos; }
  int count(const std::string& what) const { return count_of(text(), what); }
  // A fatal error detaches the log stream; this attaches it again.
  void reattach() const { core::attach_log_stream(file, false); }
  void clear() const {
    std::lock_guard<std::recursive_mutex> lock(core::log_state().mutex);
    std::fflush(file);
    if (::ftruncate(::fileno(file), 0) == 0) std::rewind(file);
  }
};

}  // namespace vexa::test_support
