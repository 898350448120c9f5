// What the command-line tools share: their failure line, the engine log on standard error,
// the words that ask for help, switches that may stand anywhere, and whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::tools {

// Prints "TOOL: message" on standard error; returns 1, the status of a failed run.
int report_failure(const char* tool, const std::string& message);

// Sends the engine's log lines, fatal ones included, to standard error and makes a fatal error
// end the run with status 1.
void log_to_stderr_fatal_fails();

// True when the command line is empty or its first word is --help, -h or help.
bool asks_for_help(const std::vector<std::string>& args);

// The words other than `flag`, which may stand anywhere on the line; `seen` says whether it did.
std::vector<std::string> words_without(const std::vector<std::string>& args, const char* flag, bool& seen);

// The whole file; false when it cannot be opened or read.
bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& out);
bool read_file_text(const std::string& path, std::string& out);

}  // namespace vexa::tools
