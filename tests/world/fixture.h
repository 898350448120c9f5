// Test fixture for screens and objects: a fresh script machine and world, in-memory databases
// for objects, texts, file names, regions and patch.adb, assembled test games and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "script/assembler.h"
#include "script/script.h"
#include "world/patch.h"
#include "world/world.h"
#include "../support/log_capture.h"
#include "../support/memory_db.h"
#include "link_doubles.h"

namespace vexa::world::test {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.reset();  // a world from an earlier SetUp goes before the script state it points to
    script_ = script::make_script_state();
    script_->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = objects_.find(lower(name));
      if (it == objects_.end()) return false;
      out = it->second;
      return true;
    };
    options_.videomem = 0;
    world_ = make_world_state(script_.get(), options_, 640, 480, 8);
    world_->data.texts = &texts_;
    world_->data.fnames = &fnames_;
    world_->data.regions = &regions_;
    world_->data.patch = &patch_;
    install_world(*world_);
  }

  void TearDown() override {
    if (world_->screen) free_screen(*world_, world_->screen);
  }

  std::string log_text() { return log_.text(); }
  int log_count(const std::string& text) { return log_.count(text); }

  void add_record(const std::string& name, const std::string& source) {
    std::vector<std::uint8_t> record;
    std::string error;
    ASSERT_TRUE(script::assemble_source(source, name + ".vasm", record, error)) << error;
    objects_[lower(name.c_str())] = record;
  }
  // An object whose main code only ends.
  void add_plain(const std::string& name) { add_record(name, "end\n"); }

  // Requests a screen and runs the screen change as the frame tick does.
  void go(const char* name, int mode = kEntryNormal) {
    request_screen(*world_, name, mode);
    perform_screen_change(*world_);
  }
  // Frame ticks: the screen change, then the scheduler.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      perform_screen_change(*world_);
      script::schedule(*script_);
    }
  }

  Screen& screen() { return *world_->screen; }
  GameObject* object(const char* name) { return find_object(world_->screen, name); }
  int var(const char* name) {
    int index = script::find_var(script_->vars, name);
    return index < 0 ? -999999 : script::var_by_index(script_->vars, index);
  }
  // Names of the current screen's objects in list order, "name:count" ("name:count-" when not present).
  std::string objects_text() {
    std::string out;
    core::list_for_each<GameObject>(&screen().objects, [&](GameObject* o) {
      if (!out.empty()) out += " ";
      out += std::string(o->script.name) + ":" + std::to_string(o->ref_count) + (o->script.present ? "" : "-");
    });
    return out;
  }
  ScreenPatch patch_of(const char* screen_name) {
    ScreenPatch patch;
    EXPECT_TRUE(read_screen_patch(*world_, screen_name, patch)) << screen_name;
    return patch;
  }
  std::string entries_text(const ScreenPatch& patch) {
    std::string out;
    for (const auto& e : patch.entries) {
      if (!out.empty()) out += " ";
      out += std::string(e.name) + ":" + std::to_string(e.count);
    }
    return out;
  }

  test_support::LogCapture log_;  // first, so that it is set up before and reset after the rest
  std::unique_ptr<script::ScriptState> script_;
  core::Options options_;
  // Links a test may point the world at (it starts without them, neutral).
  TestDisplay display_;
  TestText text_;
  TestCharacter character_;
  TestCursor cursor_;
  TestInteraction player_;
  std::unique_ptr<WorldState> world_;
  std::map<std::string, std::vector<std::uint8_t>> objects_;
  MemoryDb texts_, fnames_, regions_, patch_;
};

// A picture of w x h 8-bit pixels numbered 1, 2, 3 ... row by row, in a malloc'd block.
inline PictureDesc numbered_picture(int w, int h, int x = 0, int y = 0) {
  PictureDesc p;
  p.width = w;
  p.height = h;
  p.depth = 8;
  p.x = x;
  p.y = y;
  p.pixels = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
  for (int i = 0; i < w * h; ++i) p.pixels[i] = static_cast<std::uint8_t>(i + 1);
  return p;
}

}  // namespace vexa::world::test
