// The eleven walk-sound groups: up to ten loaded samples each, one of which a step plays at
// random, skipping samples that are still playing.
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

namespace {

// The ready flag is tested first, since the lists are not usable before init_sound_groups has run.
// Valid ids run from 0 to kSoundGroupCount - 1.
bool valid_group(const AnimationState& state, int id) { return state.groups_ready && id >= 0 && id < kSoundGroupCount; }

// The file name a logical name stands for in the names database.

bool playing(AnimationState& state, const GroupSample& g) {
  return media_of(state).read_handle(g.handle) >= 0;
}

}  // namespace

void init_sound_groups(AnimationState& state) {
  // A second call returns here, so groups that are already filled are not initialised over.
  if (state.groups_ready) return;
  for (core::ItemList& list : state.groups)
    core::list_init(&list, core::kListDynamic, "Sound group", sizeof(GroupSample), kSoundGroupCapacity, nullptr);
  state.groups_ready = true;
}

void free_sound_groups(AnimationState& state) {
  if (!state.groups_ready) return;
  for (int id = 0; id < kSoundGroupCount; ++id) {
    // Clearing has to happen while groups_ready is still true, because clear_sound_group refuses
    // every id once the flag is down.
    clear_sound_group(state, id);
    core::list_destroy(&state.groups[id]);
  }
  state.groups_ready = false;
}

int sound_group_size(const AnimationState& state, int id) {
  return valid_group(state, id) ? state.groups[id].busy_count : 0;
}

// Returns 1 when the sample was added and 0 on any failure. The size limit is checked before the
// name is resolved and the file loaded, so a full group costs no loading.
int add_to_sound_group(AnimationState& state, WorldState& world, int id, const char* name) {
  if (!valid_group(state, id)) {
    core::log_printf(1, "Sound group ID out of range\n");
    return 0;
  }
  core::ItemList& list = state.groups[id];
  if (list.busy_count >= kSoundGroupMax) {
    core::log_printf(1, "Sound group ID(%d) is full. Cannot add %s\n", id, name ? name : "");
    return 0;
  }
  char file[kNameSize];
  if (!anim_detail::resolve_file(world, name, file)) {
    core::log_printf(1, "Cannot find sample name %s for sound group.\n", name ? name : "");
    return 0;
  }
  sound::Sample sample;
  int r = media_of(state).load_sample(file, sample, kSampleLoadMode);
  core::log_printf(r == 0 ? 4 : 2, "Loading sample %s :%i\n", file, r);
  if (r != 0) return 0;
  core::ListItem* item = core::list_take_free(&list);
  if (!item) {
    core::log_printf(1, "Too many samples in group %d\n", id);
    // The sample is not yet held by any entry, so it has to be released here or it would be lost.
    media_of(state).release_sample(sample);
    return 0;
  }
  GroupSample* g = static_cast<GroupSample*>(item);
  g->sample = sample;
  g->handle = -1;
  core::list_append(g, &list);
  return 1;
}

void clear_sound_group(AnimationState& state, int id) {
  if (!valid_group(state, id)) {
    core::log_printf(1, "Sound group ID out of range\n");
    return;
  }
  // The callback gives back the very entry it is visiting, so the walk must not depend on that
  // entry's links afterwards.
  core::list_for_each<GroupSample>(&state.groups[id], [&](GroupSample* g) {
    media_of(state).release_sample(g->sample);  // stops its slots first
    g->sample = sound::Sample{};
    g->handle = -1;
    core::list_release(g, &state.groups[id]);
  });
}

void play_sound_group(AnimationState& state, int id, int left_volume, int right_volume) {
  if (!valid_group(state, id)) return;
  core::ItemList& list = state.groups[id];
  if (list.busy_count <= 0) return;
  // The draw is a number of steps from the first entry: with four samples, 2 picks the third. The
  // count was checked above, so the range is not empty.
  int n = core::random_below(animation_random(state), list.busy_count);
  GroupSample* picked = core::list_first_as<GroupSample>(&list);
  for (int i = 0; i < n; ++i) picked = static_cast<GroupSample*>(picked->next);
  GroupSample* g = picked;
  // The search relies on next leading from the last entry back to the first. If the third of four
  // is busy it tries the fourth, first and second, and coming back to the third means none is
  // free.
  while (playing(state, *g)) {
    g = static_cast<GroupSample*>(g->next);
    if (g == picked) return;  // every sample of the group is still playing
  }
  // The volumes are set at each play because the same sample serves steps of different loudness.
  // They go in as given, without clamping.
  g->sample.left_volume = left_volume;
  g->sample.right_volume = right_volume;
  media_of(state).play(g->sample, &g->handle);
}

}  // namespace vexa::world
