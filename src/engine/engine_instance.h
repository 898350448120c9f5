// Refuses a second copy of the engine on the same game folder. The lock is an advisory file
// lock, so a crashed run leaves nothing stuck: the kernel drops it with the process.
#pragma once

namespace vexa::engine {

// Returns a lock descriptor (>= 0), or -1 when another run holds the game folder.
int acquire_instance_lock(const char* game_folder);
void release_instance_lock(int fd);

}  // namespace vexa::engine
