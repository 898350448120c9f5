// Fuzzes the character definition reader: the input is read as a walking character's
// definition file and as the joke file's.
#include <cstdint>
#include <vector>

#include "core/log.h"
#include "world/character.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa;
  core::log_state().loglevel = -1;
  const std::vector<std::uint8_t> text(data, data + size);
  for (bool jokes : {false, true}) {
    world::Character c;
    world::reset_character(c);
    std::vector<int> lines;
    int bad_line = 0;
    world::read_definition(c, text, jokes, &lines, &bad_line);
    world::unload_character(c);
  }
  return 0;
}
