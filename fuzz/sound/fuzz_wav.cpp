// Fuzzes the WAVE reader: the input is everything after "RIFF", size, "WAVE"; a loaded sample
// is then mixed, looping and not, so that lying format fields meet the mixer too.
#include <cstring>
#include <vector>

#include "play_all.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa::sound;
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  file.insert(file.end(), data, data + size);
  bool normalize = size > 0 && (data[size - 1] & 1);
  SampleLoadOptions options;
  options.normalize = normalize;
  Sample sample;
  if (load_sample_memory(sample, file.data(), file.size(), "fuzz.wav", kSampleEffect, options) == 0) {
    fuzz::play_all(sample, normalize);
    sample.loop = 1;
    fuzz::play_all(sample, normalize);
  }
  release_sample(sample);
  return 0;
}
