// Fuzzes old-format scene files: the input is written as a scene file and built into the
// current screen, with one known region, pictures that load and a character that is placed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../tests/support/memory_db.h"
#include "core/log.h"
#include "world/old_scene.h"

using namespace vexa;

namespace {
// A character that only counts its placements.
struct Placed final : world::CharacterLink {
  int count = 0;
  void snapshot(int& x, int& y, int& dir, int& shown) override { x = y = dir = shown = 0; }
  bool shown() override { return false; }
  void leave_screen(int) override {}
  void enter_screen(world::Screen&) override {}
  void place(int, int, int) override { ++count; }
  world::GameObject* hit(int, int, int&) override { return nullptr; }
};

// Pictures that always load (4 x 4, blank) and palettes that always read.
struct Pictures final : world::DisplayLink {
  int load_picture(const char*, graphics::PictureDesc& out) override {
    out.width = out.height = 4;
    out.depth = 8;
    out.pixels = static_cast<std::uint8_t*>(std::calloc(16, 1));
    return 0;
  }
  bool picture_size(const char*, int& w, int& h) override {
    w = h = 4;
    return true;
  }
  const graphics::PictureDesc* resource_picture(int) override { return nullptr; }
  bool read_palette(const char*, std::uint8_t* palette) override {
    palette[0] = 1;
    return true;
  }
  void palette_to_send() override {}
  void send_palette_now() override {}
  void make_surface(graphics::SceneItem&) override {}
  void release_surface(graphics::SceneItem&) override {}
  void reset_compositor() override {}
  void clear_screen() override {}
  void clear_screen_black() override {}
  void force_full_redraw() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::log_state().loglevel = -1;
  char path[] = "/tmp/old_scene_fuzz_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) size = 0;
  close(fd);

  auto script = script::make_script_state();
  core::Options options;
  auto world = world::make_world_state(script.get(), options, 640, 480, 8);
  const std::vector<std::uint8_t> floor =
      world::region_to_record(world::make_region({{{0, 200}, {0, 470}, {630, 470}, {630, 200}}}, 320, 300), "floor");
  world::test::MemoryDb regions;
  regions.records["floor"] = floor;
  world->data.regions = &regions;
  Pictures display;
  world->display = &display;
  Placed character;
  world->character = &character;
  world::install_world(*world);
  world::load_old_scene(*world, path);
  world::free_screen(*world, world->screen);
  world->screen = nullptr;
  unlink(path);
  return 0;
}
