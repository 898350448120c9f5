// The adventure's music (five loops, one per area), its effects, the looping waves and the
// spoken lines, synthesised and written as Ogg Vorbis and WAVE files, mono at 22050 Hz.
#pragma once

#include <string>

namespace vexa::demo_gen {

constexpr int kAdventureRate = 22050;

bool write_adventure_sound(const std::string& out);

}  // namespace vexa::demo_gen
