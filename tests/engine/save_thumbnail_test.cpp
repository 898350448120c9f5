// Save slots' thumbnails as pictures for the menus: the reserved names "save.N", the kept
// thumbnail in the screen's format, the empty frame of a free slot, and damaged saves that
// show nothing and say why; and a script showing them with set_picture.
#include "save_fixture.h"

#include "graphics/compositor.h"
#include "graphics/graphics_state.h"
#include "graphics/pixel_format.h"
#include "platform/headless/headless_platform.h"
#include "world/screen.h"
#include "world/screen_draw.h"

namespace vexa::engine::test {
namespace {

// A shown frame of one colour, the size of the thumbnail box.
struct PlainFrame : vexa::platform::HeadlessPlatform {
  std::uint8_t r = 10, g = 120, b = 240;
  bool read_frame(std::vector<std::uint8_t>& rgb, int& w, int& h) override {
    w = kThumbnailWidth;
    h = kThumbnailHeight;
    rgb.clear();
    for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
    return true;
  }
};

class SaveThumbnailTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    core::Options options;
    options.transparency = {255, 0, 255};
    graphics::set_pixel_format(format_, 640, 480, 16, true, options);
    add_record("garden", ".class screen\nhold:\n  OP_YIELD\n  jump hold\nend\n");
    go("garden");
  }
  std::uint16_t pixel(const graphics::PictureDesc& p, int x, int y) {
    std::uint16_t v;
    std::memcpy(&v, p.pixels + (static_cast<std::size_t>(y) * p.width + x) * 2, 2);
    return v;
  }
  int picture(const char* name, graphics::PictureDesc& out) {
    return slot_thumbnail_picture(*saves_, format_, name, out);
  }
  graphics::PixelFormat format_;
};

TEST_F(SaveThumbnailTest, OnlyPlainSlotNumbersAreReservedNames) {
  const struct {
    const char* name;
    bool reserved;
  } cases[] = {{"save.0", true},   {"save.98", true},  {"save.99", false}, {"save.01", false},
               {"save.", false},   {"save.x", false},  {"save.-1", false}, {"save", false},
               {"saves.1", false}, {"SAVE.1", false},  {"save.1 ", false}, {"save.123", false}};
  for (const auto& c : cases) {
    graphics::PictureDesc out;
    const int r = picture(c.name, out);
    EXPECT_EQ(r != kNotSlotThumbnail, c.reserved) << c.name;
    std::free(out.pixels);
  }
}

TEST_F(SaveThumbnailTest, UsedSlotsShowTheirThumbnailFreeOnesAnEmptyFrame) {
  PlainFrame shown;
  saves_->platform = &shown;
  ASSERT_EQ(save_game(*saves_, 1), 1);
  saves_->platform = nullptr;  // a save made without a display has no thumbnail
  ASSERT_EQ(save_game(*saves_, 2), 1);
  const std::uint16_t grey = graphics::pack16(format_, 200, 200, 200);
  const std::uint16_t blue = graphics::pack16(format_, 10, 120, 240);
  const struct {
    const char* name;
    std::uint16_t corner, middle;
  } cases[] = {{"save.1", blue, blue}, {"save.2", grey, format_.key16}, {"save.5", grey, format_.key16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graphics::PictureDesc out;
    ASSERT_EQ(picture(c.name, out), 1);
    EXPECT_EQ(out.width, kThumbnailWidth);
    EXPECT_EQ(out.height, kThumbnailHeight);
    EXPECT_EQ(out.depth, 16);
    EXPECT_EQ(pixel(out, 0, 0), c.corner);
    EXPECT_EQ(pixel(out, 80, 60), c.middle);
    std::free(out.pixels);
  }
  EXPECT_EQ(log_count("thumbnail"), 0);
}

TEST_F(SaveThumbnailTest, ColourKeyInAThumbnailStaysVisible) {
  PlainFrame shown;
  shown.r = 255;
  shown.g = 0;
  shown.b = 255;
  saves_->platform = &shown;
  ASSERT_EQ(save_game(*saves_, 3), 1);
  graphics::PictureDesc out;
  ASSERT_EQ(picture("save.3", out), 1);
  EXPECT_NE(pixel(out, 80, 60), format_.key16);
  std::free(out.pixels);
}

TEST_F(SaveThumbnailTest, DamagedSavesShowNothingAndSayWhy) {
  PlainFrame shown;
  saves_->platform = &shown;
  ASSERT_EQ(save_game(*saves_, 4), 1);
  const std::vector<std::uint8_t> good = bytes_of("save.4");
  std::vector<std::uint8_t> bytes = good;
  storage::DbImage image;
  std::string error;
  ASSERT_TRUE(storage::read_db_image(bytes.data(), bytes.size(), image, error)) << error;
  const std::size_t thumb = storage::find_image_slot(image, kThumbnailRecord)->offset;
  std::vector<std::uint8_t> wrong_size = good;
  wrong_size[thumb] = 0x7f;  // a width past the box
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {{"not a database", {'n', 'o', 'p', 'e'}, "Cannot show the thumbnail of"},
               {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 100), "Cannot show the thumbnail of"},
               {"thumbnail of a wrong size", wrong_size, "its record __vexa_p is damaged"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("save.6", c.bytes);
    log_.clear();
    graphics::PictureDesc out;
    EXPECT_EQ(picture("save.6", out), 0);
    EXPECT_EQ(out.pixels, nullptr);
    EXPECT_EQ(log_count(c.message), 1) << log_text();
  }
}

// A save made from a menu shows the game screen the menu was opened over, not the menu; a save
// made in the game shows what is on the screen.
TEST_F(SaveThumbnailTest, SavesFromAMenuShowTheGameBehindIt) {
  add_plain("menu");
  PlainFrame shown;
  saves_->platform = &shown;
  const std::uint16_t game = graphics::pack16(format_, 10, 120, 240);
  request_screen(*world_, "menu", world::kEntryFresh);
  keep_game_frame(*saves_);  // the frame tick, before it changes the screen
  perform_screen_change(*world_);
  shown.r = shown.g = shown.b = 30;  // the menu is shown now
  ASSERT_EQ(save_game(*saves_, 1), 1);
  ASSERT_STREQ(screen().name, "garden");
  ASSERT_EQ(save_game(*saves_, 2), 1);  // in the game: the shown frame
  const struct {
    const char* name;
    std::uint16_t colour;
  } cases[] = {{"save.1", game}, {"save.2", graphics::pack16(format_, 30, 30, 30)}};
  for (const auto& c : cases) {
    graphics::PictureDesc out;
    ASSERT_EQ(picture(c.name, out), 1);
    EXPECT_EQ(pixel(out, 80, 60), c.colour) << c.name;
    std::free(out.pixels);
  }
}

// The thumbnail shows the game as the player sees it, without the pointer (or the object held
// on it) and the hovered thing's label, whether saved in the game or from a menu opened over it;
// the shown frame and the next one keep both.
TEST_F(SaveThumbnailTest, ThumbnailsLeaveOutThePointerAndTheHoverLabel) {
  core::Options options;
  options.transparency = {255, 0, 255};
  graphics::GraphicsState gs;
  graphics::set_display_mode(gs, 640, 480, 16, false, options);
  vexa::platform::HeadlessPlatform display;
  vexa::platform::DisplayConfig config;
  config.depth = 16;
  ASSERT_TRUE(display.open_window("test", config));
  graphics::Compositor compositor;
  saves_->platform = &display;
  saves_->compositor = &compositor;
  saves_->graphics = &gs;
  add_plain("menu");

  // Solid boxes: the background, a tree in the game, the pointer, a held object and the label.
  std::vector<std::uint8_t*> owned;
  auto box = [&](int x, int y, int w, int h, int depth, int r, int g, int b) {
    auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * 2));
    const std::uint16_t v = graphics::pack16(gs.format, r, g, b);
    for (int i = 0; i < w * h; ++i) std::memcpy(p + i * 2, &v, 2);
    world::PictureDesc pic{w, h, 16, x, y, p, 0, nullptr, 0};
    return world::add_sprite(*world_, screen(), pic, depth, nullptr, "box", true);
  };
  box(0, 0, 640, 480, 480, 0, 0, 248);
  box(480, 80, 64, 64, world::kDefaultObjectDepth, 0, 248, 0);
  box(320, 240, 64, 64, world::kCursorDepth, 248, 0, 0);
  box(160, 240, 64, 64, world::kCursorDepth, 248, 0, 0);
  screen().hover_label = box(40, 400, 160, 24, world::kOverlayDepth, 248, 248, 248);
  screen().fade_density = 0;  // shown in full, not fading in
  screen().frames_shown = 0;
  world::compose_screen(*world_, compositor, gs, display);
  world::present_screen(*world_, compositor, display);

  // The dominant colour of a frame's pixel: 'r', 'g', 'b', 'w' (all three) or '?'.
  auto colour = [](const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
    const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    if (p[0] > 200 && p[1] > 200 && p[2] > 200) return 'w';
    if (p[0] > 200 && p[1] < 50 && p[2] < 50) return 'r';
    if (p[1] > 200 && p[0] < 50 && p[2] < 50) return 'g';
    if (p[2] > 200 && p[0] < 50 && p[1] < 50) return 'b';
    return '?';
  };
  // Frame points: the pointer, the held object, the label, the tree.
  const int points[][2] = {{352, 272}, {192, 272}, {120, 412}, {512, 112}};
  auto shown = [&] {
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(display.read_frame(rgb, w, h));
    std::string out;
    for (const auto& p : points) out += colour(rgb, w, p[0], p[1]);
    return out;
  };
  auto thumbnail = [&](const char* name) {
    std::vector<std::uint8_t> bytes = bytes_of(name);
    SaveContents saved;
    std::string error;
    EXPECT_TRUE(read_save_contents(bytes, saved, error)) << error;
    const storage::ImageSlot* record = storage::find_image_slot(saved.image, kThumbnailRecord);
    Thumbnail t;
    if (!record || !decode_thumbnail(saved.bytes.data() + record->offset, record->length, t)) return std::string("none");
    std::string out;
    for (const auto& p : points) out += colour(t.rgb, t.width, p[0] * t.width / 640, p[1] * t.height / 480);
    return out;
  };
  ASSERT_EQ(shown(), "rrwg");
  const int rects = world_->screen->rects.busy_count;
  ASSERT_EQ(save_game(*saves_, 1), 1);  // in the game
  EXPECT_EQ(shown(), "rrwg");
  EXPECT_EQ(world_->screen->rects.busy_count, rects);
  request_screen(*world_, "menu", world::kEntryFresh);
  keep_game_frame(*saves_);
  perform_screen_change(*world_);
  ASSERT_EQ(save_game(*saves_, 2), 1);  // from the menu, back in the garden
  for (const char* name : {"save.1", "save.2"}) EXPECT_EQ(thumbnail(name), "bbbg") << name;
}

// A script shows slot 0's picture through the reserved name clone_name("save", 0) makes, and
// replaces it when it shows another slot.
TEST_F(SaveThumbnailTest, ScriptsShowThemWithSetPicture) {
  PlainFrame shown;
  saves_->platform = &shown;
  ASSERT_EQ(save_game(*saves_, 0), 1);
  write_file("save.7", {'b', 'a', 'd'});
  display_.on_engine_picture = [this](const char* name, graphics::PictureDesc& out) {
    return slot_thumbnail_picture(*saves_, format_, name, out);
  };
  world_->display = &display_;
  add_record("frame", "push \"save\"\npush 0\nOP_CLONE_NAME\nOP_SET_PICTURE\nhold:\n  OP_YIELD\n"
                      "  get \"next\"\n  jumpf hold\n  push \"save\"\n  get \"next\"\n  OP_CLONE_NAME\n"
                      "  OP_SET_PICTURE\n  push 0\n  set \"next\"\n  jump hold\nend\n");
  world::GameObject* frame = world::add_object(*world_, "frame", screen(), 1, 1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->picture, nullptr);
  EXPECT_EQ(frame->picture->picture.width, kThumbnailWidth);
  EXPECT_EQ(log_count("Cannot find picture name"), 0);
  const struct {
    int slot;
    bool shown;
  } next[] = {{5, true}, {7, false}, {2, true}};
  for (const auto& n : next) {
    SCOPED_TRACE(n.slot);
    script::set_var_by_index(script_->vars, script::add_var(script_->vars, "next"), n.slot);
    tick();
    EXPECT_EQ(frame->picture != nullptr, n.shown);
  }
  EXPECT_EQ(log_count("Cannot show the thumbnail of"), 1);
}

}  // namespace
}  // namespace vexa::engine::test
