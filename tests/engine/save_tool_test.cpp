// vexa-save over a folder of saves made by the engine: the listing a launcher reads, a save's
// thumbnail as PNG, and the refusals of broken saves.
#include <sys/wait.h>

#include <cstdlib>

#include "platform/headless/headless_platform.h"
#include "save_fixture.h"
#include "core/le_bytes.h"

namespace vexa::engine::test {
namespace {

// Runs the built vexa-save program through the shell on saves written by save_game, then checks
// its exit code and both output streams. RedFrame is the display attached while slot 1 is saved,
// so that save carries a picture, while slot 4 is saved without a platform and has none. Every run
// replaces out_ and err_, so their checks must come before the next run.
struct RedFrame : vexa::platform::HeadlessPlatform {
  bool read_frame(std::vector<std::uint8_t>& rgb, int& w, int& h) override {
    w = 64;
    h = 48;
    rgb.assign(64 * 48 * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 255;
    return true;
  }
};

class SaveToolTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    if (!std::filesystem::exists(std::string(VEXA_BUILD_DIR) + "/vexa-save")) GTEST_SKIP() << "vexa-save is not built";
    add_record("garden", ".class screen\nend\n");
    go("garden");
  }
  int run(const std::string& args) {
    const std::string out = path("out.txt"), err = path("err.txt");
    int status = std::system((std::string(VEXA_BUILD_DIR) + "/vexa-save " + args + " >" + out + " 2>" + err).c_str());
    out_ = test_support::file_text(out);
    err_ = test_support::file_text(err);
    // A child ended by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out_, err_;
};

TEST_F(SaveToolTest, ListsTheSlotsAndWritesThumbnails) {
  RedFrame display;
  saves_->platform = &display;
  set_slot_name(*saves_, 1, "By the well");
  ASSERT_EQ(save_game(*saves_, 1), 1);
  saves_->platform = nullptr;
  ASSERT_EQ(save_game(*saves_, 4), 1);  // no name: shown by its file name
  // Three bytes cannot hold a header, yet the listing must still succeed and show this slot with
  // its size.
  write_file("save.7", {1, 2, 3});
  const std::string folder = folder_.path.string();
  ASSERT_EQ(run("list " + folder), 0) << err_;
  const std::string expected =
      "1\tBy the well\tgarden\t2027-01-01 00:00:00\t" + std::to_string(bytes_of("save.1").size()) + "\n" +
      "4\tsave.4\tgarden\t2027-01-01 00:00:00\t" + std::to_string(bytes_of("save.4").size()) + "\n" +
      "7\tsave.7\trefused: it is shorter than a database header\t-\t3\n";
  EXPECT_EQ(out_, expected);

  ASSERT_EQ(run("thumb " + path("save.1") + " " + path("t.png")), 0) << err_;
  std::vector<std::uint8_t> png = bytes_of("t.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  // Width 64 is stored as 00 00 00 40, which a little-endian read turns into 0x40000000.
  EXPECT_EQ(core::read_u32(png.data() + 16), 0x40000000u);  // width 64, big-endian
  EXPECT_EQ(png[23], 48);                                   // height

  EXPECT_EQ(run("thumb " + path("save.4") + " " + path("u.png")), 1);
  EXPECT_NE(err_.find("holds no picture"), std::string::npos) << err_;
  EXPECT_EQ(run("thumb " + path("save.7") + " " + path("u.png")), 1);
  EXPECT_EQ(run("list " + path("save.1")), 1);
  // Both refused thumbnails named u.png, so a refusal must leave no output file.
  EXPECT_FALSE(exists("u.png"));
}

}  // namespace
}  // namespace vexa::engine::test
