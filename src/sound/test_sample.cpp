// The sound self-test sample: loaded on the first call, played on every later one.
#include "core/log.h"
#include "sound/sound.h"

namespace vexa::sound {

int play_test_sample(TestSample& test, Mixer& mixer, storage::Archives& archives) {
  if (!mixer.sound_available) return 0;
  if (test.loaded) return play_sample(mixer, nullptr, test.sample);
  SampleLoadOptions options;
  options.normalize = false;  // the test sample is heard as it was recorded
  int result = load_sample(archives, test.sample, kTestSampleName, kSampleEffect, options);
  core::log_printf(4, "sample load: %d\n", result);
  if (result == 0) {
    core::log_printf(4, "sample rate: %d length: %d bits: %d channels: %d\n", test.sample.rate, test.sample.length,
                     test.sample.value_bytes, test.sample.channels);
    test.loaded = true;
  }
  return 0;
}

void free_test_sample(TestSample& test, Mixer& mixer) {
  stop_sample(mixer, test.sample);
  release_sample(test.sample);
  test.loaded = false;
}

}  // namespace vexa::sound
