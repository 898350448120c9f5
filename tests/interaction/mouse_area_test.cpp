// Mouse areas made by the instruction: entering and leaving on the right frames, one opening per
// frame, restricted mode, enable and disable counts, deleting and numbers scripts got wrong;
// and the numbered grab files.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>

#include "graphics/graphics_state.h"
#include "interaction/grab.h"
#include "platform/headless/headless_platform.h"
#include "player_fixture.h"

namespace vexa::interaction::test {

namespace {

class MouseAreaTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    add_box("window_area", 100, 100, 200, 200);
    add_box("inner_area", 120, 120, 160, 160);
    for (const char* name : {"hint_on", "hint_off", "inner_on", "inner_off"})
      add_record(name, std::string(".with_slots 0\n") + "get \"" + name + "\"\npush 1\nOP_ADD\nset \"" + name + "\"\nend\n");
    add_record("room", ".class screen\nend\n");
    add_record("maker", "push \"window_area\"\npush \"hint_on\"\npush \"hint_off\"\nOP_ADD_MOUSE_AREA\nset \"area\"\n"
                        "push \"inner_area\"\npush \"inner_on\"\npush \"inner_off\"\nOP_ADD_MOUSE_AREA\nset \"inner\"\nend\n");
    enter("room");
    world::add_object(*world_, "maker", screen(), 1, 1);
  }
  // The enter object's code runs only when it is first added: count the traced decisions.
  int opens() { return log_count("ua: mouse_area open: hint_on\n"); }
  int closes() { return log_count("ua: mouse_area close: hint_off\n"); }
  int n(const char* name) {
    int v = var(name);
    return v == -999999 ? 0 : v;
  }
  void mode(int area, int m) {
    add_record("moder", "push " + std::to_string(area) + "\npush " + std::to_string(m) + "\nOP_MOUSE_AREA_MODE\nend\n");
    world::remove_object_by_name(*world_, nullptr, "moder", screen());
    world::add_object(*world_, "moder", screen(), 1, 1);
    tick();
  }
};

TEST_F(MouseAreaTest, AreasOpenOnTheFirstFrameInsideAndCloseOnTheFirstOutside) {
  ASSERT_GE(var("area"), 0);
  ASSERT_GE(var("inner"), 0);
  frame(50, 50);
  EXPECT_EQ(n("hint_on"), 0);
  frame(130, 130);  // inside both: one area opens per frame
  EXPECT_EQ(n("hint_on") + n("inner_on"), 1);
  frame(130, 130);
  EXPECT_EQ(n("hint_on"), 1);
  EXPECT_EQ(n("inner_on"), 1);
  frame(130, 130);  // staying inside adds nothing more
  EXPECT_EQ(n("hint_on") + n("inner_on"), 2);
  frame(180, 180);  // out of the inner one only
  EXPECT_EQ(n("inner_off"), 1);
  EXPECT_EQ(n("hint_off"), 0);
  frame(300, 300);
  EXPECT_EQ(n("hint_off"), 1);
  EXPECT_EQ(log_count("ua: mouse_area open: hint_on\n"), 1);
  EXPECT_EQ(log_count("ua: mouse_area close: hint_off\n"), 1);
}

TEST_F(MouseAreaTest, RestrictedModeAndTheLocksCloseAndHoldAreas) {
  frame(180, 180);
  ASSERT_EQ(opens(), 1);
  world_->restricted = true;
  frame(180, 180);
  EXPECT_EQ(closes(), 1);
  world_->restricted = false;
  frame(180, 180);  // closed by restricted mode: it opens again only after the mouse left
  EXPECT_EQ(opens(), 1);
  frame(300, 300);
  frame(180, 180);
  EXPECT_EQ(opens(), 2);
  script::user_off(*script_);
  frame(300, 300);  // locked: nothing opens or closes
  EXPECT_EQ(closes(), 1);
  script::user_on(*script_);
}

TEST_F(MouseAreaTest, DisabledAreasWaitForAsManyEnablesAndDeletedOnesAreGone) {
  int area = var("area");
  frame(180, 180);
  mode(area, 0);  // disabling an open area adds its leave object
  EXPECT_EQ(n("hint_off"), 1);
  mode(area, 0);
  mode(area, 1);
  frame(300, 300);
  frame(180, 180);
  EXPECT_EQ(opens(), 1);  // still disabled once
  mode(area, 1);
  frame(180, 180);
  EXPECT_EQ(opens(), 2);
  mode(area, -1);
  EXPECT_EQ(mouse_area_at(player_.areas, area), nullptr);
  mode(area, -1);
  EXPECT_EQ(log_count("Unused mouse_area ID: " + std::to_string(area) + ".\n"), 1);
  for (int bad : {-5, 100, 5000}) mode(bad, 1);  // numbers outside the list do nothing
  mode(var("inner"), 7);
  EXPECT_EQ(log_count("Forbidden value (7) of 2nd parameter.\n"), 1);
}

TEST_F(MouseAreaTest, ScreenChangeClosesOpenAreasAndTheyLiveOn) {
  frame(130, 130);
  frame(130, 130);
  add_record("yard", ".class screen\nend\n");
  enter("yard");
  EXPECT_EQ(n("hint_off"), 1);
  EXPECT_EQ(n("inner_off"), 1);
  EXPECT_NE(mouse_area_at(player_.areas, var("area")), nullptr);
}

TEST_F(MouseAreaTest, UnknownRegionsAndObjectsGiveNoArea) {
  add_record("bad", "push \"nowhere\"\npush \"hint_on\"\npush \"hint_off\"\nOP_ADD_MOUSE_AREA\nset \"r1\"\n"
                    "push \"window_area\"\npush \"ghost\"\npush \"hint_off\"\nOP_ADD_MOUSE_AREA\nset \"r2\"\n"
                    "push \"\"\npush \"hint_on\"\npush \"hint_off\"\nOP_ADD_MOUSE_AREA\nset \"r3\"\nend\n");
  world::add_object(*world_, "bad", screen(), 1, 1);
  EXPECT_EQ(var("r1"), -1);
  EXPECT_EQ(var("r2"), -1);
  EXPECT_EQ(var("r3"), -1);
  EXPECT_EQ(log_count("Cannot find region name nowhere.\n"), 1);
  EXPECT_EQ(log_count("Cannot find object ghost for mouse_area.\n"), 1);
  EXPECT_EQ(log_count("Cannot find region in object bad.\n"), 1);
}

TEST(Grab, NumbersSkipExistingFilesAndOnlyGrow) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("vexa_grab_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "grab0000.PCX") << "x";
  std::ofstream(folder / "grab0002.PCX") << "x";
  GrabState grab;
  std::string path, prefix = folder.string() + "/";
  ASSERT_TRUE(next_grab_name(grab, prefix, "PCX", path));
  EXPECT_EQ(path, prefix + "grab0001.PCX");
  std::ofstream(path) << "x";
  ++grab.counter;
  ASSERT_TRUE(next_grab_name(grab, prefix, "PCX", path));
  EXPECT_EQ(path, prefix + "grab0003.PCX");
  grab.counter = kMaxGrabNumber + 1;
  EXPECT_FALSE(next_grab_name(grab, prefix, "PCX", path));
  fs::remove_all(folder);
}

// 8-bit modes write the shown indexed frame as numbered PCX files with the palette.
TEST(Grab, EightBitModesWritePcxFilesWithThePalette) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("vexa_grab8_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::path before = fs::current_path();
  fs::current_path(folder);
  platform::HeadlessPlatform display;
  platform::DisplayConfig config;
  config.width = 640;
  config.height = 480;
  config.depth = 8;
  ASSERT_TRUE(display.open_window("grab", config));
  platform::Surface s = display.lock_work_area();
  s.pixels[0] = 200;  // 192 and above are written as a run of one
  s.pixels[1] = 5;
  display.unlock_work_area();
  graphics::GraphicsState gs;
  ASSERT_TRUE(graphics::set_display_mode(gs, 640, 480, 8, false, core::Options{}));
  gs.palette[3] = 77;
  GrabState grab;
  EXPECT_TRUE(grab_screen_to_file(grab, gs, display));
  EXPECT_TRUE(grab_screen_to_file(grab, gs, display));
  fs::current_path(before);
  std::ifstream in(folder / "grab0000.PCX", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 128u + 769u);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8, 639);
  EXPECT_EQ(static_cast<unsigned char>(bytes[128]), 193);
  EXPECT_EQ(static_cast<unsigned char>(bytes[129]), 200);
  EXPECT_EQ(bytes[130], 5);
  EXPECT_EQ(bytes[bytes.size() - 769], 12);
  EXPECT_EQ(bytes[bytes.size() - 768 + 3], 77);
  EXPECT_TRUE(fs::exists(folder / "grab0001.PCX"));
  EXPECT_FALSE(fs::exists(folder / "grab0000.BMP"));
  fs::remove_all(folder);
}

// A game folder that cannot be written sends the grabs to the pictures folder, when allowed: the
// one the environment names, else the one user-dirs.dirs names.
TEST(Grab, UnwritableGameFolderFallsBackToThePicturesFolder) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("vexa_grabro_" + std::to_string(::getpid()));
  fs::create_directories(root / "pictures");
  fs::create_directories(root / "config");
  fs::create_directories(root / "home" / "Bilder");
  std::ofstream(root / "config" / "user-dirs.dirs") << "# written by the test\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::map<std::string, std::string> saved;
  for (const char* name : {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"}) {
    const char* v = std::getenv(name);
    saved[name] = v ? v : "";
  }
  GrabState grab;
  grab.game_folder = (root / "gone").string();  // a game folder that is not there cannot be written
  std::string folder;
  ::setenv("XDG_PICTURES_DIR", (root / "pictures").c_str(), 1);
  EXPECT_TRUE(grab_folder(grab, folder));
  EXPECT_EQ(folder, (root / "pictures").string() + "/");
  ::unsetenv("XDG_PICTURES_DIR");
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("HOME", (root / "home").c_str(), 1);
  EXPECT_TRUE(grab_folder(grab, folder));
  EXPECT_EQ(folder, (root / "home" / "Bilder").string() + "/");
  grab.use_pictures_folder = false;
  EXPECT_FALSE(grab_folder(grab, folder));
  grab.game_folder = root.string();  // a writable game folder is used first
  EXPECT_TRUE(grab_folder(grab, folder));
  EXPECT_EQ(folder, root.string() + "/");
  for (const auto& [name, value] : saved) {
    if (value.empty()) ::unsetenv(name.c_str());
    else ::setenv(name.c_str(), value.c_str(), 1);
  }
  fs::remove_all(root);
}

}  // namespace

}  // namespace vexa::interaction::test
