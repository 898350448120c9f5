// Feeds arbitrary bytes to the BMP reader (header only or whole, every depth), finishes, crops
// and packs whatever loaded, then reads the same bytes with the BMP palette reader.
#include "fuzz_common.h"

using namespace vexa::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::Harness h(data[0]);
  if (!h.write(data + 1, size - 1)) return 0;
  fuzz::read_and_finish(h, [&](Picture& p, std::FILE* f) { return bmp_read(h.gs, p, f, (data[0] & 8) != 0); });
  std::uint8_t pal[kPaletteBytes];
  bmp_read_palette(h.gs, pal, h.path.c_str());
  return 0;
}
