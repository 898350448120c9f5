// Makes the adventure's data: its pictures and animation frames, its music, sounds and speech,
// and the frames and soundtrack of its intro film.
// Usage: vexa-demo-adventure-gen OUTDIR TITLE_FONT.ttf
#include <cstdio>
#include <string>

#include "adventure_art.h"
#include "adventure_sound.h"
#include "storm_film.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexa-demo-adventure-gen OUTDIR TITLE_FONT.ttf\n");
    return 2;
  }
  const std::string out = argv[1];
  const bool ok = vexa::demo_gen::write_adventure_art(out, argv[2]) && vexa::demo_gen::write_adventure_sound(out) &&
                  vexa::demo_gen::write_storm_film(out);
  return ok ? 0 : 1;
}
