// Shared helpers of the storage tests: a private temporary folder that is also the current
// folder, a captured log, fatal errors turned into exceptions, and small file writers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"

namespace vexa::storage::test {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vexa_storage_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    core::reset_log();
    core::throw_on_fatal();
    log_ = std::tmpfile();
    core::attach_log_stream(log_, false);  // a fatal error detaches it; it stays ours to read
    core::log_state().loglevel = 5;
  }
  void TearDown() override {
    core::reset_log();
    std::fclose(log_);
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  // Everything logged since SetUp (or the last clear_log).
  std::string log_text() {
    std::fflush(log_);
    std::string text;
    std::rewind(log_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, log_)) > 0;) text.append(buffer, n);
    std::fseek(log_, 0, SEEK_END);
    return text;
  }
  bool logged(const std::string& what) { return log_text().find(what) != std::string::npos; }
  // A fatal error detaches the log stream; this attaches it again.
  void reattach_log() { core::attach_log_stream(log_, false); }
  void clear_log() {
    std::fflush(log_);
    if (::ftruncate(::fileno(log_), 0) == 0) std::rewind(log_);
  }

  static void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;

 private:
  std::filesystem::path old_cwd_;
  std::FILE* log_ = nullptr;
};

// The text of the fatal error that `body` ends with, or "" when it ends normally.
template <typename F>
std::string fatal_text(F&& body) {
  try {
    body();
  } catch (const core::FatalExit& e) {
    return e.text.empty() ? std::string("(fatal)") : e.text;
  }
  return "";
}

}  // namespace vexa::storage::test
