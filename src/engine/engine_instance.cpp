/*
 * Keys a lock file to the user and the resolved game folder, and holds an exclusive flock on it
 * until its descriptor is closed.
 */
#include "engine/engine_instance.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace vexa::engine {

int acquire_instance_lock(const char* game_folder) {
  char real[PATH_MAX];
  // Resolving the path lets different spellings of one folder hash to the same lock name; the
  // given path serves when realpath fails.
  std::string folder = realpath(game_folder, real) ? real : game_folder;
  const char* tmp = std::getenv("XDG_RUNTIME_DIR");
  if (!tmp || !*tmp) tmp = std::getenv("TMPDIR");
  if (!tmp || !*tmp) tmp = "/tmp";
  char path[PATH_MAX];
  std::snprintf(path, sizeof path, "%s/vexa-%u-%zx.lock", tmp, static_cast<unsigned>(getuid()),
                std::hash<std::string>{}(folder));
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return INT_MAX;  // no place for a lock: do not refuse to run
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void release_instance_lock(int fd) {
  // Closing the descriptor drops the lock; -1 and INT_MAX hold no open file.
  if (fd >= 0 && fd != INT_MAX) close(fd);
}

}  // namespace vexa::engine
