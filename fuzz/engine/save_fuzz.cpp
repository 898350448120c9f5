// Fuzzes saved games: the input is the file of save slot 0 of a small game that stands in its
// garden; its thumbnail is made into a picture for the menus, it is loaded (most inputs are
// refused whole), then the game is played a tick, saved and loaded again.
#include <stdlib.h>
#include <cstdlib>
#include <strings.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/save.h"
#include "graphics/pixel_format.h"
#include "../support/assembled_game.h"
#include "storage/db_file.h"
#include "world/world_data.h"

namespace {

using namespace vexa;

// The small game, assembled once for the whole run, and the folder its files live in.
struct Game : fuzz_support::AssembledGame {
  std::string folder;
  Game()
      : AssembledGame(
            {{"garden", ".class screen\non init\n  push \"apple\"\n  OP_ADD_OBJECT\nend\nloop:\n  OP_YIELD\n  jump loop\nend\n"},
             {"cellar", ".class screen\nend\n"},
             {"apple", "push 1\nset \"apples\"\nend\n"}}) {
    char pattern[] = "/tmp/vexa_save_fuzz_XXXXXX";
    folder = ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("./");
  }
  ~Game() { std::filesystem::remove_all(folder); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Game game;
  core::log_state().loglevel = -1;
  auto script = script::make_script_state();
  game.serve(*script);
  core::Options options;
  auto world = world::make_world_state(script.get(), options, 640, 480, 8);
  storage::DataSet set;
  set.patch_path = game.folder + storage::kPatchFileName;
  set.patch = storage::db_create(set.patch_path.c_str(), storage::kPatchCapacity, storage::kPatchGrowth, 0, false);
  if (!set.patch) return 0;
  world::connect_data_set(*world, set);
  world::install_world(*world);
  world::AnimationState animation;
  engine::SaveState saves;
  saves.world = world.get();
  saves.animation = &animation;
  saves.data = &set;
  saves.folder = game.folder;
  engine::register_save_ops(saves);
  world::request_screen(*world, "garden", world::kEntryNormal);
  world::perform_screen_change(*world);

  std::string error;
  const bool written = engine::replace_file(engine::save_path(saves, 0), data, size, error);
  graphics::PixelFormat format;
  graphics::set_pixel_format(format, 640, 480, 16, true, options);
  graphics::PictureDesc thumbnail;
  if (written && engine::slot_thumbnail_picture(saves, format, "save.0", thumbnail) == 1) std::free(thumbnail.pixels);
  if (written && engine::load_game(saves, 0) == 1) {
    world::perform_screen_change(*world);
    script::schedule(*script);
    if (engine::save_game(saves, 1) == 1) engine::load_game(saves, 1);
  }
  world::stop_music(animation);
  if (world->screen) world::free_screen(*world, world->screen);
  if (set.patch) storage::db_close_discard(set.patch);
  return 0;
}
