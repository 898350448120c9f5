// vexa-film end to end: frames (PPM and JPEG) into a container the film source plays, the
// info lines, and the command lines it refuses.
#include <cstdlib>

#include "../support/film_files.h"
#include "fixture.h"
#include "graphics/film_source.h"

namespace vexa::graphics::test {
namespace {

// Runs the built vexa-film program through the shell, then checks its exit code, its printed text
// and the container it wrote. The container is opened with the film source itself, so writer and
// reader are tested against each other. All files lie in the fixture's temporary folder.
int run(const std::string& args) {
  // Both output streams go to out.txt, which each run overwrites, so its text must be read before
  // the next call.
  std::string cmd = std::string(VEXA_BUILD_DIR) + "/vexa-film " + args + " >out.txt 2>&1";
  int status = std::system(cmd.c_str());
  // A program ended by a signal gives -1, which matches none of the expected exit codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_ppm(const char* name, int w, int h, int r, int g, int b) {
  std::FILE* f = std::fopen(name, "wb");
  // 255 is the highest channel value, so each pixel takes three single bytes, written below in the
  // order red, green, blue.
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int i = 0; i < w * h; ++i) {
    std::fputc(r, f);
    std::fputc(g, f);
    std::fputc(b, f);
  }
  std::fclose(f);
}

TEST_F(GraphicsTest, FilmToolBuildsContainersAndDescribesFilms) {
  write_ppm("a.ppm", 40, 30, 250, 10, 10);
  write_ppm("b.ppm", 40, 30, 10, 250, 10);
  write_file("c.jpg", test_support::encode_jpeg(40, 30, 10, 10, 250));
  ASSERT_EQ(run("mjpg --quality 90 film.mjpg a.ppm b.ppm c.jpg"), 0) << test_support::file_text("out.txt");
  FilmSource film;
  ASSERT_TRUE(film_open(gs, film, "film"));
  ASSERT_TRUE(film_play(gs, film, 0, -1));
  const platform::FilmImage* f = nullptr;
  const int dominant[] = {2, 1, 0};  // red, green, blue frames (B, G, R, X pixels)
  for (int i = 0; i < 3; ++i) {
    film_frame_at(gs, film, 0, 0, f);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, 40);
    // The strong channel was written as 250; the limit of 200 leaves room for JPEG losses.
    EXPECT_GT(f->planes[0][dominant[i]], 200) << "frame " << i;
  }
  film_frame_at(gs, film, 0, 0, f);
  EXPECT_EQ(f, nullptr);  // the closing zero count
  film_close(gs, film);

  ASSERT_EQ(run("info film.mjpg"), 0);
  std::string text = test_support::file_text("out.txt");
  EXPECT_NE(text.find("kind: motion-JPEG"), std::string::npos) << text;
  EXPECT_NE(text.find("frames: 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("size: 40x30\n"), std::string::npos) << text;

  EXPECT_EQ(run("mjpg out.mjpg missing.ppm"), 1);
  EXPECT_EQ(run("mjpg --quality 0 out.mjpg a.ppm"), 1);
  EXPECT_EQ(run("info missing"), 1);
  EXPECT_EQ(run("--help"), 2);
  // out.txt now holds the output of the --help run just above, so this check must stay directly
  // after it.
  EXPECT_NE(test_support::file_text("out.txt").find("ffmpeg"), std::string::npos);
}

}  // namespace
}  // namespace vexa::graphics::test
