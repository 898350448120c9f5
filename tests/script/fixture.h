// Test fixture for the script machine: a fresh ScriptState, an in-memory objects database fed
// by assembled snippets, and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "script/assembler.h"
#include "script/script.h"
#include "../support/log_capture.h"
#include "../support/script_hosts.h"

namespace vexa::script::test {

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = make_script_state();
    state_->current_screen = 1;
    state_->world_host = &world_host_;
    state_->engine_host = &engine_host_;
    state_->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      for (auto& [key, record] : records_)
        if (compare_names(key.c_str(), name) == 0) {
          out = record;
          return true;
        }
      return false;
    };
  }

  void TearDown() override {
    for (auto& object : objects_) free_object_code(*object);
  }

  std::string log_text() { return log_.text(); }
  int log_count(const std::string& text) { return log_.count(text); }

  // Assembles a source into the objects database under `name`.
  void add_record(const std::string& name, const std::string& source) {
    std::vector<std::uint8_t> record;
    std::string error;
    ASSERT_TRUE(assemble_source(source, name + ".vasm", record, error)) << error;
    records_[name] = record;
  }

  ScriptObject& make_object(const std::string& name) {
    objects_.push_back(std::make_unique<ScriptObject>());
    ScriptObject& object = *objects_.back();
    std::memset(&object, 0, sizeof(object));
    std::snprintf(object.name, sizeof(object.name), "%s", name.c_str());
    return object;
  }

  // Assembles the source as object `name`, loads it and runs its main code once.
  ScriptObject& load(const std::string& name, const std::string& source, int run_init = 1) {
    add_record(name, source);
    ScriptObject& object = make_object(name);
    EXPECT_EQ(load_object_code(*state_, object, name.c_str(), run_init), 1) << log_text();
    return object;
  }

  // Value of a global variable, or the sentinel when it does not exist.
  std::int32_t var(const char* name, std::int32_t absent = -999999) {
    int index = find_var(state_->vars, name);
    return index >= 0 ? state_->vars.entries[index].value : absent;
  }

  Process* process_of(const ScriptObject& object, std::int32_t entry = 0) {
    return find_running(*state_, &object, entry);
  }

  test_support::LogCapture log_;  // first, so that it is set up before and reset after the rest
  test_support::TestWorldHost world_host_;
  test_support::TestEngineHost engine_host_;
  std::unique_ptr<ScriptState> state_;
  std::map<std::string, std::vector<std::uint8_t>> records_;
  std::vector<std::unique_ptr<ScriptObject>> objects_;
};

}  // namespace vexa::script::test
