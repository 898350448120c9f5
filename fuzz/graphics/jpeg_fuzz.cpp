// Feeds arbitrary bytes to the JPEG reader (our source manager and error handler over libjpeg),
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
  int result = jpeg_read(h.gs, p, f);
  vexa::storage::file_close(h.archives, f);
  if (result == 0 && p.pixels) {
    if (finish_picture(h.gs, p, "fuzz", nullptr) == 1) {
      crop_picture(h.gs, p);
      pack_zero_runs(p);
    }
    free_picture(h.gs, p);
  }
  return 0;
}
