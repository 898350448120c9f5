// Group archives: the archive list named by `path` lines, their combined directory and the
// open-member table. A plain file always takes precedence over an archive member.
#pragma once

#include <cstdio>

namespace vexa::storage {

// Whole-run state, built once at start-up by archives_init and freed by archives_close.
struct Archives {
  int placeholder = 0;
};

}  // namespace vexa::storage
