// Captures engine log output in a temporary file so that tests can look for messages.
#pragma once

#include <cstdio>
#include <string>

#include "core/log.h"

namespace vexa::world::testing {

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
  std::string text() const {
    std::fflush(file);
    std::string out;
    std::rewind(file);
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
    std::fseek(file, 0, SEEK_END);
    return out;
  }
  bool has(const std::string& message) const { return text().find(message) != std::string::npos; }
};

}  // namespace vexa::world::testing
