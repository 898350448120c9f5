// Feeds arbitrary motion-JPEG containers to the film source: opening, forward requests with
// skips, the one step back, a backward request and a rewind.
#include "fuzz_common.h"
#include "graphics/film_source.h"

using namespace vexa::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::Harness h(data[0]);
  std::string container = h.path + ".mjpg";
  std::FILE* f = std::fopen(container.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  FilmSource film;
  if (film_open(h.gs, film, h.path.c_str()) && film_play(h.gs, film, 0, 1000)) {
    const vexa::platform::FilmImage* frame = nullptr;
    const int times[] = {0, 1, 4, 4, 3, 9, 2, 30};
    for (int t : times) film_frame_at(h.gs, film, 0, t + (data[0] >> 4), frame);
    mjpeg_fetch(h.gs, film.mjpeg, film.mjpeg.next_index - 1);
    mjpeg_fetch(h.gs, film.mjpeg, 0);
    mjpeg_rewind(film.mjpeg);
    mjpeg_fetch(h.gs, film.mjpeg, 2);
  }
  film_close(h.gs, film);
  std::remove(container.c_str());
  return 0;
}
