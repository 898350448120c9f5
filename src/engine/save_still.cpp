// The game picture a save keeps as its thumbnail: the current screen drawn whole into a display
// of its own, without the pointer and the hover label, so that the shown frame, the screen's
// dirty rectangles and the compositor's state stay as they are.
#include <algorithm>
#include <utility>

#include "engine/save.h"
#include "graphics/compositor.h"
#include "graphics/graphics_state.h"
#include "platform/frame.h"
#include "world/screen.h"
#include "world/screen_draw.h"

namespace vexa::engine {

namespace {

// A display in memory only: the shown display's twin in size, pixel layout and darkness.
class StillDisplay final : public platform::Platform {
 public:
  bool open(const platform::DisplayInfo& like, bool hardware_darkness) {
    hardware_darkness_ = hardware_darkness;
    return platform::frame_init(frame_, like.width, like.height, like.depth, like.green_6bit);
  }
  bool open_window(const char*, const platform::DisplayConfig&) override { return false; }
  void close_window() override {}
  bool poll_event(platform::Event&) override { return false; }
  void wait_event(int) override {}
  void message_box(const char*, const char*) override {}
  void set_cursor_visible(bool) override {}
  void warp_mouse(int, int) override {}
  void mouse_position(int& x, int& y) override { x = y = 0; }
  void toggle_fullscreen() override {}
  bool windowed() const override { return !hardware_darkness_; }
  platform::Surface lock_work_area() override {
    return {platform::frame_lock_work(frame_), frame_.pitch, frame_.info.width, frame_.info.height,
            frame_.info.depth, frame_.info.green_6bit};
  }
  void unlock_work_area() override {}
  void discard_work_area() override { platform::frame_discard_work(frame_); }
  void present(const platform::Rect* rects, int count) override { present_frame(rects, count, 0, 0); }
  void present_frame(const platform::Rect* rects, int count, int origin_x, int origin_y) override {
    std::vector<platform::Rect> changed;
    platform::frame_present(frame_, rects, count, origin_x, origin_y, changed);
  }
  void set_palette(const std::uint8_t* rgb, int first, int count) override {
    platform::frame_set_palette(frame_, rgb, first, count);
  }
  void set_darkness(int percent) override {
    if (hardware_darkness_) frame_.darkness = std::clamp(percent, platform::kMinDarkness, platform::kMaxDarkness);
  }
  bool read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) override {
    platform::frame_to_rgb(frame_, rgb);
    width = frame_.info.width;
    height = frame_.info.height;
    return true;
  }
  platform::DisplayInfo display_info() const override { return frame_.info; }
  bool hardware_darkness() const override { return hardware_darkness_; }
  std::uint64_t performance_counter() override { return 0; }
  std::uint64_t performance_frequency() override { return 1; }
  std::uint32_t system_ticks() override { return 0; }
  void sleep_ms(int) override {}

 private:
  platform::FrameBuffers frame_;
  bool hardware_darkness_ = false;
};

// What a drawing changes in the screen's items and must be given back.
struct ItemMarks {
  graphics::SceneItem* item;
  std::int32_t drawn;
  graphics::DirtyRect* pending_rect;
};

}  // namespace

bool draw_game_still(world::WorldState& w, const graphics::Compositor& shown, graphics::GraphicsState& gs,
                     const platform::Platform& display, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (!w.screen) return false;
  const platform::DisplayInfo info = display.display_info();
  if (info.width <= 0 || info.height <= 0) return false;
  StillDisplay still;
  if (!still.open(info, display.hardware_darkness())) return false;
  if (info.depth == 8) still.set_palette(gs.palette, 0, platform::kPaletteEntries);

  world::Screen& screen = *w.screen;
  std::vector<const graphics::SceneItem*> left_out;
  std::vector<ItemMarks> marks;
  core::list_for_each<graphics::SceneItem>(&screen.scene, [&](graphics::SceneItem* item) {
    marks.push_back({item, item->drawn, item->pending_rect});
    // The pointer (its own picture or the object held on it) and the hovered thing's label.
    if (item->depth == world::kCursorDepth || item == screen.hover_label) left_out.push_back(item);
  });

  core::ItemList rects;
  core::list_init(&rects, core::kListDynamic, "Still rect list", sizeof(graphics::DirtyRect), world::kRectCapacity,
                  nullptr);
  graphics::Scene scene = world::frame_scene(w, screen);
  scene.rects = &rects;
  scene.left_out = left_out.data();
  scene.left_out_count = static_cast<int>(left_out.size());
  scene.still = true;
  graphics::Compositor c = shown;  // the rain's drops and the tint tables as they are
  c.origin_x = c.origin_y = 0;
  c.last_scroll_x = scene.scroll_x;
  c.last_scroll_y = scene.scroll_y;
  c.force_full = true;
  const bool drawn = graphics::draw_screen(c, gs, still, scene);
  if (drawn) graphics::present_frame(c, still, scene);
  core::list_destroy(&rects);
  for (const ItemMarks& m : marks) {
    m.item->drawn = m.drawn;
    m.item->pending_rect = m.pending_rect;
  }
  return drawn && still.read_frame(rgb, width, height);
}

}  // namespace vexa::engine
