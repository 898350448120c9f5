// The character on the screen: its sprite in the "Scene list" placed by the anchor of the
// current frame and scaled by depth, adding, removing, showing and hiding it, trap regions,
// jokes, walk sounds, the pixel hit test and the world's hooks for the character.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/log.h"
#include "script/engine_vars.h"
#include "world/animation.h"
#include "world/character.h"
#include "world/world.h"

namespace vexa::world {

namespace {

constexpr int kCharacterPictureKind = 11;

// Scales are in ten-thousandths: 10000 is full size, and scaled(120, 5000) gives 60. The product
// is formed in 64 bits so that it cannot overflow before the division.
int scaled(int v, int scale) { return static_cast<int>(static_cast<long long>(v) * scale / 10000); }

// The animation and frame the sprite shows now, or none.
const CharAnimation* shown_animation(const Character& c) {
  // animation_of serves only as a check here; the entry itself comes from joke_slot.
  if (c.state == kJoking) return animation_of(c, 16, 0) ? &c.table[static_cast<std::size_t>(joke_slot(c))] : nullptr;
  // With K of 5 a negative kind falls back to previous_kind, and that in turn to 0 at the lowest:
  // kind -1 with previous_kind 3 picks 3. With other values of K the kind is 0.
  const int kind = c.K == 5 ? (c.kind < 0 ? std::max(c.previous_kind, 0) : c.kind) : 0;
  return animation_of(c, c.direction, kind);
}

// Percentage that stays at 100 up to b and then falls with the square of the excess. For a 600, b
// 400, c 1000 the loss is 200 * 200 / 1000 = 40, leaving 60. Large excesses are held at 0.
int volume_falloff(int a, int b, int c) {
  if (a <= b) return 100;
  long long v = 100 - static_cast<long long>(a - b) * (a - b) / c;
  return static_cast<int>(std::max<long long>(0, v));
}

}  // namespace

bool screen_change_pending(const CharacterState& cs) { return cs.world && cs.world->screen_pending; }

void start_leave_curtain(CharacterState& cs) {
  if (!cs.world || !cs.world->script) return;
  script::ScriptState& s = *cs.world->script;
  // A curtain already running is left alone rather than started again. The new one gets a special
  // owner value because no process slot stands behind it.
  if (script::curtain_running(s)) return;
  const std::int32_t* v = s.engine.ints;
  script::start_curtain(s, script::kCurtainLeaveOwner, v[script::kVarScreenCurtain], v[script::kVarSoundCurtain],
                        v[script::kVarMusicCurtain], false);
}

void release_after_leave(CharacterState& cs, Character& c) {
  script::Process* p = c.waiting_process;
  // If the process is still passive and a curtain is running, the wait passes from the character
  // to the curtain. The pointer is cleared so that a later release by the character does not wake
  // it too early.
  if (p && p->state == script::PS_PASSIVE && cs.world && cs.world->script && script::curtain_running(*cs.world->script)) {
    script::hand_to_curtain(*cs.world->script, static_cast<int>(p - cs.world->script->processes));
    c.waiting_process = nullptr;
    return;
  }
  release_waiting(cs, c);
}

void update_character_sprite(CharacterState& cs, Character& c) {
  if (!c.sprite || !c.screen || !cs.world) return;
  const CharAnimation* a = shown_animation(c);
  const int kind = c.K == 5 && c.kind >= 0 ? c.kind : 0;
  // With a missing animation or a frame outside it, the sprite keeps its last picture and place.
  if (!a || c.frame < 0 || c.frame >= static_cast<int>(a->frames.size())) {
    core::log_printf(0, "moving phase error\n");
    core::log_printf(0, "dir=%d anim=%d\n", c.direction, c.direction * c.K + kind);
    return;
  }
  const CharFrame& f = a->frames[static_cast<std::size_t>(c.frame)];
  const CharFrame& first = a->frames[0];
  SceneItem& item = *c.sprite;
  // The rectangle the sprite covered so far.
  const int old_scale = item.character > 0 ? item.character : 10000;
  const int ox = item.picture.x - c.screen->scroll_x, oy = item.picture.y - c.screen->scroll_y;
  const int ow = scaled(item.picture.width, old_scale), oh = scaled(item.picture.height, old_scale);
  const bool was_drawn = item.picture.pixels != nullptr;

  // The scale is held at 1 or more, because a stored 0 would be read as full size at the next
  // update.
  const int scale = std::max(1, character_scale(c, c.y));
  // The anchor is the picture point that lands on the character's position. Jokes take the bottom
  // centre of the first frame's crop, K of 5 that of each frame's own crop, and the rest that of
  // the first picture; the first and last cases also subtract the frame's offset.
  int ax, ay;
  if (c.state == kJoking) {
    ax = first.crop.x + first.crop.w / 2 - f.offset_x;
    ay = first.crop.y + first.crop.h - f.offset_y;
  } else if (c.K == 5) {
    ax = f.crop.x + f.crop.w / 2;
    ay = f.crop.y + f.crop.h;
  } else {
    ax = first.picture.width / 2 - f.offset_x;
    ay = first.picture.height - f.offset_y;
  }
  item.picture = f.picture;
  // Copying the frame's picture overwrote the kind, so it is set again.
  item.picture.kind = kCharacterPictureKind;
  // The anchor is scaled before it is subtracted: x 300, anchor 40 and scale 5000 give 280. The
  // joke offset is added unscaled.
  item.picture.x = c.x - scaled(ax, scale) + (c.state == kJoking ? c.joke_dx : 0);
  item.picture.y = c.y - scaled(ay, scale) + (c.state == kJoking ? c.joke_dy : 0);
  item.crop_x = item.crop_y = 0;
  item.crop_w = f.picture.width;
  item.crop_h = f.picture.height;
  item.character = scale;
  const int nx = item.picture.x - c.screen->scroll_x, ny = item.picture.y - c.screen->scroll_y;
  const int nw = scaled(f.picture.width, scale), nh = scaled(f.picture.height, scale);
  // The redraw rectangle spans the old and the new place, so the spot the character left is
  // repainted too. Without pixels so far there was nothing to erase.
  int x0 = nx, y0 = ny, x1 = nx + nw, y1 = ny + nh;
  if (was_drawn) {
    x0 = std::min(x0, ox);
    y0 = std::min(y0, oy);
    x1 = std::max(x1, ox + ow);
    y1 = std::max(y1, oy + oh);
  }
  add_rect(*c.screen, x0, y0, x1 - x0, y1 - y0, "character");
  // Depth falls as the character moves down: world height 600 and y 450 give 150. At or below the
  // bottom edge it is held at 1.
  const int depth = std::max(1, c.screen->world_h - c.y);
  // The scene list is sorted by depth, so the item is taken out before its depth changes and then
  // inserted at its new place.
  core::list_remove(&item, &c.screen->scene);
  item.depth = depth;
  core::list_insert_sorted(&item, &c.screen->scene);
}

void add_character_to_screen(CharacterState& cs, Character& c, Screen& screen) {
  if (!cs.world) return;
  if (!screen.walk_region) {
    core::log_printf(4, "Attempt to set character %s position in scene %s with NULL region.\n", c.name, screen.name);
    return;
  }
  // A position outside the walk region is replaced by the region's own anchor, so the character
  // starts where it can walk.
  if (region_contains(c.x, c.y, *screen.walk_region) <= 0) {
    core::log_printf(3, "Attempt to set character %s position (%d,%d) in scene %s out of region.\n", c.name, c.x, c.y,
                     screen.name);
    core::log_printf(3, "Setting to default position.\n");
    c.x = screen.walk_region->anchor_x;
    c.y = screen.walk_region->anchor_y;
  }
  core::log_printf(4, "Adding character %s to screen %s.\n", c.name, screen.name);
  // Drops a sprite left from an earlier placement, so the character does not appear twice.
  if (c.sprite && c.screen) remove_sprite(*cs.world, *c.screen, c.sprite);
  PictureDesc none;
  none.kind = kCharacterPictureKind;
  c.sprite = add_sprite(*cs.world, screen, none, std::max(1, screen.world_h - c.y), nullptr, c.file_name);
  if (!c.sprite) return;
  c.sprite->character = 10000;
  // The screen must be set before set_character below, because update_character_sprite does
  // nothing without it.
  c.screen = &screen;
  c.object.script.host = &c.object;
  c.wait = 0;
  // check_traps acts only when the trap object changes, so clearing it lets a character placed
  // inside a trap region set it off.
  c.trap_object = nullptr;
  set_character(cs, c, c.x, c.y, c.direction);
  // Coming back to the screen it left last does not scroll the view to the character.
  if (strcasecmp(screen.name, c.left_screen) != 0) scroll_to_show(cs, c);
}

// Takes the character off the screen but leaves `shown` alone, so enter_screen can put a character
// that should be visible onto the next screen.
void remove_character_from_screen(CharacterState& cs, Character& c, const char* screen_name) {
  core::log_printf(4, "Removing character %s from screen %s.\n", c.name, screen_name ? screen_name : "");
  if (c.sprite && c.screen && cs.world) remove_sprite(*cs.world, *c.screen, c.sprite);
  c.sprite = nullptr;
  copy_name_field(c.left_screen, screen_name ? screen_name : "");
  c.state = kStanding;
  c.way.count = 0;
  c.way_node = -1;
  c.screen = nullptr;
  c.trap_object = nullptr;
}

// `shown` is a counter: the sprite goes only on the step from 1 to 0, but each call lowers it.
// After two hides from 1 it is -1, and two shows are needed to bring the character back.
void hide_character(CharacterState& cs, Character& c) {
  if (c.shown == 1 && c.screen) {
    halt_character(cs, c, true);
    remove_character_from_screen(cs, c, c.screen->name);
  }
  --c.shown;
}

void show_character(CharacterState& cs, Character& c) {
  // While the inventory screen is shown the game screen is set aside: the show counts, and the
  // character comes onto the game screen when that returns, never onto the inventory's.
  if (cs.world && cs.world->interaction && cs.world->interaction->inventory_open()) {
    // The count rises only while it is zero or less, so repeated shows do not pile up above 1.
    if (c.shown <= 0) ++c.shown;
    return;
  }
  if (c.shown == 0 && !c.sprite && cs.world && cs.world->screen) {
    ++c.shown;  // adding places the sprite, which needs the character shown
    add_character_to_screen(cs, c, *cs.world->screen);
    return;
  }
  if (c.shown <= 0) ++c.shown;
}

void check_traps(CharacterState& cs, Character& c, Screen* screen) {
  if (!screen || !c.sprite || c.screen != screen || !cs.world) return;
  GameObject* best = nullptr;
  int best_depth = 1 << 30;
  core::list_for_each<GameObject>(&screen->objects, [&](GameObject* o) {
    if (!object_present(*o) || !o->trap_region || o->script.trap <= 0) return;
    // Among overlapping trap regions the object with the smallest depth wins; at equal depth the
    // first in the list stays.
    if (region_contains(c.x, c.y, *o->trap_region) > 0 && o->depth < best_depth) {
      best = o;
      best_depth = o->depth;
    }
  });
  // A trap fires on entry only. Standing inside changes nothing, while stepping out stores null,
  // so the next entry fires again.
  if (best == c.trap_object) return;
  c.trap_object = best;
  if (!best || !cs.world->script) return;
  script::ScriptState& s = *cs.world->script;
  if (script::find_running(s, &best->script, best->script.trap)) {
    if (cs.verbose) core::log_printf(0, "skiping trap process start (already running)\n");
    return;
  }
  if (cs.verbose) core::log_printf(0, "starting trap process\n");
  script::start_process(s, best->script, best->script.trap, false);
}

void start_joke(CharacterState& cs, Character& c, int number, int loop, int speed, int dx, int dy) {
  if (c.enabled <= 0 || c.shown <= 0) return;
  // A running joke is ended first because that restores the real direction; otherwise
  // kJokeDirection would be saved below as the direction to return to.
  if (c.state == kJoking) end_joke(cs, c);
  if (c.state != kStanding) halt_character(cs, c, true);
  c.kind = 0;
  if (c.shown > 0 && !c.sprite && cs.world && cs.world->screen) add_character_to_screen(cs, c, *cs.world->screen);
  const int from = c.direction;
  // When the joke cannot be loaded, the character stays standing and shows frame 0 of its normal
  // animation.
  if (!load_joke(cs, c, number)) {
    c.frame = 0;
    update_character_sprite(cs, c);
    return;
  }
  c.state = kJoking;
  c.joke_from = from;
  c.direction = kJokeDirection;
  c.joke_loop = loop;
  c.frame = 0;
  // `speed` is a percentage of the delay, so larger values are slower: file delay 4 with speed 200
  // waits 8 calls per frame. Zero or less means 100.
  c.frame_delay = c.file_delay * (speed > 0 ? speed : 100) / 100;
  c.delay_count = 0;
  c.joke_hold = 0;
  c.joke_dx = dx;
  c.joke_dy = dy;
  update_character_sprite(cs, c);
}

void joke_frame(CharacterState& cs, Character& c) {
  if (c.joke_hold) return;
  // With a delay of 3 the frame advances on every third call; 0 and 1 both advance it on each
  // call.
  if (++c.delay_count < c.frame_delay) return;
  c.delay_count = 0;
  const int count = static_cast<int>(c.table[static_cast<std::size_t>(joke_slot(c))].frames.size());
  if (++c.frame < count) return;
  if (c.joke_loop) c.frame = 0;
  else end_joke(cs, c);
}

void end_joke(CharacterState& cs, Character& c) {
  if (c.state != kJoking) return;
  if (joke_slot(c) < static_cast<int>(c.table.size())) free_animation_frames(c.table[static_cast<std::size_t>(joke_slot(c))]);
  c.joke_hold = 0;
  // Direction, state and frame go back before the sprite update, because shown_animation picks its
  // entry by them and the joke's frames are already freed.
  c.direction = c.target_direction = c.joke_from;
  c.state = kStanding;
  c.frame = 0;
  c.kind = 0;
  c.updated = 1;
  update_character_sprite(cs, c);
}

void play_frame_walk_sound(CharacterState& cs, Character& c) {
  if (!cs.animation || !c.screen || !cs.world) return;
  Screen& s = *c.screen;
  const int kind = c.K == 5 ? std::max(c.kind, 0) : 0;
  int group = -1;
  // An object under the character's position decides alone: if it has no entry for this frame the
  // step is silent, with no fallback to the animation's own sound.
  if (GameObject* under = find_hovered(*cs.world, c.x, c.y, &s, 9)) {
    // Animation numbers run five to a direction, so direction 3 with kind 2 looks up 17.
    WalkSoundEntry* e = find_walk_sound(*under, c.direction * 5 + kind, c.frame);
    if (!e) return;
    group = e->group;
  } else if (const CharAnimation* a = animation_of(c, c.direction, kind);
             a && c.frame < static_cast<int>(a->frames.size())) {
    group = a->frames[static_cast<std::size_t>(c.frame)].walk_sound;
  }
  if (group < 0) return;
  int base = s.scale_near;
  if (s.walk_region) base = std::max(base, static_cast<int>(s.walk_region->min_y));
  const int volume = cs.world->script ? cs.world->script->engine.ints[script::kVarSoundVolume] : 100;
  // Scale 8000 with no depth falloff gives 80; a sound volume of 50 and step volume of 100 bring
  // it to 40.
  const long long v = static_cast<long long>(character_scale(c, c.y)) * volume_falloff(s.world_h - c.y, base, 400) /
                      10000 * volume / 100 * cs.animation->step_volume / 100;
  // Each side is at full volume within 400 of its view edge. In a view 800 wide, a character 600
  // from the left edge has 60 percent on the left and 100 on the right, so 40 becomes 24 and 40.
  const int left = static_cast<int>(v * volume_falloff(c.x - s.scroll_x, 400, 1000) / 100);
  const int right = static_cast<int>(v * volume_falloff(s.view_w + s.scroll_x - c.x, 400, 2000) / 100);
  play_sound_group(*cs.animation, group, left, right);
}

// x and y must be in the same unscrolled world coordinates as the sprite's picture. `depth` is
// written only on a hit.
GameObject* character_hit(CharacterState&, Character& c, int x, int y, int& depth) {
  if (!c.sprite || !c.screen || !c.sprite->picture.pixels) return nullptr;
  const PictureDesc& p = c.sprite->picture;
  int s = c.sprite->character;
  if (s < 1 || s > 9999) s = 10000;
  const int w = scaled(p.width, s), h = scaled(p.height, s);
  if (x < p.x || y < p.y || x >= p.x + w || y >= p.y + h) return nullptr;
  // Maps the point back into the unscaled picture: 30 from the left edge at scale 5000 is picture
  // column 60.
  const int sx = static_cast<int>(static_cast<long long>(x - p.x) * 10000 / s);
  const int sy = static_cast<int>(static_cast<long long>(y - p.y) * 10000 / s);
  if (sx >= p.width || sy >= p.height) return nullptr;
  const int bpp = std::max(1, p.depth / 8);
  const std::uint8_t* q = p.pixels + (static_cast<std::size_t>(sy) * p.width + sx) * bpp;
  bool opaque = false;
  // A pixel whose bytes are all zero is transparent, so the mouse passes through to whatever lies
  // behind.
  for (int i = 0; i < bpp; ++i) opaque = opaque || q[i] != 0;
  if (!opaque) return nullptr;
  // The same formula as for the sprite, so the hit ranks as the character is drawn.
  depth = std::max(1, c.screen->world_h - c.y);
  return &c.object;
}

void fill_character_effects(Screen& screen, graphics::CharacterEffects& out) {
  // The fog and filter pictures are passed on as pointers, so `out` must not be used once the
  // screen has freed them.
  out.fog = static_cast<const PictureDesc*>(screen.fog_picture);
  out.fog_near = screen.fog_near;
  out.fog_far = screen.fog_far;
  out.tint_map = static_cast<const PictureDesc*>(screen.filter_picture);
  out.tint_percent = screen.filter_value;
  out.light_count = screen_lights(screen, out.lights, graphics::kMaxSceneLights);
  out.world_h = screen.world_h;
}

namespace {

// What the world asks of the main character: its place for screen patches, leaving and entering
// screens, placing it and hitting it with the mouse.
class MainCharacterLink final : public CharacterLink {
 public:
  explicit MainCharacterLink(CharacterState& cs) : cs_(cs) {}
  void snapshot(int& x, int& y, int& dir, int& shown) override {
    const Character& c = cs_.main;
    x = c.x;
    y = c.y;
    // A joke replaces `direction` with kJokeDirection, so the snapshot reports the one to return
    // to.
    dir = c.state == kJoking ? c.joke_from : c.direction;
    shown = c.shown;
  }
  bool shown() override { return cs_.main.shown == 1; }
  void leave_screen(int mode) override {
    Character& c = cs_.main;
    if (is_moving(c) || c.state == kJoking || c.state == kTurning) halt_character(cs_, c, true);
    // A normal change keeps the `shown` count, so enter_screen adds the character again. Other
    // modes go through hide_character, which lowers the count, and from 1 the character then stays
    // away until it is shown.
    if (mode == kEntryNormal) remove_character_from_screen(cs_, c, c.screen ? c.screen->name : "");
    else hide_character(cs_, c);
  }
  void enter_screen(Screen& screen) override {
    Character& c = cs_.main;
    if (c.shown > 0 && !c.sprite) add_character_to_screen(cs_, c, screen);
  }
  void place(int x, int y, int dir) override {
    // Showing comes first, so the sprite can exist before the position is set.
    show_character(cs_, cs_.main);
    set_character(cs_, cs_.main, x, y, dir);
  }
  GameObject* hit(int x, int y, int& depth) override { return character_hit(cs_, cs_.main, x, y, depth); }

 private:
  CharacterState& cs_;
};

}  // namespace

std::unique_ptr<CharacterLink> make_character_link(CharacterState& cs) { return std::make_unique<MainCharacterLink>(cs); }

void install_character(CharacterState& cs, WorldState& world) {
  cs.world = &world;
  WorldHooks& h = world.hooks;
  Character& c = cs.main;
  // The earlier hook is copied into the new one and runs first, so installing the character does
  // not cut off other users of the hook. The character is captured by reference and must outlive
  // the hook.
  auto previous = h.screen_freeing;
  h.screen_freeing = [&c, previous](Screen& screen) {
    if (previous) previous(screen);
    // The pointers are only dropped, without remove_sprite, since the sprite goes with its screen
    // and a second removal would touch freed memory.
    if (c.screen == &screen) {
      c.sprite = nullptr;  // freed with the scene list
      c.screen = nullptr;
      c.trap_object = nullptr;
    }
  };
}

}  // namespace vexa::world
