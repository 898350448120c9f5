// What the command-line tools share (see tool_support.h).
#include "tool_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/log.h"

namespace vexa::tools {

// Small helpers for the tools' main functions: a run installs the log hook, tests its words for
// help, and returns the value of report_failure when something goes wrong. Both file readers go
// through the read_whole template, so bytes and text load identically.
int report_failure(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
  return 1;
}

void log_to_stderr_fatal_fails() {
  core::attach_log_stream(stderr, false);
  // _Exit runs no destructors and need not flush anything, so the streams are flushed first; the
  // code passed in is ignored.
  core::log_state().terminate = [](int) {
    std::fflush(nullptr);
    std::_Exit(1);
  };
}

bool asks_for_help(const std::vector<std::string>& args) {
  // Emptiness is tested first because args[0] needs a word.
  return args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help";
}

std::vector<std::string> words_without(const std::vector<std::string>& args, const char* flag, bool& seen) {
  seen = false;
  std::vector<std::string> out;
  for (const auto& a : args) {
    if (a == flag)
      seen = true;
    else
      out.push_back(a);
  }
  return out;
}

namespace {

template <typename Container>
bool read_whole(const std::string& path, Container& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& out) { return read_whole(path, out); }
bool read_file_text(const std::string& path, std::string& out) { return read_whole(path, out); }

}  // namespace vexa::tools
