// The film instructions in the player: a film or sound the names database lacks, a film that
// cannot start, a film the script waits for, and one it does not wait for and stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/film_files.h"
#include "../support/files.h"
#include "../support/run_program.h"
#include "../support/temp_folder.h"

namespace vexa::engine::test {
namespace {

namespace fs = std::filesystem;

// Builds a one-screen game in a temporary folder, runs the real player on it without a display and
// judges the result by its log alone. The script pushes a film name and a sound name before each
// OP_PLAY_FILM, and its four calls produce the expected messages in turn. The closing loop yields
// forever, so the run ends by its tick limit.
constexpr const char* kMain =
    ".class screen\n"
    "  OP_RESET_PARAMS\n"
    "  push \"nofilm\"\n  push \"\"\n  OP_PLAY_FILM\n"
    "  push \"broken\"\n  push \"\"\n  OP_PLAY_FILM\n"
    "  push \"clip\"\n  push \"nosound\"\n  OP_PLAY_FILM\n"  // played without sound; the process waits
    "  push 0\n  set \"p\"\n  push \"p\"\n  OP_SET_PHASE_VAR\n"
    "  push \"clip\"\n  push \"\"\n  OP_PLAY_FILM\n"  // nobody waits: stopped at once
    "  OP_STOP_FILM\n"
    "hold:\n  OP_YIELD\n  jump hold\n"
    "end\n";

TEST(FilmOps, MessagesWaitingAndStopping) {
  const std::string build = VEXA_BUILD_DIR;
  if (!fs::exists(build + "/vexa") || !fs::exists(build + "/vexa-adb")) GTEST_SKIP() << "the player is not built";
  test_support::TempFolder game("vexa_film_ops");
  ASSERT_TRUE(game.made());
  std::ofstream(game.path / "main.vasm") << kMain;
  // Leaves out nofilm and nosound so that their lookups fail. The name broken is found, but
  // broken.avi is never written, so that film fails later, at its start.
  std::ofstream(game.path / "manifest.txt") << "object main main.vasm\nfname clip clip.mjpg\nfname broken broken.avi\n";
  std::ofstream(game.path / "vexa.cfg") << "videomode=640x480x16\nsound=0\nloglevel=2\n";
  std::vector<std::uint8_t> film = test_support::make_mjpeg(6);
  std::ofstream(game.path / "clip.mjpg", std::ios::binary).write(reinterpret_cast<const char*>(film.data()), film.size());
  ASSERT_EQ(test_support::run_program(build + "/vexa-adb", {"build", game.file("manifest.txt"), game.file("data.adb")}), 0);
  ASSERT_EQ(test_support::run_program(build + "/vexa", {"--headless", "--fast", "--ticks", "40", "--data",
                                                        game.path.string(), "--log", game.file("run.log")}),
            0);
  const std::string log = test_support::file_text(game.path / "run.log");
  // The first clip reports all 6 frames because the script waited for it; the second reports 0
  // because OP_STOP_FILM came before any frame.
  const char* in_order[] = {"Cannot find film name nofilm.\n", "Cannot start film broken.avi.\n",
                            "Cannot find film sound nosound.\n", "Film start (jpeg=1, wanted fps=0)\n",
                            "Film end (frames=6, ", "Film start (jpeg=1, wanted fps=0)\n", "Film end (frames=0, "};
  std::size_t at = 0;
  for (const char* line : in_order) {
    std::size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << "no \"" << line << "\" after byte " << at << " of:\n" << log;
    // Searching on from past the last match enforces the order and makes the repeated start line
    // match its second occurrence. Other log lines may stand between.
    at = next + 1;
  }
}

}  // namespace
}  // namespace vexa::engine::test
