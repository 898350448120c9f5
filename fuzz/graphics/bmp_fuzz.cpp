// Feeds arbitrary bytes to the BMP reader (header only or whole, every depth), then the BMP palette reader,
// then finishes, crops and packs whatever loaded.
#include "fuzz_common.h"
#include "storage/file.h"

using namespace vexa::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::Harness h(data[0]);
  if (!h.write(data + 1, size - 1)) return 0;
  std::FILE* f = vexa::storage::file_open(h.archives, h.path.c_str(), "rb");
  if (!f) return 0;
  Picture p;
  int result = bmp_read(h.gs, p, f, (data[0] & 8) != 0);
  vexa::storage::file_close(h.archives, f);
  if (result == 0 && p.pixels) {
    if (finish_picture(h.gs, p, "fuzz", nullptr) == 1) {
      crop_picture(h.gs, p);
      pack_zero_runs(p);
    }
    free_picture(h.gs, p);
  }
  std::uint8_t pal[kPaletteBytes];
  bmp_read_palette(h.gs, pal, h.path.c_str());
  return 0;
}
