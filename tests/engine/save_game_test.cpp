// Saving and loading whole games: the save file's records, a round trip into a fresh engine
// that gives the same state and the same next frames, saving from a menu screen, the save and
// load instructions, and refused files that change nothing.
#include "save_fixture.h"

#include "core/le_bytes.h"
#include "platform/headless/headless_platform.h"
#include "world/patch.h"

namespace vexa::engine::test {
namespace {

// The garden adds two objects and starts looping music on its first visit; its main code
// counts frame ticks in "t" (the count goes on after a yield, so a reload adds nothing).
constexpr const char* kGarden =
    ".class screen\n"
    "on init\n"
    "  push \"apple\"\n  OP_ADD_OBJECT\n"
    "  push \"lamp\"\n  OP_ADD_OBJECT\n"
    "  OP_RESET_PARAMS\n  push 0\n  set \"tune\"\n  push \"tune\"\n  OP_SET_PHASE_VAR\n  OP_SET_MUSIC\n"
    "  OP_SET_LOOP\n  push 70\n  push 30\n  OP_SET_VOLUME\n  push \"theme\"\n  OP_START_SAMPLE\n"
    "end\n"
    "count:\n  OP_YIELD\n  push 1\n  push \"t\"\n  OP_ADD_ASSIGN\n  jump count\n"
    "end\n";

class SaveGameTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    define_game();
  }
  void define_game() {
    add_plain("apple");
    add_plain("lamp");
    add_sample("theme", 1000);
    add_record("garden", kGarden);
    add_record("cellar", ".class screen\nhold:\n  OP_YIELD\n  jump hold\nend\n");
  }
  // Plays into the garden and changes what a save must keep.
  void play() {
    go("cellar");
    go("garden");
    tick(3);
    script::set_var_by_index(script_->vars, script::add_var(script_->vars, "gold"), 42);
    remove_object_by_name(*world_, nullptr, "lamp", screen());
    saves_->kept_character.record = character();
    saves_->kept_inventory.record[0] = 7;
    saves_->kept_inventory.record[1399] = 9;
    script::set_engine_int(*script_, "text_speed", 33);
  }
  static CharacterRecord character() {
    CharacterRecord c;
    std::strcpy(c.object, "hero");
    std::strcpy(c.file, "hero_chr");
    c.x = 100;
    c.y = 200;
    c.direction = 4;
    c.shown = 1;
    c.enabled = 1;
    return c;
  }
  std::vector<std::string> frames(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      tick();
      out.push_back(state_text());
    }
    return out;
  }
  storage::DbImage image_of(const std::string& name, std::vector<std::uint8_t>& bytes) {
    bytes = bytes_of(name);
    storage::DbImage image;
    std::string error;
    EXPECT_TRUE(storage::read_db_image(bytes.data(), bytes.size(), image, error)) << error;
    return image;
  }
  std::vector<std::uint8_t> record(const std::vector<std::uint8_t>& bytes, const storage::DbImage& image,
                                   const char* name) {
    const storage::ImageSlot* slot = storage::find_image_slot(image, name);
    if (!slot) return {};
    return {bytes.begin() + static_cast<long>(slot->offset), bytes.begin() + static_cast<long>(slot->offset + slot->length)};
  }
};

TEST_F(SaveGameTest, SaveFileHoldsThePatchRecordsAndTheEngineRecords) {
  play();
  world::set_object_text_patch(*world_, "apple", "shiny");  // a record of patch.adb besides the screens
  ASSERT_EQ(save_game(*saves_, 3), 1);
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.3", bytes);
  std::vector<std::string> names;
  for (const auto& s : image.slots) names.push_back(s.name);
  const std::vector<std::string> expected = {"__vexa_a", "__vexa_c", "__vexa_d", "__vexa_i", "__vexa_s",
                                             "__vexa_t", "__vexa_v", "__vexa_ver", "apple", "cellar", "garden"};
  EXPECT_EQ(names, expected);  // no thumbnail without a display
  EXPECT_EQ(record(bytes, image, "__vexa_ver"), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(record(bytes, image, "__vexa_c"), encode_character_record(character()));
  EXPECT_EQ(record(bytes, image, "__vexa_i"), saves_->kept_inventory.record);
  EXPECT_EQ(record(bytes, image, "__vexa_v"), encode_variables_record(script_->vars));
  EXPECT_EQ(record(bytes, image, "__vexa_d"), script::encode_engine_vars(script::settled_engine_vars(*script_)));
  EXPECT_EQ(record(bytes, image, "__vexa_t"), encode_time_record(kSavedAt));
  std::vector<std::uint8_t> screen_record = record(bytes, image, "__vexa_s");
  ASSERT_EQ(screen_record.size(), 800u);
  EXPECT_STREQ(reinterpret_cast<const char*>(screen_record.data()), "garden");
  std::vector<std::uint8_t> music = record(bytes, image, "__vexa_a");
  ASSERT_EQ(music.size(), 72u);
  EXPECT_STREQ(reinterpret_cast<const char*>(music.data()), "theme.wav");
  EXPECT_STREQ(reinterpret_cast<const char*>(music.data() + 32), "tune");
  EXPECT_EQ(core::read_i32(music.data() + 64), 70);
  // The current screen's patch was written first: the lamp is gone from it.
  world::ScreenPatch garden;
  std::string error;
  std::vector<std::uint8_t> garden_bytes = record(bytes, image, "garden");
  ASSERT_TRUE(world::decode_screen_patch(garden_bytes.data(), garden_bytes.size(), garden, error)) << error;
  EXPECT_EQ(entries_text(garden), "apple:1");
  EXPECT_TRUE(exists(kSlotNamesFile));  // the names are written with every save
  EXPECT_FALSE(exists("save.3.new"));
}

TEST_F(SaveGameTest, LoadingInAFreshEngineGivesTheSameStateAndFrames) {
  play();
  const std::string saved = state_text();
  ASSERT_EQ(save_game(*saves_, 3), 1);
  EXPECT_EQ(state_text(), saved);
  // The engine that saved, loading its own save, shows the frames every load must show.
  ASSERT_EQ(load_game(*saves_, 3), 1);
  const std::vector<std::string> expected = frames(5);

  restart();
  EXPECT_EQ(var("gold"), -999999);
  ASSERT_EQ(load_game(*saves_, 3), 1);
  EXPECT_EQ(state_text(), saved);
  EXPECT_EQ(frames(5), expected);
  EXPECT_NE(expected.front(), expected.back());  // the frames did move on
  // The copy of the save in patch.adb is read as the patch database.
  EXPECT_EQ(bytes_of(storage::kPatchFileName), bytes_of("save.3"));
}

TEST_F(SaveGameTest, SavingAgainDropsTheOldEngineRecordsAndReplacesTheFile) {
  play();
  ASSERT_EQ(save_game(*saves_, 5), 1);
  ASSERT_EQ(load_game(*saves_, 5), 1);
  ASSERT_NE(storage::db_slot(*data_.patch, "__vexa_c"), nullptr);  // the loaded copy holds them
  tick(2);
  script::set_var_by_index(script_->vars, script::find_var(script_->vars, "gold"), 43);
  ASSERT_EQ(save_game(*saves_, 5), 1);
  for (const char* name : {"__vexa_c", "__vexa_s", "__vexa_v", "__vexa_d", "__vexa_i"})
    EXPECT_EQ(storage::db_slot(*data_.patch, name), nullptr) << name;
  restart();
  ASSERT_EQ(load_game(*saves_, 5), 1);
  EXPECT_EQ(var("gold"), 43);
}

TEST_F(SaveGameTest, SaveFromAMenuScreenSavesTheGameScreen) {
  add_record("menu", ".class screen\n  OP_YIELD\n  push 4\n  OP_SAVE_GAME\n  push 1\n  set \"after\"\nhold:\n  OP_YIELD\n  jump hold\nend\n");
  play();
  go("menu", world::kEntryFresh);
  tick();  // the menu's code saves once the menu is up
  EXPECT_STREQ(screen().name, "garden");  // back to the game before saving
  ASSERT_TRUE(exists("save.4"));
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.4", bytes);
  EXPECT_STREQ(reinterpret_cast<const char*>(record(bytes, image, "__vexa_s").data()), "garden");
}

// A save menu opened from a pause menu that was opened over the game saves the game screen,
// and the slot names are kept: both menus are left on the way.
TEST_F(SaveGameTest, SaveFromAMenuOpenedFromAMenuSavesTheGameScreen) {
  add_record("pause", ".class screen\nhold:\n  OP_YIELD\n  jump hold\nend\n");
  add_record("menu", ".class screen\n  OP_YIELD\n  push 4\n  OP_SAVE_GAME\nhold:\n  OP_YIELD\n  jump hold\nend\n");
  play();
  go("pause", world::kEntryFresh);
  tick();
  go("menu", world::kEntryFresh);
  tick();  // the menu saves
  EXPECT_STREQ(screen().name, "garden");
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.4", bytes);
  EXPECT_STREQ(reinterpret_cast<const char*>(record(bytes, image, "__vexa_s").data()), "garden");
}

// The menu's settings (volumes, subtitles) are kept in the save and come back with it, even
// when the save is made while the game screen is still fading in behind the menu.
TEST_F(SaveGameTest, SettingsMadeInAMenuAreSavedAndLoadedBack) {
  add_record("menu", ".class screen\nwait:\n  OP_YIELD\n  get \"save_now\"\n  jumpf wait\n  push 4\n  OP_SAVE_GAME\n"
                     "hold:\n  OP_YIELD\n  jump hold\nend\n");
  play();
  tick(25);  // the garden's curtain is open
  go("menu", world::kEntryFresh);
  tick(25);
  const struct {
    const char* name;
    std::int32_t value;
  } settings[] = {{"music_volume", 50}, {"sound_volume", 25}, {"tell_volume", 75}, {"tell_mode", 2}};
  for (const auto& s : settings) script::set_engine_int(*script_, s.name, s.value);
  script::set_var_by_index(script_->vars, script::add_var(script_->vars, "save_now"), 1);
  tick();  // saves: the garden is loaded again and its curtain has just begun
  ASSERT_TRUE(exists("save.4"));
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.4", bytes);
  std::vector<std::uint8_t> engine_record = record(bytes, image, "__vexa_d");
  restart();
  script::decode_engine_vars(*script_, engine_record.data(), engine_record.size(), true);
  for (const auto& s : settings) EXPECT_EQ(script::get_engine_int(*script_, s.name), s.value) << s.name;

  restart();
  ASSERT_EQ(load_game(*saves_, 4), 1);
  tick(25);  // the loaded screen's curtain has opened
  for (const auto& s : settings) EXPECT_EQ(script::get_engine_int(*script_, s.name), s.value) << s.name;
}

TEST_F(SaveGameTest, InstructionsSaveAndLoad) {
  add_record("saver", "push 6\nOP_SAVE_GAME\npush 1\nset \"went_on\"\nend\n");
  add_record("loader", "push 6\nOP_LOAD_GAME\npush 1\nset \"not_loaded\"\nend\n");
  add_record("bad_loader", "push 60\nOP_LOAD_GAME\npush 1\nset \"refused\"\nend\n");
  play();
  add_object(*world_, "saver", screen(), 1, 1);
  tick();
  ASSERT_TRUE(exists("save.6"));
  EXPECT_EQ(var("went_on"), 1);  // the saving process continues on a later run
  script::set_var_by_index(script_->vars, script::find_var(script_->vars, "gold"), 1);
  add_object(*world_, "bad_loader", screen(), 1, 1);
  tick();
  EXPECT_EQ(var("refused"), 1);  // a failed load continues the process
  add_object(*world_, "loader", screen(), 1, 1);
  tick();
  EXPECT_EQ(var("gold"), 42);
  EXPECT_EQ(var("not_loaded"), -999999);  // a load replaces the world: the process is gone
}

TEST_F(SaveGameTest, HeldObjectStopsSavingAndLoading) {
  play();
  ASSERT_EQ(save_game(*saves_, 1), 1);
  cursor_.on_held_object = [this] { return object("apple"); };
  world_->cursor = &cursor_;
  EXPECT_EQ(save_game(*saves_, 2), 0);
  EXPECT_EQ(load_game(*saves_, 1), 0);
  EXPECT_FALSE(exists("save.2"));
}

// A display whose shown frame is a grey ramp from left to right.
struct ShownFrame : vexa::platform::HeadlessPlatform {
  bool read_frame(std::vector<std::uint8_t>& rgb, int& w, int& h) override {
    w = 320;
    h = 240;
    rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
    for (int i = 0; i < w * h * 3; ++i) rgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i / 3) % w * 255 / (w - 1));
    return true;
  }
};

TEST_F(SaveGameTest, ThumbnailOfTheShownFrameIsStoredAndIgnoredByTheLoader) {
  ShownFrame display;
  saves_->platform = &display;
  play();
  const std::string saved = state_text();
  ASSERT_EQ(save_game(*saves_, 2), 1);
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.2", bytes);
  std::vector<std::uint8_t> picture = record(bytes, image, "__vexa_p");
  Thumbnail thumbnail;
  ASSERT_TRUE(decode_thumbnail(picture.data(), picture.size(), thumbnail));
  EXPECT_EQ(thumbnail.width, 160);
  EXPECT_EQ(thumbnail.height, 120);
  EXPECT_LT(thumbnail.rgb[0], 3);
  EXPECT_GT(thumbnail.rgb[159 * 3], 252);
  restart();
  ASSERT_EQ(load_game(*saves_, 2), 1);
  EXPECT_EQ(state_text(), saved);
}

// Broken save files are refused whole: the game, patch.adb and the file stay as they were.
TEST_F(SaveGameTest, RefusedFilesChangeNothing) {
  play();
  ASSERT_EQ(save_game(*saves_, 3), 1);
  const std::vector<std::uint8_t> good = bytes_of("save.3");
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.3", bytes);
  auto at = [&](const char* name) { return storage::find_image_slot(image, name)->offset; };
  auto slot_field = [&](const char* name, int field) {
    for (std::size_t i = 0; i < image.slots.size(); ++i)
      if (std::strcmp(image.slots[i].name, name) == 0) return 20 + i * 40 + static_cast<std::size_t>(field);
    return std::size_t{0};
  };
  struct Case {
    const char* what;
    std::size_t size;   // 0: whole
    std::size_t at;     // where `value` is written, when set
    std::int32_t value;
    bool write;
    const char* message;
  };
  const Case cases[] = {
      {"version 1", 0, at("__vexa_ver"), 1, true, "Attempt to load older version of savegame.\n"},
      {"empty file", 1, 0, 0, false, "shorter than a database header"},
      {"truncated", good.size() - 10, 0, 0, false, "lies outside the file"},
      {"truncated index", 100, 0, 0, false, "index runs past the end"},
      {"not a database", 0, 0, 0x12345, true, "not a database file"},
      {"variable count past its end", 0, at("__vexa_v"), 1000, true, "variable count"},
      {"negative variable count", 0, at("__vexa_v"), -3, true, "variable count"},
      {"wrong character record size", 0, slot_field("__vexa_c", 36), 105, true, "__vexa_c has a wrong size"},
      {"wrong inventory record size", 0, slot_field("__vexa_i", 36), 1399, true, "__vexa_i has a wrong size"},
      {"record past the end", 0, slot_field("garden", 36), 0x7fffff00, true, "lies outside the file"},
      {"record count past the end", 0, 12, 0x7fffffff, true, "index runs past the end"},
      {"unknown screen", 0, at("__vexa_s"), 0x656e6f6e, true, "its screen noneen is not in this game"},
  };
  script::set_var_by_index(script_->vars, script::find_var(script_->vars, "gold"), 5);
  tick();
  const std::string before = state_text();
  const std::vector<std::uint8_t> patch_before = bytes_of(storage::kPatchFileName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> broken(good.begin(), good.begin() + static_cast<long>(c.size ? c.size : good.size()));
    if (c.write) core::write_u32(broken.data() + c.at, static_cast<std::uint32_t>(c.value));
    write_file("save.7", broken);
    log_.clear();
    EXPECT_EQ(load_game(*saves_, 7), 0);
    EXPECT_TRUE(log_.has(c.message)) << log_.text();
    EXPECT_EQ(state_text(), before);
    EXPECT_EQ(bytes_of(storage::kPatchFileName), patch_before);
    EXPECT_EQ(bytes_of("save.7"), broken);
  }
  EXPECT_EQ(load_game(*saves_, 8), 0);  // no such file
  EXPECT_EQ(load_game(*saves_, 99), 0);
  EXPECT_EQ(save_game(*saves_, 99), 0);
  EXPECT_EQ(state_text(), before);
}

TEST_F(SaveGameTest, MissingInternalNamesKeepTheirValues) {
  play();
  ASSERT_EQ(save_game(*saves_, 3), 1);
  std::vector<std::uint8_t> bytes;
  storage::DbImage image = image_of("save.3", bytes);
  std::vector<storage::ImageRecord> records;
  for (const auto& s : image.slots) {
    if (std::strcmp(s.name, "__vexa_d") == 0) continue;
    storage::ImageRecord r;
    std::memcpy(r.name, s.name, sizeof r.name);
    r.bytes = record(bytes, image, s.name);
    records.push_back(r);
  }
  write_file("save.3", storage::build_db_image(records, image.plain));
  script::set_engine_int(*script_, "text_speed", 12);
  ASSERT_EQ(load_game(*saves_, 3), 1);
  EXPECT_TRUE(log_.has("Cannot load internal names.\n"));
  EXPECT_EQ(script::get_engine_int(*script_, "text_speed"), 12);
  EXPECT_EQ(var("gold"), 42);
}

}  // namespace
}  // namespace vexa::engine::test
