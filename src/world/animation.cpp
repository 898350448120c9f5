// The screen's running animations: creation from the starting process's parameters, the
// per-frame tick (delays, frame timing, passes, random pauses, phase variables, releasing the
// waiting process), preloaded animations stepped by scripts, and removal.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "world/animation.h"
#include "world/animation_internal.h"
#include "world/world.h"

namespace vexa::world {

using namespace anim_detail;

namespace {

// The current frame's box as the scene draws it: the converted box in screen format when the
// file has one, else the box region of the frame picture itself.
PictureDesc frame_desc(const AnimationState& state, const Animation& a) {
  // The offset moves only the place on screen. The box stays relative to the file's own frame, so
  // the same box_x and box_y also locate the pixels further down.
  const graphics::AnimFrames& f = a.file;
  PictureDesc d;
  d.x = f.box_x + a.x_offset;
  d.y = f.box_y + a.y_offset;
  d.width = f.box_width;
  d.height = f.box_height;
  d.kind = 0;
  if (f.converted) {
    d.depth = state.bits;
    d.pixels = f.converted;
    // The converted picture holds just the box, so its rows are box_width pixels long: a 40-pixel
    // box at 16 bits has a pitch of 80 bytes.
    d.pitch = f.box_width * std::max(1, state.bits / 8);
  } else {
    int bpp = std::max(1, f.frame.depth / 8);
    d.depth = f.frame.depth;
    d.pitch = f.frame.width * bpp;
    // The picture starts at the box's corner but keeps the whole frame's pitch, so each row still
    // steps over the pixels outside the box. With a 100-pixel, 8-bit frame and a box at (10, 4),
    // the start is 4 * 100 + 10 = 410 bytes in.
    d.pixels = f.frame.pixels ? f.frame.pixels + static_cast<std::ptrdiff_t>(f.box_y) * d.pitch +
                                    static_cast<std::ptrdiff_t>(f.box_x) * bpp
                              : nullptr;
    d.palette = f.frame.palette;
  }
  return d;
}

// Animations are placed in scene coordinates and dirty rects in screen ones, hence the scroll
// subtraction: box 30, offset 100 and scroll 50 give x = 80.
DirtyRect* add_box_rect(Screen& screen, const Animation& a, const char* label) {
  return add_rect(screen, a.file.box_x + a.x_offset - screen.scroll_x, a.file.box_y + a.y_offset - screen.scroll_y,
                  a.file.box_width, a.file.box_height, label);
}

void show_sprite(AnimationState& state, WorldState& world, Screen& screen, Animation& a) {
  a.sprite = add_sprite(world, screen, frame_desc(state, a), a.depth, &a, "animation");
  if (!a.sprite) return;  // the scene list is full: nothing is drawn for it
  a.sprite->pending_rect = add_box_rect(screen, a, "ins animation");
  if (!a.sprite->pending_rect)
    core::log_printf(4, "null rect: cropy=%d, ofsy=%d, sofsy=%d, croph=%d\n", a.file.box_y, a.y_offset,
                     screen.scroll_y, a.file.box_height);
}

// Takes the frame off the screen; the area it covered is redrawn whatever the scene layer registers.
void hide_sprite(WorldState& world, Screen& screen, Animation& a) {
  if (!a.sprite) return;
  add_box_rect(screen, a, "del animation");
  remove_sprite(world, screen, a.sprite);
  // A null sprite is how the rest of the code knows the animation is hidden; next_frame and
  // animation_tick both test it.
  a.sprite = nullptr;
}

void free_file(AnimationState& state, Animation& a) {
  if (a.file.frame.pixels || a.file.data || a.file.converted) {
    media_of(state).free_animation(a.file);
  }
  // Emptying the struct makes a second call do nothing, since the test above then finds no buffer.
  a.file = graphics::AnimFrames{};
}

// Whether the file can show a frame at all: an unreadable box or no frames is an empty animation.
bool has_visible_frames(const graphics::AnimFrames& f) {
  return f.frame.pixels && f.count > 0 && f.box_width > 0 && f.box_height > 0;
}

int last_frame(const Animation& a) { return a.file.count - 1; }

// Advances until the file is back on its first frame; bounded so a broken file cannot hang us.
void rewind(AnimationState& state, WorldState& world, Screen& screen, Animation& a) {
  // Allows at most count + 1 steps, enough for a full round, and also stops at the first step that
  // fails.
  for (int guard = 0; a.file.current != 0 && guard <= a.file.count; ++guard)
    if (next_frame(state, world, screen, a) < 0) break;
}

// If several animations share a variable, the first in list order is the one found.
Animation* find_by_phase(Screen& screen, int index) {
  Animation* found = nullptr;
  core::list_for_each<Animation>(&screen.animations, [&](Animation* a) {
    if (!found && a->phase_var == index) found = a;
  });
  return found;
}

Animation* find_or_report(WorldState& world, Screen& screen, int index) {
  Animation* a = find_by_phase(screen, index);
  if (!a) core::log_printf(1, "Cannot find animation associated with phase_var %s.\n", var_name(world, index));
  return a;
}

// The last step of an animation: off the screen, file destroyed, waiter released or variable -1.
void finish(AnimationState& state, WorldState& world, Screen& screen, Animation*& a) {
  // The owner and the variable index are read before remove_animation gives the entry back to the
  // list. With kPhaseNoWait the write does nothing, because write_phase ignores negative indexes.
  if (a->phase_var == kPhaseWait) release_waiter(a->owner);
  else write_phase(world, a->phase_var, -1);
  remove_animation(state, world, screen, a);
}

}  // namespace

void set_animation_list_sizes(ListSizes& sizes) {
  // add_animation casts a raw list item to Animation and clears sizeof(Animation) bytes, so the
  // list's items must be at least this large.
  sizes.animation_item = static_cast<int>(sizeof(Animation));
  sizes.sound_item = static_cast<int>(sizeof(ScreenSound));
}

core::Random& animation_random(AnimationState& state) { return state.random ? *state.random : state.own_random; }

bool preload_check(script::Process& p, const char* kind, const char* name) {
  if (!p.preload) return true;
  // A preloaded item is driven through its phase variable. A process waiting with kPhaseWait has
  // none, so no script could ever show or drop the item.
  if (p.phase_var == kPhaseWait) {
    core::log_printf(1, "Preloaded %s %s without phase_var.\n", kind, name ? name : "");
    return false;
  }
  if (p.periodic) core::log_printf(1, "Warning: Preloaded %s %s with periodic.\n", kind, name ? name : "");
  if (p.cycles != 1) core::log_printf(1, "Warning: Preloaded %s %s with cycles.\n", kind, name ? name : "");
  if (p.random) core::log_printf(1, "Warning: Preloaded %s %s with random.\n", kind, name ? name : "");
  if (p.delay > 0) core::log_printf(1, "Warning: Preloaded %s %s with delay.\n", kind, name ? name : "");
  // The warnings do not stop the start. The fields are cleared in the process itself because
  // add_animation copies them from there afterwards.
  p.periodic = 0;
  p.cycles = 0;
  p.random = 0;
  p.delay = 0;
  return true;
}

Animation* start_animation(AnimationState& state, WorldState& world, Screen& screen, const char* file, int depth,
                           script::Process* process) {
  graphics::AnimFrames loaded;
  int r = media_of(state).load_animation(file ? file : "", loaded);
  if (r != 0) {
    core::log_printf(1, "Cannot load animation %s.\n", file ? file : "");
    // Whoever watches the phase variable sees the animation as ended.
    if (process) write_phase(world, process->phase_var, -1);
    return nullptr;
  }
  return add_animation(state, world, screen, loaded, depth, process, file);
}

// Takes over the loaded frames: they end up in the list entry or are freed here. Both refusals
// return null and write -1 to the phase variable, so a script polling it does not wait for an
// animation that never started.
Animation* add_animation(AnimationState& state, WorldState& world, Screen& screen, const graphics::AnimFrames& loaded,
                         int depth, script::Process* process, const char* name) {
  // A working copy, because free_animation needs a non-const reference. It shares its buffers with
  // `loaded`, which the caller must not free as well.
  graphics::AnimFrames file = loaded;
  if (!has_visible_frames(file)) {
    core::log_printf(1, "Animation %s has no visible frames.\n", name ? name : "");
    if (file.frame.pixels || file.data || file.converted)
      media_of(state).free_animation(file);
    if (process) write_phase(world, process->phase_var, -1);
    return nullptr;
  }
  core::ListItem* item = core::list_take_free(&screen.animations);
  if (!item) {
    // A script that starts more animations than a screen holds loses the extra one, not the game.
    core::log_printf(1, "Out of items in list %s.\n", screen.animations.name);
    media_of(state).free_animation(file);
    if (process) write_phase(world, process->phase_var, -1);
    return nullptr;
  }
  Animation* a = static_cast<Animation*>(item);
  // Clearing the entry removes leftovers such as an old sprite or ring pointer, but would also
  // wipe the list links, so they are saved and put back.
  core::ListItem links = *item;
  std::memset(static_cast<void*>(a), 0, sizeof(Animation));
  static_cast<core::ListItem&>(*a) = links;
  core::list_append(a, &screen.animations);
  a->file = file;
  copy_name(a->name, name);
  a->phase_var = kPhaseNoWait;
  if (process) {
    script::Process& p = *process;
    a->x_offset = p.x;
    a->y_offset = p.y;
    a->cycles = p.cycles;
    a->phase_var = p.phase_var;
    a->loop = p.loop;
    a->preload = p.preload;
    a->random = p.random;
    a->delay = p.delay;
    a->owner = process;
    // Speed is a percentage of the file's frame delay: delay 4 becomes 2 at speed 50 and 8 at
    // speed 200. A zero delay cannot be scaled, so speeds above 100 set one instead: 300 gives 3 -
    // 1 = 2.
    if (a->file.delay != 0) a->file.delay = a->file.delay * p.speed / 100;
    else if (p.speed > 100) a->file.delay = p.speed / 100 - 1;
    a->file.delay = std::max(0, a->file.delay);  // a negative delay would never be reached
    // The starting process sleeps here until finish releases it. A preloaded animation's variable
    // starts at 0, so an old -1 or -2 in it is not taken for an ended or dropped one.
    if (a->phase_var == kPhaseWait) p.state = script::PS_PASSIVE;
    else if (a->preload) write_phase(world, a->phase_var, 0);
    ring_join(p.animations, a);
  }
  a->depth = depth;
  // Delayed animations are shown by animation_tick once the delay runs out, preloaded ones by
  // show_preloaded_animation. The depth must be set before this, as show_sprite reads it.
  if (!(a->delay > 0 || a->preload)) show_sprite(state, world, screen, *a);
  return a;
}

int next_frame(AnimationState& state, WorldState& world, Screen& screen, Animation& a) {
  (void)world;
  add_box_rect(screen, a, a.sprite ? a.sprite->name : "animation");
  int r = media_of(state).next_frame(a.file);
  if (a.sprite) {
    PictureDesc d = frame_desc(state, a);
    // The scene item keeps its own pointer to the pixels, so it must be refreshed after every step
    // or it would go on pointing at the previous frame's.
    a.sprite->picture.pixels = d.pixels;
    a.sprite->picture.pitch = d.pitch;
    a.sprite->drawn = 0;
  }
  return r;
}

// Undoes add_animation and sets the caller's pointer to null. Everything that refers to the entry,
// namely sprite, process ring and objects, is detached before the entry goes back to the list for
// reuse.
void remove_animation(AnimationState& state, WorldState& world, Screen& screen, Animation*& a) {
  if (!a) return;
  if (a->sprite) hide_sprite(world, screen, *a);
  else add_box_rect(screen, *a, "del animation");
  free_file(state, *a);
  if (a->owner) ring_leave(a->owner->animations, a);
  // An object showing this animation must not keep a pointer to a free entry.
  Animation* gone = a;
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* o) {
    if (o->animation == gone) o->animation = nullptr;
  });
  if (screen.screen_object.animation == gone) screen.screen_object.animation = nullptr;
  core::list_release(a, &screen.animations);
  a = nullptr;
}

void remove_animation_of(AnimationState& state, WorldState& world, Screen& screen, const graphics::AnimFrames& loaded) {
  Animation* found = nullptr;
  core::list_for_each<Animation>(&screen.animations, [&](Animation* a) {
    // Matches by the address of the pixel buffer, so a copy of the AnimFrames finds its animation.
    // Without the null test, an empty one could match an entry that has no pixels.
    if (!found && a->file.frame.pixels && a->file.frame.pixels == loaded.frame.pixels) found = a;
  });
  if (found) remove_animation(state, world, screen, found);
}

void animation_tick(AnimationState& state, WorldState& world, Screen& screen) {
  core::list_for_each<Animation>(&screen.animations, [&](Animation* a) {
    // The value -2 is the drop request left by drop_preloaded_animation. It is tested before the
    // pause so that a paused animation can be dropped too.
    if (a->preload && read_phase(world, a->phase_var) == kPhaseNoWait) {
      finish(state, world, screen, a);
      return;
    }
    if (a->paused) return;
    // Serves both the start delay, with no sprite yet, and the random pauses, during which the
    // current frame stays on screen.
    if (a->delay > 0) {
      a->delay -= 1;
      return;
    }
    if (!a->sprite) {
      if (a->preload) return;
      a->tick = 0;
      show_sprite(state, world, screen, *a);
      if (a->phase_var != kPhaseWait) write_phase(world, a->phase_var, a->file.current);
      return;
    }
    // A frame stays for delay + 1 ticks: with delay 2 the counter goes 0, 1, 2 and the third tick
    // advances. Delay 0 advances on every tick.
    if (a->tick != a->file.delay) {
      a->tick += 1;
      return;
    }
    a->tick = 0;
    // A preloaded animation plays one pass, then hides but keeps its entry. The -1 tells the
    // script it ended and makes show_preloaded_animation rewind it next time.
    if (a->preload && a->file.current == last_frame(*a)) {
      write_phase(world, a->phase_var, -1);
      hide_sprite(world, screen, *a);
      return;
    }
    int r = next_frame(state, world, screen, *a);
    // A file that cannot advance past a middle frame ends its pass there, so nobody waits for ever.
    bool stuck = r < 0 && a->file.count > 1;
    if (stuck && !a->stuck) {
      core::log_printf(1, "Animation %s cannot advance past frame %d.\n", a->name, a->file.current);
      a->stuck = 1;
    }
    if (stuck && a->preload) {
      write_phase(world, a->phase_var, -1);
      hide_sprite(world, screen, *a);
      return;
    }
    // With nobody waiting and no variable, passes are not counted, so the animation repeats until
    // something removes it.
    if (!a->owner || a->phase_var == kPhaseNoWait) return;
    if (a->phase_var != kPhaseWait) write_phase(world, a->phase_var, a->file.current);
    // Only a return to frame 0, or a stuck file, counts as the end of a pass. A single-frame file
    // is always on frame 0, so each step is a pass.
    if ((a->file.current != 0 && !stuck) || a->preload) {
      if (a->file.current == last_frame(*a) && a->random > 0)
        a->delay = core::random_below(animation_random(state), a->random);
      return;
    }
    // Cycles 3 counts down 2, 1, 0 and finishes after the third pass. A count of 0 or less still
    // plays one pass, and `loop` overrides the count.
    a->cycles -= 1;
    if (a->cycles > 0 || a->loop) return;
    finish(state, world, screen, a);
  });
  // Runs after the list walk, so processes released by finish are handled once every animation has
  // had its tick.
  if (world.script) script::resume_finished(*world.script);
}

bool animation_geometry(const Animation* a, int& x, int& y, int& box_x, int& box_y, int& box_w, int& box_h) {
  if (!a) return false;
  box_x = a->file.box_x;
  box_y = a->file.box_y;
  box_w = a->file.box_width;
  box_h = a->file.box_height;
  x = box_x + a->x_offset;
  y = box_y + a->y_offset;
  return true;
}

void set_animation_offset(Animation* a, int offset_x, int offset_y) {
  if (!a) return;
  a->x_offset = offset_x;
  a->y_offset = offset_y;
  if (a->sprite) {
    // Same position formula as frame_desc, so a visible sprite follows at once; a hidden one picks
    // up the offset when it is next shown.
    a->sprite->picture.x = a->file.box_x + offset_x;
    a->sprite->picture.y = a->file.box_y + offset_y;
  }
}

SceneItem* animation_sprite(Animation* a) { return a ? a->sprite : nullptr; }
bool animation_preloaded(const Animation* a) { return a && a->preload; }

SceneItem* first_process_animation_sprite(script::Process& process) {
  // ring_join adds behind the head, so this is the oldest of the process's animations still
  // running. The result is null when that one is hidden, even if a later one is visible.
  Animation* a = static_cast<Animation*>(process.animations);
  return a ? a->sprite : nullptr;
}

void show_preloaded_animation(AnimationState& state, WorldState& world, Screen& screen, int index) {
  if (index < 0) return;
  Animation* a = find_or_report(world, screen, index);
  if (!a) {
    write_phase(world, index, -1);
    return;
  }
  // Only an ended pass starts over; a paused animation resumes on the frame where it stopped.
  if (read_phase(world, index) == -1 && !a->paused) rewind(state, world, screen, *a);
  if (!a->sprite) show_sprite(state, world, screen, *a);
  write_phase(world, index, a->file.current);
  a->paused = 0;
  a->tick = 0;
}

void step_preloaded_animation(AnimationState& state, WorldState& world, Screen& screen, int index) {
  if (index < 0) return;
  Animation* a = find_or_report(world, screen, index);
  if (!a) return;
  std::int32_t v = read_phase(world, index);
  // Leaves a pending drop request (-2) alone; writing a frame number over it would cancel the
  // drop.
  if (v < -1) return;
  // From frame 0 of a three-frame file, successive calls write 1, 2, then -1 while the last frame
  // stays, and then 0 as the file wraps round.
  if (a->file.current != last_frame(*a) || v == -1) {
    next_frame(state, world, screen, *a);
    write_phase(world, index, a->file.current);
  } else {
    write_phase(world, index, -1);
  }
  a->tick = 0;
}

void drop_preloaded_animation(AnimationState& state, WorldState& world, Screen& screen, int index) {
  (void)state;
  if (index < 0) return;
  // Only leaves the request in the variable; the next animation_tick removes the animation and
  // writes -1.
  if (find_or_report(world, screen, index)) write_phase(world, index, kPhaseNoWait);
}

void pause_animation(AnimationState& state, WorldState& world, Screen& screen, int index, int mode) {
  if (index < 0) return;
  Animation* a = find_or_report(world, screen, index);
  if (!a) return;
  a->paused = 1;
  // Mode 0 freezes the frame on screen, any positive mode hides it, and mode 2 also goes back to
  // the first frame with the variable at 0.
  if (mode > 0) hide_sprite(world, screen, *a);
  if (mode == 2) {
    rewind(state, world, screen, *a);
    write_phase(world, index, 0);
  }
  a->tick = 0;
}

void release_process_media(AnimationState& state, WorldState& world, Screen* screen, script::Process& process) {
  // Each round takes the head out of the ring and ring_leave moves the head on, until it is null.
  while (process.animations) {
    Animation* a = static_cast<Animation*>(process.animations);
    if (screen) {
      remove_animation(state, world, *screen, a);
    } else {
      free_file(state, *a);
      ring_leave(process.animations, a);
    }
  }
  while (process.samples) {
    ScreenSound* s = static_cast<ScreenSound*>(process.samples);
    if (screen) {
      remove_sound(state, *screen, s);
    } else {
      ring_leave(process.samples, s);
      s->owner = nullptr;
    }
  }
  // The music and film entries belong to the AnimationState and outlive the process, so they only
  // lose their pointer to it.
  if (state.music.owner == &process) state.music.owner = nullptr;
  if (state.film.owner == &process) state.film.owner = nullptr;
}

void free_screen_media(AnimationState& state, WorldState& world, Screen& screen) {
  (void)world;
  core::list_for_each<Animation>(&screen.animations, [&](Animation* a) {
    a->sprite = nullptr;  // the scene goes away as a whole
    free_file(state, *a);
    if (a->owner) ring_leave(a->owner->animations, a);
    core::list_release(a, &screen.animations);
  });
  core::list_for_each<ScreenSound>(&screen.sounds, [&](ScreenSound* s) {
    // The music entry is a member of the state, not an item of this list, so it is unlinked rather
    // than released, and its fields are set to say it is in no list.
    if (s == &state.music) {
      core::list_remove(s, &screen.sounds);
      s->listed = 0;
      state.music_list = nullptr;
      return;
    }
    ScreenSound* gone = s;
    remove_sound(state, screen, gone);
  });
  free_picture_desc(screen.fog_picture);
  free_picture_desc(screen.filter_picture);
}

}  // namespace vexa::world
