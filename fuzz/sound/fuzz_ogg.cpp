// Fuzzes the Ogg Vorbis loader and the progressive decoder: a loaded stream is decoded by
// mixing it, as the sound thread does.
#include "play_all.h"

// Debian's libvorbisfile 1.3.7 loses a few bytes of its own when ov_open_callbacks fails on
// some damaged first pages (the caller has nothing left to free then); not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa::sound;
  Sample sample;
  if (load_sample_memory(sample, data, size, "fuzz.ogg", kSampleMusic, SampleLoadOptions{}) == 0)
    fuzz::play_all(sample, false);
  release_sample(sample);
  return 0;
}
