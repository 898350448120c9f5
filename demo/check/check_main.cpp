// vexa-demo-check MANIFEST GAMEDIR: prints every problem of the game's sources and fails when
// there is one.
#include <cstdio>

#include "demo_check.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexa-demo-check MANIFEST GAMEDIR\n");
    return 2;
  }
  auto problems = vexa::demo::check_game(argv[1], argv[2]);
  for (const auto& p : problems) std::fprintf(stderr, "vexa-demo-check: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
