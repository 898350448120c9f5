// The pictures of the adventure "The Light of Morvessa": backgrounds, sprites, inventory
// pictures, and the PPM frames its animations are encoded from.
#pragma once

#include <string>

namespace vexa::demo_gen {

constexpr int kTowerDoorFrames = 8;  // tower_door_NN.ppm: closed to open
constexpr int kBrannIdleFrames = 8;  // brann_idle_NN.ppm
constexpr int kBrannTalkFrames = 6;  // brann_talk_NN.ppm
// beam_NN.ppm: the ending's lamp flaring as the beam turns, to be shown at (kBeamLeft, kBeamTop)
// over ending.bmp, whose pixels it repeats round the flare.
constexpr int kBeamFrames = 12, kBeamSize = 80, kBeamLeft = 520, kBeamTop = 90;
// splash_NN.ppm: the key falling into the harbour, keyed, the water line on its bottom row.
constexpr int kSplashFrames = 8, kSplashWidth = 64, kSplashHeight = 48;

// Writes every picture into `out`; the title is lettered with the font file `title_font`.
bool write_adventure_art(const std::string& out, const std::string& title_font);

}  // namespace vexa::demo_gen
