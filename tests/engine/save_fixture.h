// Test fixture for saved games: the animation fixture's script machine, world and music over a
// real patch.adb in a private game folder, with the save state pointed at them. `restart`
// replaces the whole game state by a fresh one, as a new run of the engine would have.
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../world/anim_fixture.h"
#include "../support/files.h"
#include "../support/temp_folder.h"
#include "engine/save.h"
#include "storage/db_file.h"
#include "world/world_data.h"

namespace vexa::engine::test {

class SaveTest : public world::test::AnimTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    start();
  }
  void TearDown() override {
    stop();
  }

  void start() {
    AnimTest::SetUp();
    data_.patch_path = folder_.file(storage::kPatchFileName);
    data_.patch = storage::db_create(data_.patch_path.c_str(), storage::kPatchCapacity, storage::kPatchGrowth, 0);
    world::connect_data_set(*world_, data_);  // patch.adb; the rest stays in memory
    world_->data.texts = &texts_;
    world_->data.fnames = &fnames_;
    world_->data.regions = &regions_;
    saves_ = std::make_unique<SaveState>();
    saves_->world = world_.get();
    saves_->animation = &anim_;
    saves_->data = &data_;
    saves_->folder = folder_.path.string() + "/";
    saves_->fixed_time = kSavedAt;
    read_slot_names(*saves_);
    register_save_ops(*saves_);
    engine_host_.on_load_game = [this](std::int32_t slot) { return load_game(*saves_, slot) == 1; };
  }
  void stop() {
    AnimTest::TearDown();
    if (data_.patch) storage::db_close_discard(data_.patch);
    saves_.reset();
  }
  // A fresh engine on the same game folder: nothing of the old state is left.
  void restart() {
    stop();
    anim_.~AnimationState();
    new (&anim_) world::AnimationState();
    mixer_ = world::test::FakeMixer{};
    start();
  }

  std::string path(const std::string& name) const { return folder_.file(name); }
  std::vector<std::uint8_t> bytes_of(const std::string& name) const { return test_support::file_bytes(path(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::string error;
    ASSERT_TRUE(replace_file(path(name), bytes.data(), bytes.size(), error)) << error;
  }

  // Everything a player would notice of the game's state, in one text.
  std::string state_text() {
    std::string out = std::string("screen ") + (world_->screen ? world_->screen->name : "none");
    out += "\nobjects " + (world_->screen ? objects_text() : std::string());
    out += "\nvars";
    for (int i = 0; i < script_->vars.count; ++i)
      out += std::string(" ") + script_->vars.entries[i].name + "=" + std::to_string(script_->vars.entries[i].value);
    out += "\nmusic " + std::string(anim_.music_loaded ? anim_.music_file : "-") + " " +
           std::to_string(anim_.music_loaded ? anim_.music.left_volume : 0);
    const CharacterRecord& c = saves_->kept_character.record;
    out += "\ncharacter " + std::string(c.object) + " " + c.file + " " + std::to_string(c.x) + "," +
           std::to_string(c.y) + " dir " + std::to_string(c.direction) + " shown " + std::to_string(c.shown);
    unsigned sum = 0;
    for (std::uint8_t b : saves_->kept_inventory.record) sum = sum * 31 + b;
    for (int i = 0; i < world::kPaletteSize; ++i) sum = sum * 31 + world_->palette[i];
    out += "\ninventory+palette " + std::to_string(sum);
    out += "\nengine text_speed " + std::to_string(script::get_engine_int(*script_, "text_speed"));
    return out;
  }

  static constexpr std::int64_t kSavedAt = 1798761600;  // 2027-01-01 00:00 UTC
  test_support::TempFolder folder_{"vexa_save"};
  storage::DataSet data_;
  std::unique_ptr<SaveState> saves_;
};

}  // namespace vexa::engine::test
