// Shared helpers of the storage tests: a private temporary folder that is also the current
// folder, a captured log with fatal errors turned into exceptions, and small file writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "../support/files.h"
#include "../support/log_capture.h"
#include "../support/temp_folder.h"

namespace vexa::storage::test {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    folder_.enter();
    dir_ = folder_.path.string();
  }

  // Everything logged since the test began (or the last clear_log).
  std::string log_text() { return log_.text(); }
  bool logged(const std::string& what) { return log_.has(what); }
  // A fatal error detaches the log stream; this attaches it again.
  void reattach_log() { log_.reattach(); }
  void clear_log() { log_.clear(); }

  static void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read_file(const std::string& path) { return test_support::file_text(path); }

  std::string dir_;

 private:
  test_support::TempFolder folder_{"vexa_storage"};
  test_support::LogCapture log_;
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
