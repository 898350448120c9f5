// The adventure's intro film, a storm at night: its frames (storm_NNN.ppm) and soundtrack
// (storm.wav), which the build encodes into storm.avi.
#pragma once

#include <string>

namespace vexa::demo_gen {

constexpr int kStormFrames = 72;  // six seconds
constexpr int kStormFps = 12;
constexpr int kStormWidth = 320, kStormHeight = 240;

bool write_storm_film(const std::string& out);

}  // namespace vexa::demo_gen
