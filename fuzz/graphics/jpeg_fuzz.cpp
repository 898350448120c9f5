// Feeds arbitrary bytes to the JPEG reader (our source manager and error handler over libjpeg),
// then finishes, crops and packs whatever loaded.
#include "fuzz_common.h"

using namespace vexa::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::Harness h(data[0]);
  if (!h.write(data + 1, size - 1)) return 0;
  fuzz::read_and_finish(h, [&](Picture& p, std::FILE* f) { return jpeg_read(h.gs, p, f); });
  return 0;
}
