// Character movement: the move command with its near-point fallbacks, planning each segment of
// the way (a stepped line for one-animation characters, start/step/stop sequences with spread
// corrections for five-animation ones), the per-frame step and turn, stops, placement and the
// view following the character.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/log.h"
#include "world/character.h"
#include "world/world.h"

namespace vexa::world {

namespace {

// Walks characters as a state machine advanced once per frame. move_character finds a way,
// plan_segment plans one leg of it, and character_frame_update turns the character and steps it
// until finish_segment plans the next leg or ends the walk. The plan is kept in fields of
// Character that the planners write and the step functions consume, so a plan must be complete
// before the next frame. Commands given during a walk mostly just record a pending state and
// target, which finish_segment carries out later.
constexpr double kPi = 3.14159;
constexpr int kNearDropSquared = 168;
constexpr int kLeaveEdgeDistance = 50;
constexpr int kLeaveStartFrames = 20;

void set_state(CharacterState& cs, Character& c, int state, const char* label) {
  c.state = state;
  if (cs.verbose) core::log_printf(5, "character %s state %d (%s)\n", c.name, state, label);
}

const char* screen_name(const Character& c) { return c.screen ? c.screen->name : ""; }

// False also when there is no screen or no walk region, so pending commands that ask for it are
// not carried out there.
bool inside(const Character& c, int x, int y) {
  return c.screen && c.screen->walk_region && region_contains(x, y, *c.screen->walk_region) > 0;
}

// A missing animation counts as zero frames, which lets the planners treat it like an empty one.
int frames_of(const Character& c, int direction, int kind) {
  const CharAnimation* a = animation_of(c, direction, kind);
  return a ? static_cast<int>(a->frames.size()) : 0;
}

// Displacement of one animation: the offset of its last frame, scaled.
void displacement(const Character& c, int direction, int kind, int scale, double& dx, double& dy) {
  // Zeroed first, so a missing animation adds no movement to a plan. A last offset of 40 at scale
  // 5000 gives 20.
  dx = dy = 0;
  const CharAnimation* a = animation_of(c, direction, kind);
  if (!a || a->frames.empty()) return;
  dx = a->frames.back().offset_x * static_cast<double>(scale) / 10000.0;
  dy = a->frames.back().offset_y * static_cast<double>(scale) / 10000.0;
}

// The feet alternate: kStep1 is followed by kStop2, anything else, a start included, by kStop1.
int stop_after(int kind) { return kind == kStep1 ? kStop2 : kStop1; }

// Frames of an animation that carry the spread correction.
int corrected_frames(int kind, int frames) {
  // Must agree with the carry test in step_k5, which never shows frame 0. With 10 frames a step
  // carries on frames 1 to 9 (9), a start on 3 to 9 (7) and a stop on 1 to 7 (7).
  if (frames <= 0) return 0;
  if (kind == kStart) return std::max(0, frames - frames / 5 - 1);
  if (kind == kStop1 || kind == kStop2) return std::max(0, frames - 1 - frames / 5);
  return frames - 1;
}

// A count of zero with way_node at -1 is what plan_segment takes for a used-up way.
void clear_way(Character& c) {
  c.way.count = 0;
  c.way.overflow = false;
  c.way_node = -1;
}

// The planned sequence of a K = 5 segment lives in scales[] as kind x 100000 + scale.
constexpr int kKindFactor = 100000;
// Scales run from 0 to 10000, below the factor, so both parts come back intact: kind 2 at scale
// 7500 is stored as 207500.
int plan_kind(const Character& c, int i) { return c.scales[i] / kKindFactor; }
int plan_scale(const Character& c, int i) { return c.scales[i] % kKindFactor; }

// Simulates the leg from the current position, appending animations to scales[] while px and py
// track where each one would end. What is left between that end and the target becomes the
// residual, which step_k5 spreads over the frames.
void plan_k5(CharacterState& cs, Character& c, int direction, bool from_standing, bool last_segment) {
  const bool leaving = c.state == kLeaving || c.state == kShortLeave;
  const double ex = c.segment_end_x, ey = c.segment_end_y;
  double px = c.x, py = c.y;
  int count = 0;
  auto add = [&](int kind) {
    // The scale is taken at the simulated depth where the animation begins and stored with it.
    // step_k5 must use this stored value, or the walk would not end where the plan did.
    int scale = character_scale(c, static_cast<int>(py));
    double dx, dy;
    displacement(c, direction, kind, scale, dx, dy);
    c.scales[count++] = kind * kKindFactor + scale;
    px += dx;
    py += dy;
  };
  int previous = c.previous_kind;
  if (from_standing && frames_of(c, direction, kStart) > 0) {
    add(kStart);
    previous = kStart;
  }
  c.steps_1 = c.steps_2 = 0;
  // A short leave gets at most one step of each kind.
  const int limit_each = c.state == kShortLeave ? 1 : kMaxPlannedSteps;
  // The slots held back leave room for the stop added after the loop.
  for (int n = 0; n < kMaxPlannedSteps && count < kScaleSlots - 2; ++n) {
    int kind = previous == kStep1 ? kStep2 : kStep1;
    if ((kind == kStep1 ? c.steps_1 : c.steps_2) >= limit_each) break;
    // Playback starts at frame 1, so an animation with a single frame would show nothing.
    if (frames_of(c, direction, kind) < 2) break;
    double before = std::hypot(ex - px, ey - py);
    int scale = character_scale(c, static_cast<int>(py));
    double dx, dy;
    displacement(c, direction, kind, scale, dx, dy);
    double after = std::hypot(ex - px - dx, ey - py - dy);
    // A step is taken only while it brings the end nearer. With 50 to go and steps of 20 the
    // distance falls to 30, then 10; a third step would leave 10 again, so planning ends there.
    if (after >= before) break;
    add(kind);
    (kind == kStep1 ? c.steps_1 : c.steps_2)++;
    previous = kind;
  }
  // Only the last leg ends in a stop; legs before it run on into the next, and a leaving character
  // walks out without stopping.
  c.has_stop = last_segment && !leaving ? 1 : 0;
  c.stop_kind = -1;
  if (c.has_stop) {
    int stop = stop_after(previous);
    if (frames_of(c, direction, stop) > 0) {
      add(stop);
      c.stop_kind = stop;
    } else {
      c.has_stop = 0;
    }
  }
  c.scale_index = 0;
  c.corr_frames = 0;
  int corrected = 0;
  // Counted over the whole sequence, since the residual is spread across all its animations and
  // not only the last.
  for (int i = 0; i < count; ++i) corrected += corrected_frames(plan_kind(c, i), frames_of(c, direction, plan_kind(c, i)));
  c.residual_x = static_cast<int>(std::lround(ex - px));
  c.residual_y = static_cast<int>(std::lround(ey - py));
  c.start_x = corrected;  // correction frames of the whole sequence
  c.start_y = count;      // planned animations
  // Applies to a user's move of one single leg that ends in a stop.
  if (c.usermove && from_standing && last_segment && c.has_stop) {
    bool no_step = c.steps_1 == 0 && c.steps_2 == 0;
    // With start and stop alone the character would move horizontally away from the target. The
    // state becomes kTurning instead, which move_character checks after planning to drop the way
    // and only turn.
    if (no_step && (px - c.x) * (ex - c.x) < 0) {
      set_state(cs, c, kTurning, "too short step");
      return;
    }
    // For a target of 300 and a sequence that ends at 293, the leg now ends at 293 and no frame
    // needs a correction.
    if (!cs.precisemove) {
      // The target itself moves to where the sequence ends.
      c.segment_end_x = static_cast<int>(std::lround(px));
      c.segment_end_y = static_cast<int>(std::lround(py));
      c.residual_x = c.residual_y = 0;
    }
  }
  // With nothing planned, kFinished sends the next step_k5 straight to finish_segment, which in
  // the plain walking state puts the character on the leg's end.
  if (count == 0) {
    c.kind = kFinished;
  } else {
    c.kind = plan_kind(c, 0);
  }
  c.frame = 0;
}

void plan_k1(Character& c, int direction) {
  const CharAnimation* a = animation_of(c, direction, 0);
  c.cycle_frames = a ? static_cast<int>(a->frames.size()) : 0;
  double base = a ? a->step : 0;
  // The floor of 0.1 keeps the step positive whatever the depth, so the length of a cycle can be
  // divided by.
  double s = std::max(0.1, std::fabs(scale_length(base, character_scale(c, c.y))));
  const int dx = c.segment_end_x - c.x, dy = c.segment_end_y - c.y;
  c.angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  c.step_fraction = 0;
  // Long steps are fitted so that the leg takes a whole number of animation cycles. For L = 500, 8
  // frames and a step of 12, a cycle covers 96, so h = 5 and r = 20: the step stays 12 and 20 of
  // the 40 frames get one pixel more.
  if (s >= 10 && c.cycle_frames > 0) {
    c.use_stepper = 0;
    int L = static_cast<int>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
    int g = std::max(1, static_cast<int>(c.cycle_frames * s));
    int h = L / g;
    // Rounds to the nearest number of cycles instead of down.
    if (2 * (L % g) > g) ++h;
    // A leg shorter than half a cycle still gets one. For L = 30 with a cycle of 96, r is -66, the
    // step drops from 12 to 4 and the remainder is -2: 8 x 4 - 2 = 30.
    h = std::max(1, h);
    int r = L - g * h;
    // Integer division is meant here: whole pixels go into the step, and the rest into remainder
    // with the same sign, which step_k1 works off one per frame.
    s += r / (h * c.cycle_frames);
    c.remainder = r % (h * c.cycle_frames);
    c.segment_length = L;
    if (s < 1) s = 1;
  } else {
    c.use_stepper = 1;
    line_stepper_init(c.stepper, dx, dy);
    c.remainder = 0;
    // Here walked counts calls of line_step, so the length is measured along the longer axis and
    // not as the straight distance.
    c.segment_length = std::max(std::abs(dx), std::abs(dy));
  }
  c.step = s;
}


// The near point of an unreachable target; false (with the message) when there is none.
bool near_point(CharacterState& cs, Character& c, const Region& region, int tx, int ty, int& nx, int& ny) {
  // Works in two stages: the target is first moved to the region's border, then searched onward
  // for a point to stand on. How the second search runs depends on where the first one ended.
  int bx = tx, by = ty;
  bool at_corner = false;
  const int view_w = c.screen ? c.screen->view_w : 640;
  if (!nearest_border_point(bx, by, region, at_corner, view_w)) {
    core::log_printf(0, "Cannot move %s in screen %s: near point not found.\n", c.name, screen_name(c));
    return false;
  }
  if (at_corner) {
    if (!ring_search(bx, by, region, 5)) {
      core::log_printf(0, "Cannot move %s in screen %s to near point 3.\n", c.name, screen_name(c));
      return false;
    }
  } else if (bx == tx && by == ty) {
    // The border point is the target itself, so there is no direction from one to the other; the
    // search heads for the region's anchor instead.
    if (!ray_search(bx, by, region.anchor_x - bx, region.anchor_y - by, region)) {
      core::log_printf(0, "Cannot move %s in screen %s to near point.\n", c.name, screen_name(c));
      return false;
    }
  } else if (!ray_search(bx, by, bx - tx, by - ty, region)) {
    // Reached when the line from the target through the border point, followed further, finds
    // nothing.
    core::log_printf(0, "Cannot move %s in screen %s to near point 2.\n", c.name, screen_name(c));
    return false;
  }
  nx = bx;
  ny = by;
  (void)cs;
  return true;
}

// Moves a leaving target beyond the nearest world edge by the sprite's size at its depth.
void push_off_screen(Character& c, int& tx, int& ty) {
  if (!c.screen) return;
  const int W = c.screen->world_w, H = c.screen->world_h;
  // Distances to the left, right, top and bottom edges. On a tie the later one wins, so a bottom
  // corner leaves through the bottom.
  const int d[4] = {tx, W - tx, ty, H - ty};
  int edge = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] <= d[edge]) edge = i;
  // A target further in than this stays as it is, and the character leaves by walking to it.
  if (d[edge] > kLeaveEdgeDistance) return;
  int w = 0, h = 0;
  if (const CharAnimation* a = animation_of(c, c.direction, 0); a && !a->frames.empty()) {
    w = a->frames[0].picture.width;
    h = a->frames[0].picture.height;
  }
  const int scale = character_scale(c, ty);
  // In a world 640 wide, a target at x = 620 is nearest the right edge; a sprite 80 wide at scale
  // 5000 counts as 40, so the target becomes 680. Without an animation the size is 0 and the
  // target lies on the edge itself.
  w = w * scale / 10000;
  h = h * scale / 10000;
  switch (edge) {
    case 0: tx = -w; break;
    case 1: tx = W + w; break;
    case 2: ty = -h; break;
    default: ty = H + h; break;
  }
}

// Applies a view move with parallax objects moved by their share.
void apply_scroll(CharacterState& cs, Screen& screen, int x, int y) {
  WorldState& world = *cs.world;
  const int old_x = screen.scroll_x, old_y = screen.scroll_y;
  scroll_to(world, screen, x, y);
  // The change is measured from the view itself, not from the requested position, so a call that
  // moves nothing leaves the objects alone.
  const int dx = screen.scroll_x - old_x, dy = screen.scroll_y - old_y;
  if (!dx && !dy) return;
  core::list_for_each<GameObject>(&screen.objects, [&](GameObject* o) {
    if (!o->parallax || !o->picture) return;
    int ox = o->parallax_x, oy = o->parallax_y;
    // At -100 the object is shifted along with the view and keeps its place on it. Otherwise it
    // moves against the view by a percentage: at 50 and a scroll of 200 it lies 100 left of its
    // base. Both start from the base position, so rounding does not build up.
    if (o->parallax == -100) {
      ox += screen.scroll_x;
      oy += screen.scroll_y;
    } else {
      ox -= screen.scroll_x * o->parallax / 100;
      oy -= screen.scroll_y * o->parallax / 100;
    }
    move_object(world, screen, o, ox, oy, true);
  });
  services(cs).view_scrolled(dx, dy);
}

void finish_segment(CharacterState& cs, Character& c);

void step_k1(CharacterState& cs, Character& c) {
  // The part lost in rounding is carried to the next frame. A step of 2.4 moves 2, then 3 (2.8),
  // then 2 (2.2).
  double a = c.step + c.step_fraction;
  int n = static_cast<int>(std::lround(a));
  const bool interrupted = c.state == kNextMove || c.state == kToLeave || c.state == kToShortLeave || c.state == kToStop;
  // A pending command ends the leg at once here, while step_k5 waits for the end of an animation.
  // A step that would overshoot also ends it, and finish_segment covers the rest of the distance.
  if (interrupted || c.walked + n > c.segment_length || c.segment_length == 0) {
    finish_segment(cs, c);
    return;
  }
  c.step_fraction = a - n;
  if (c.remainder > 0) {
    --c.remainder;
    ++n;
  } else if (c.remainder < 0) {
    ++c.remainder;
    --n;
  }
  c.walked += n;
  const int ox = c.x, oy = c.y;
  if (c.use_stepper) {
    for (int i = 0; i < n; ++i) line_step(c.stepper, c.x, c.y);
  } else {
    // Computed from the leg's start each time, so truncation errors do not add up along the way.
    c.x = c.segment_start_x + static_cast<int>(c.walked * std::cos(c.angle));
    c.y = c.segment_start_y + static_cast<int>(c.walked * std::sin(c.angle));
  }
  c.last_dx = c.x - ox;
  c.last_dy = c.y - oy;
  if (c.cycle_frames > 0) {
    c.frame = (c.frame + 1) % c.cycle_frames;
    // Two sounds per cycle: with 8 frames, at frames 2 and 6.
    if (c.frame == c.cycle_frames / 4 || c.frame == 3 * c.cycle_frames / 4) play_frame_walk_sound(cs, c);
  }
}

void step_k5(CharacterState& cs, Character& c) {
  if (c.kind == kFinished) {
    finish_segment(cs, c);
    return;
  }
  const int direction = c.direction;
  const int frames = frames_of(c, direction, c.kind);
  ++c.frame;
  ++c.frame_counter;
  if (c.frame >= frames) {
    // Interruptions are looked at only between animations, so that a step is not cut off halfway.
    const bool interrupted =
        c.state == kNextMove || c.state == kToLeave || c.state == kToShortLeave || c.state == kToStop;
    const int scale = plan_scale(c, c.scale_index);
    double dx, dy;
    displacement(c, direction, c.kind, scale, dx, dy);
    // Frame offsets count from the start of their own animation, so the finished one's
    // displacement is added to the base for those that follow.
    c.end_dx += static_cast<int>(std::lround(dx));
    c.end_dy += static_cast<int>(std::lround(dy));
    c.previous_kind = c.kind;
    // Counted down to the steps still to come, from which character_frame_update times the
    // curtain.
    if (c.kind == kStep1) c.steps_1 = std::max(0, c.steps_1 - 1);
    if (c.kind == kStep2) c.steps_2 = std::max(0, c.steps_2 - 1);
    ++c.scale_index;
    // start_y holds the number of planned animations. An interruption outside the walk region
    // waits for a later animation to end inside it.
    if ((interrupted && inside(c, c.x, c.y)) || c.scale_index >= c.start_y) {
      c.kind = kFinished;
      c.frame = 1;
      finish_segment(cs, c);
      return;
    }
    c.kind = plan_kind(c, c.scale_index);
    // Playback goes on at frame 1; corrected_frames counts on frame 0 being left out.
    c.frame = 1;
  }
  const CharAnimation* a = animation_of(c, direction, c.kind);
  if (!a || c.frame >= static_cast<int>(a->frames.size())) return;
  // Spread the correction over the frames that may carry it, so that the last one lands on
  // the planned end exactly.
  const int kframes = static_cast<int>(a->frames.size());
  bool carries = true;
  if (c.kind == kStart && c.frame <= kframes / 5) carries = false;
  if ((c.kind == kStop1 || c.kind == kStop2) && c.frame >= kframes - kframes / 5) carries = false;
  // The correction is cumulative: a residual of 12 over 24 frames is 6 at the twelfth and 12 at
  // the last. The bound also keeps a start_x of 0 out of the division.
  if (carries && c.corr_frames < c.start_x) {
    ++c.corr_frames;
    c.corr_x = static_cast<int>(static_cast<long long>(c.residual_x) * c.corr_frames / c.start_x);
    c.corr_y = static_cast<int>(static_cast<long long>(c.residual_y) * c.corr_frames / c.start_x);
  }
  const int scale = plan_scale(c, c.scale_index);
  const CharFrame& f = a->frames[static_cast<std::size_t>(c.frame)];
  const int ox = c.x, oy = c.y;
  // Built from the leg's start, the correction so far, the animations already finished and this
  // frame's own offset, never from the previous position.
  c.x = c.segment_start_x + c.corr_x + c.end_dx + static_cast<int>(std::lround(f.offset_x * static_cast<double>(scale) / 10000.0));
  c.y = c.segment_start_y + c.corr_y + c.end_dy + static_cast<int>(std::lround(f.offset_y * static_cast<double>(scale) / 10000.0));
  c.last_dx = c.x - ox;
  c.last_dy = c.y - oy;
  play_frame_walk_sound(cs, c);
}

void finish_segment(CharacterState& cs, Character& c) {
  // Kept in a local because the calls below change c.state, and the end of the function still
  // needs to know what kind of walk this was.
  const int state = c.state;
  switch (state) {
    case kNextMove:
      // When the character stands outside the region the command stays pending: the old way goes
      // on with its next point, and the check is repeated when that leg ends.
      if (inside(c, c.x, c.y)) {
        clear_way(c);
        set_state(cs, c, kStanding, "after tomove");
        const int usermove = c.usermove, saved = c.saved_direction;
        script::Process* waiting = c.waiting_process;
        move_character(cs, c, c.target_x, c.target_y, false, saved, usermove, 0);
        if (!c.waiting_process) c.waiting_process = waiting;
        return;
      }
      break;
    case kToLeave:
      if (inside(c, c.x, c.y)) {
        clear_way(c);
        set_state(cs, c, kStanding, "before leave");
        leave_character(cs, c, c.target_x, c.target_y, -1);
        return;
      }
      break;
    case kToShortLeave:
      if (inside(c, c.x, c.y)) {
        clear_way(c);
        set_state(cs, c, kStanding, "before short leave");
        leave_character(cs, c, c.target_x, c.target_y, 1);
        return;
      }
      break;
    case kToStop: {
      clear_way(c);
      set_state(cs, c, kStanding, "after tostop");
      // A five-animation character plays its stop where it stands when that stays inside.
      if (c.K == 5) {
        int stop = stop_after(c.previous_kind);
        double dx, dy;
        displacement(c, c.direction, stop, character_scale(c, c.y), dx, dy);
        const int sx = c.x + static_cast<int>(std::lround(dx)), sy = c.y + static_cast<int>(std::lround(dy));
        if (frames_of(c, c.direction, stop) > 0 && inside(c, sx, sy)) {
          // Builds by hand a plan of one stop animation, as plan_k5 would: one entry in scales[],
          // no correction frames and the leg's end where the stop lands.
          c.segment_start_x = c.x;
          c.segment_start_y = c.y;
          c.segment_end_x = sx;
          c.segment_end_y = sy;
          c.end_dx = c.end_dy = c.corr_x = c.corr_y = 0;
          c.scales[0] = stop * kKindFactor + character_scale(c, c.y);
          c.scale_index = 0;
          c.start_x = 0;
          c.start_y = 1;
          c.residual_x = c.residual_y = 0;
          c.kind = stop;
          c.frame = 0;
          c.has_stop = 1;
          c.steps_1 = c.steps_2 = 0;
          // As a plain walk on an empty way, the stop ends through the default case below, after
          // which the saved direction is still honoured.
          set_state(cs, c, kWalking, "before stop");
          return;
        }
      }
      c.kind = 0;
      c.frame = 0;
      if (c.saved_direction >= 0 && c.saved_direction != c.direction) {
        c.target_direction = c.saved_direction;
        set_state(cs, c, kTurning, "after stop, tomove, moving");
      } else {
        release_waiting(cs, c);
      }
      return;
    }
    case kShortLeave:
      // Dropping the remaining points makes plan_segment report the way as empty, which ends the
      // leave here.
      clear_way(c);
      break;
    default:
      // Snapping to the planned end removes what rounding left over, so the next leg starts
      // exactly at its way point.
      c.x = c.segment_end_x;
      c.y = c.segment_end_y;
      break;
  }
  plan_segment(cs, c, false);
  // Any other state means that another leg has been planned and the walk goes on.
  if (c.state != kStanding) return;
  // The way is used up.
  c.kind = 0;
  c.frame = 0;
  if ((state == kWalking || state == kNextMove || state == kToStop) && c.saved_direction >= 0 &&
      c.saved_direction < 16 && c.saved_direction != c.direction) {
    c.target_direction = c.saved_direction;
    set_state(cs, c, kTurning, "after stop, tomove, moving");
    return;
  }
  if (state == kLeaving || state == kToLeave || state == kShortLeave || state == kToShortLeave) {
    // character_frame_update may already have started the curtain during the last steps, hence the
    // check.
    if (!screen_change_pending(cs)) start_leave_curtain(cs);
    release_after_leave(cs, c);
    return;
  }
  release_waiting(cs, c);
}

// One turning step toward target_direction.
void turn_step(Character& c) {
  // Directions run from 0 to 15 in a circle; eight-way characters use the even ones and so turn by
  // 2.
  const int by = c.direction_count == 16 ? 1 : 2;
  // The distance going down the circle, so the shorter way round is taken: from 2 to 14 it is 4,
  // and the turn runs 2, 1, 0, 15, 14. A distance of 8 goes down as well. Call this only while the
  // two directions differ, since 0 would turn away from the target.
  const int d = ((c.direction - c.target_direction) % 16 + 16) % 16;
  if (d >= 1 && d <= 8) c.direction = (c.direction - by + 16) % 16;
  else c.direction = (c.direction + by) % 16;
  if (c.direction_count == 8) c.direction &= ~1;
}

}  // namespace

// An exhausted way leaves the character standing.
void plan_segment(CharacterState& cs, Character& c, bool from_standing) {
  // way_node is the index of the point to walk to next.
  if (c.way_node < 0 || c.way_node >= c.way.count) {
    clear_way(c);
    set_state(cs, c, kStanding, "way is empty");
    return;
  }
  const Point end = c.way.points[c.way_node];
  c.segment_start_x = c.x;
  c.segment_start_y = c.y;
  c.segment_end_x = end.x;
  c.segment_end_y = end.y;
  c.walked = 0;
  c.corr_x = c.corr_y = c.end_dx = c.end_dy = 0;
  c.wait = 0;
  c.frame_counter = 0;
  // Passed on as an argument because c.direction still holds the old heading;
  // character_frame_update turns the character to the new one before it takes a step.
  const int direction = direction_toward(end.x - c.x, end.y - c.y, c.direction_count);
  const bool last = c.way_node == c.way.count - 1;
  ++c.way_node;
  if (c.K == 5) plan_k5(cs, c, direction, from_standing, last);
  else plan_k1(c, direction);
  // A negative node during a walk marks the last leg. The curtain timing reads it, and the next
  // call here finds the way used up.
  if (c.way_node >= c.way.count) c.way_node = -1;
  c.target_direction = direction;
}

int character_scale(const Character& c, int y) {
  if (!c.screen) return 10000;
  const Screen& s = *c.screen;
  // Distance from the bottom of the world, where characters are largest. With near 100 and far
  // 500, a distance of 300 gives 200 x 10000 / 400 = 5000; from the far limit on the scale is 0.
  const int a = s.world_h - y;
  if (a <= s.scale_near) return 10000;
  if (a < s.scale_far && s.scale_far > s.scale_near)
    return static_cast<int>(static_cast<long long>(s.scale_far - a) * 10000 / (s.scale_far - s.scale_near));
  return 0;
}

double scale_length(double v, int scale) {
  double r = v * scale / 10000.0;
  // The size never falls below 0.1, even for a zero length, so a distant character still makes
  // progress.
  if (std::fabs(r) < 0.1) return r < 0 ? -0.1 : 0.1;
  return r;
}

int direction_toward(int dx, int dy, int direction_count) {
  // Y grows downward, so the angle runs clockwise from the right: 0 is up, 4 right, 8 down and 12
  // left. Equal positive dx and dy give 45 degrees and direction 6; two zeros give 4.
  double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  if (angle < 0) angle += 6.28318;
  const double deg = angle * 180.0 / kPi;
  if (direction_count == 16) {
    // The sector around 0 degrees wraps, so it is tested first; the table then holds the upper
    // bounds of the others in rising order.
    if (deg <= 5.625 || deg >= 354.375) return 4;
    static constexpr double kBounds[] = {30, 54.375, 78.75, 101.25, 125.625, 150, 174.375, 185.625,
                                         210, 234.375, 258.75, 281.25, 305.625, 330};
    static constexpr int kDirs[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2};
    for (int i = 0; i < 14; ++i)
      if (deg <= kBounds[i]) return kDirs[i];
    return 3;
  }
  if (deg <= 22.5 || deg >= 337.5) return 4;
  static constexpr double kBounds8[] = {67.5, 112.5, 157.5, 202.5, 247.5, 292.5};
  static constexpr int kDirs8[] = {6, 8, 10, 12, 14, 0};
  for (int i = 0; i < 6; ++i)
    if (deg <= kBounds8[i]) return kDirs8[i];
  return 2;
}

bool is_moving(const Character& c) {
  // Depends on the order of the state values: a state added between kNextMove and kToStop would
  // count as moving.
  return c.state == kWalking || c.state == kLeaving || (c.state >= kNextMove && c.state <= kToStop);
}

void release_waiting(CharacterState&, Character& c) {
  if (!c.waiting_process) return;
  // Only a passive process is woken, but the link is dropped in either case, so a second call does
  // nothing.
  if (c.waiting_process->state == script::PS_PASSIVE) {
    c.waiting_process->state = script::PS_ACTIVE;
    c.waiting_process->resumed = 1;
  }
  c.waiting_process = nullptr;
}

void move_character(CharacterState& cs, Character& c, int tx, int ty, bool test_only, int final_direction,
                    int usermove, int leave_mode) {
  core::log_printf(5, "x=%d, y=%d, to(%d,%d), usermove=%d, state=%d\n", c.x, c.y, tx, ty, usermove, c.state);
  if (c.enabled <= 0 || c.shown <= 0) return;
  if (c.shown == 1 && !c.sprite && cs.world && cs.world->screen) add_character_to_screen(cs, c, *cs.world->screen);
  if (!c.screen) {
    core::log_printf(3, "Attempt to move character %s in NULL screen.\n", c.name);
    return;
  }
  if (!c.screen->walk_region) {
    core::log_printf(3, "Attempt to move character %s in screen %s with NULL region.\n", c.name, screen_name(c));
    return;
  }
  const Region& region = *c.screen->walk_region;
  // The path search needs a start inside the region, so a character outside is first put on a
  // nearby point or, failing that, on the region's anchor.
  if (region_contains(c.x, c.y, region) <= 0) {
    core::log_printf(0, "Character %s in screen %s out of region before move(st=%d).\n", c.name, screen_name(c),
                     c.state);
    int x = c.x, y = c.y;
    if (ring_search(x, y, region, 8)) {
      c.x = x;
      c.y = y;
    } else {
      c.x = region.anchor_x;
      c.y = region.anchor_y;
    }
    update_character_sprite(cs, c);
  }
  if (c.state != kStanding) {
    if (c.state == kTurning) {
      // A turn is simply abandoned, and the new move goes ahead in this same call.
      c.target_direction = c.direction;
      set_state(cs, c, kStanding, "other command");
    } else if (c.state == kJoking) {
      end_joke(cs, c);
    } else {
      if (leave_mode) {
        set_state(cs, c, leave_mode == 1 ? kToLeave : kToShortLeave, "to leave");
        halt_character(cs, c, false);
        c.usermove = 0;
      } else {
        // A repeated command for the same target only updates how the walk ends; the plan in
        // progress is left alone.
        if (c.state == kWalking && tx == c.target_x && ty == c.target_y) {
          c.usermove = usermove;
          c.saved_direction = final_direction;
          return;
        }
        // The pending state has to be set before halt_character, which then keeps the way and only
        // releases the waiting process. finish_segment later starts the new move from the target
        // stored below.
        set_state(cs, c, kNextMove, "next move click/command");
        halt_character(cs, c, false);
        c.usermove = usermove;
      }
      c.saved_direction = final_direction;
      c.target_x = tx;
      c.target_y = ty;
      return;
    }
  }
  if (c.x == tx && c.y == ty) {
    // Already there: without a final direction nothing is left to do, otherwise the character just
    // turns.
    if (final_direction < 0) return;
    c.target_direction = final_direction;
    set_state(cs, c, kTurning, "target is current position");
    return;
  }
  auto fail = [&] {
    clear_way(c);
    release_waiting(cs, c);
  };
  const bool optimize = cs.world ? cs.world->options.optimizeway != 0 : true;
  // The path finder refuses (with its message) a way longer than the list holds.
  find_way(c.way, c.x, c.y, tx, ty, region, optimize);
  auto on_border = [&] {
    for (int d = 0; d < 8; ++d)
      if (region_contains(c.x + kDirDx[d], c.y + kDirDy[d], region) <= 0) return true;
    return false;
  };
  if (c.way.count == 0 && region_contains(tx, ty, region) > 0 && on_border()) {
    // A character standing on the border line finds no way; a start a few pixels further in does.
    for (int r = 1; r <= 3 && c.way.count == 0; ++r)
      for (int d = 0; d < 8 && c.way.count == 0; ++d) {
        const int sx = c.x + kDirDx[d] * r, sy = c.y + kDirDy[d] * r;
        if (region_contains(sx, sy, region) <= 0) continue;
        find_way(c.way, sx, sy, tx, ty, region, optimize);
        if (c.way.count && !c.way.overflow) {
          c.x = sx;
          c.y = sy;
        } else {
          c.way.count = 0;
        }
      }
  }
  if (c.way.count == 0) {
    int nx = 0, ny = 0;
    if (!near_point(cs, c, region, tx, ty, nx, ny)) return fail();
    find_way(c.way, c.x, c.y, nx, ny, region, optimize);
    if (c.way.overflow || c.way.count == 0) {
      core::log_printf(0, "Cannot move %s in screen %s to near point 4.\n", c.name, screen_name(c));
      return fail();
    }
    if (c.way.count > 1) {
      const Point a = c.way.points[c.way.count - 2], b = c.way.points[c.way.count - 1];
      const int ddx = a.x - b.x, ddy = a.y - b.y;
      // Drops a last leg of under 13 pixels: (10, 8) gives 164 and goes, (13, 0) gives 169 and
      // stays.
      if (ddx * ddx + ddy * ddy <= kNearDropSquared) --c.way.count;
    }
    // A single point is only the start, so there is nowhere to walk.
    if (c.way.count <= 1) {
      core::log_printf(0, "Cannot move %s in screen %s to near point 5.\n", c.name, screen_name(c));
      return fail();
    }
  }
  if (leave_mode && c.state == kStanding) set_state(cs, c, leave_mode == 1 ? kLeaving : kShortLeave, "leave");
  if (test_only) {
    draw_way(c.way, [&](int x1, int y1, int x2, int y2) { services(cs).overlay_line(x1, y1, x2, y2); });
    clear_way(c);
    // Undoes the leave state set just above, since a test must not start a walk.
    if (c.state == kLeaving || c.state == kShortLeave) c.state = kStanding;
    return;
  }
  if (c.state == kLeaving || c.state == kShortLeave) {
    int lx = tx, ly = ty;
    push_off_screen(c, lx, ly);
    // Moved only now, after the path search, because the new end lies beyond the walk region.
    c.way.points[c.way.count - 1] = {lx, ly};
  } else {
    set_state(cs, c, kWalking, "start moving");
  }
  // Point 0 is where the character stands. State and usermove must be set before plan_segment, as
  // plan_k5 reads both.
  c.way_node = 1;
  c.usermove = usermove;
  // Makes the first step of the walk a kStep1.
  c.previous_kind = kStart;
  plan_segment(cs, c, true);
  c.saved_direction = final_direction;
  c.target_x = tx;
  c.target_y = ty;
  // plan_k5 found the step too short, so the way is dropped and the character only turns, toward
  // the target if no final direction was given.
  if (c.state == kTurning) {
    clear_way(c);
    c.target_direction = final_direction < 0 ? direction_toward(tx - c.x, ty - c.y, c.direction_count) : final_direction;
  }
}

void leave_character(CharacterState& cs, Character& c, int x, int y, int mode) {
  // A second leave command during a leave cuts it short instead of starting again.
  if (c.state == kLeaving) {
    set_state(cs, c, kShortLeave, "short leave");
    c.target_x = x;
    c.target_y = y;
    return;
  }
  if (c.state == kToLeave) {
    set_state(cs, c, kToShortLeave, "short leave");
    c.target_x = x;
    c.target_y = y;
    return;
  }
  move_character(cs, c, x, y, false, kNoDirection, 0, mode == -1 ? 1 : 2);
}

void request_character_stop(CharacterState& cs, Character& c, int direction) {
  if (c.state == kJoking) end_joke(cs, c);
  if (c.state == kStanding) c.kind = 0;
  if (is_moving(c)) {
    // The stop is already playing, so it runs to its end and only the final direction may change.
    if (c.K == 5 && (c.kind == kStop1 || c.kind == kStop2)) {
      if (direction >= 0) c.saved_direction = direction;
      set_state(cs, c, kWalking, "before stop");
      release_waiting(cs, c);
      return;
    }
    set_state(cs, c, kToStop, "to stop");
    halt_character(cs, c, false);
    c.saved_direction = direction;
    return;
  }
  // Remembered before the state changes: the process waiting for an abandoned turn has to be
  // released below.
  const bool turning = c.state == kTurning;
  if (direction >= 0 && direction != c.direction) {
    c.target_direction = c.direction_count == 8 ? direction & ~1 : direction;
    set_state(cs, c, kTurning, "before stop");
  } else {
    c.target_direction = c.direction;
    set_state(cs, c, kStanding, "before stop");
    if (turning) release_waiting(cs, c);
  }
}

void halt_character(CharacterState& cs, Character& c, bool clear) {
  if (c.state == kJoking) {
    end_joke(cs, c);
    return;
  }
  // With a pending command and no clear, the walk goes on until finish_segment takes the command
  // up, so only the waiting process is released. Otherwise the character stands still at once.
  const bool finishing = c.state == kNextMove || c.state == kToLeave || c.state == kToShortLeave || c.state == kToStop;
  if (!finishing || clear) clear_way(c);
  release_waiting(cs, c);
  if (finishing && !clear) return;
  set_state(cs, c, kStanding, "stop moving");
  c.frame = 0;
  c.kind = 0;
  if (c.saved_direction >= 0) c.direction = c.saved_direction > 15 ? 0 : c.saved_direction;
  if (c.direction_count == 8) c.direction &= ~1;
  c.target_direction = c.direction;
  update_character_sprite(cs, c);
}

void turn_character_to(CharacterState& cs, Character& c, int x, int y) {
  // The same point gives no direction, so this becomes a plain stop.
  if (x == c.x && y == c.y) return request_character_stop(cs, c, kNoDirection);
  request_character_stop(cs, c, direction_toward(x - c.x, y - c.y, c.direction_count));
}

void set_character(CharacterState& cs, Character& c, int x, int y, int direction) {
  if (c.K == 1 && direction > 0) direction &= ~1;
  // Refused only while the script is running; once it has stopped, even a moving character can be
  // placed.
  if (is_moving(c) && cs.world && cs.world->script && !cs.world->script->stop) {
    core::log_printf(1, "Attempt to set character %s while moving\n", c.name);
    return;
  }
  c.x = x;
  c.y = y;
  c.frame = 0;
  if (direction != kNoDirection) {
    if (direction < 0 || direction > 15) {
      core::log_printf(1, "Attempt to set character %s direction to unknown state:%i\n", c.name, direction);
      core::log_printf(3, "Setting to default direction.\n");
      // Direction 8 faces down, toward the viewer.
      direction = 8;
    }
    c.direction = c.target_direction = direction;
  }
  update_character_sprite(cs, c);
  if (c.screen && (x < c.screen->scroll_x || x >= c.screen->scroll_x + c.screen->view_w || y < c.screen->scroll_y ||
                   y >= c.screen->scroll_y + c.screen->view_h))
    scroll_to_show(cs, c);
}

void scroll_to_show(CharacterState& cs, Character& c) {
  if (!c.screen || !cs.world) return;
  Screen& s = *c.screen;
  int sx = s.scroll_x, sy = s.scroll_y;
  if (s.world_w > s.view_w)
    sx = c.x > s.world_w - s.view_w / 2 ? s.world_w - s.view_w : std::max(0, c.x - s.view_w / 2);
  if (s.world_h > s.view_h)
    sy = c.y > s.world_h - s.view_h / 2 ? s.world_h - s.view_h : std::max(0, c.y - s.view_h / 2);
  apply_scroll(cs, s, sx, sy);
}

void character_frame_update(CharacterState& cs, Character& c) {
  c.updated = 0;
  if (c.state == kStanding || cs.single_step_hold) return;
  // With a step_delay of 2 the character acts on every third call; planning a new leg resets the
  // wait, so its first step is not delayed.
  if (c.wait > 0) {
    --c.wait;
    return;
  }
  c.wait = cs.step_delay;
  if (c.state == kJoking) {
    joke_frame(cs, c);
    c.updated = 1;
    update_character_sprite(cs, c);
    return;
  }
  if (c.state == kLeaving || c.state == kShortLeave) {
    if (c.state == kShortLeave) {
      c.steps_1 = std::min(c.steps_1, 1);
      c.steps_2 = std::min(c.steps_2, 1);
    }
    const bool fading = cs.world && cs.world->screen && cs.world->screen->fade_density == 100;
    const int remaining = c.steps_1 * frames_of(c, c.direction, kStep1) + c.steps_2 * frames_of(c, c.direction, kStep2);
    // The curtain starts ahead of the end, on the last leg or in a short leave, once at most 20
    // step frames remain. With three steps of 8 frames that is after the first, when 16 are left.
    if (!screen_change_pending(cs) && !fading && (c.way_node < 0 || c.state == kShortLeave) &&
        remaining <= kLeaveStartFrames)
      start_leave_curtain(cs);
  }
  // Turning comes before walking, one notch per update, so no step is made in a direction other
  // than the planned one.
  if (c.direction != c.target_direction) {
    turn_step(c);
    c.updated = 1;
    update_character_sprite(cs, c);
    return;
  }
  if (c.state == kTurning) {
    set_state(cs, c, kStanding, "after turning");
    release_waiting(cs, c);
  } else if (c.K == 5) {
    step_k5(cs, c);
  } else {
    step_k1(cs, c);
  }
  c.updated = 1;
  update_character_sprite(cs, c);
}

void follow_scroll(CharacterState& cs, Character& c) {
  // Frames spent waiting leave updated at 0, so the view moves only when the character does.
  if (!c.screen || c.state == kJoking || !c.updated || !cs.world) return;
  Screen& s = *c.screen;
  // The view moves by the walk's average step per frame (of the first step animation), and
  // never by less than the character's own last move, so that it cannot fall behind.
  auto average = [&](int direction, bool horizontal) {
    const CharAnimation* a = animation_of(c, direction, c.K == 5 ? kStep1 : 0);
    double v = 0;
    if (a && !a->frames.empty()) {
      // The last frame's offset is the whole displacement, covered in one frame fewer than the
      // animation has.
      v = std::abs(horizontal ? a->frames.back().offset_x : a->frames.back().offset_y) /
          static_cast<double>(std::max<std::size_t>(1, a->frames.size() - 1));
      if (c.K == 1) v = a->step;
    }
    const int own = std::abs(horizontal ? c.last_dx : c.last_dy);
    return std::max({1, own, static_cast<int>(std::lround(scale_length(v, character_scale(c, c.y))))});
  };
  const int td = c.target_direction;
  int sx = s.scroll_x, sy = s.scroll_y;
  if (s.world_w > s.view_w) {
    // The animation facing right supplies the speed for scrolling either way.
    const int step = average(4, true);
    const int vx = c.x - s.scroll_x;
    const bool right = td >= 1 && td <= 7, left = td >= 9 && td <= 15;
    // Scrolling starts once the character passes a line and then keeps on while the heading stays
    // on that side. In a view 640 wide the lines are at 384 going right and 256 going left.
    if (right && (vx > s.view_w - s.view_w * 6 / 15 || c.scrolling_x > 0)) {
      c.scrolling_x = 1;
      sx += step;
    } else if (left && (vx < s.view_w * 6 / 15 || c.scrolling_x < 0)) {
      c.scrolling_x = -1;
      sx -= step;
    } else {
      c.scrolling_x = 0;
    }
    if ((c.scrolling_x > 0 && sx > s.world_w - s.view_w) || (c.scrolling_x < 0 && sx < 0)) c.scrolling_x = 0;
  }
  if (s.world_h > s.view_h) {
    const int step = average(0, false);
    const int vy = c.y - s.scroll_y;
    const bool down = td >= 5 && td <= 11, up = td >= 13 || td <= 3;
    // The same with quarters of the height: in a view 480 high, below 360 or above 120. Directions
    // 4 and 12 are level and scroll neither way.
    if (down && (vy > s.view_h - s.view_h / 4 || c.scrolling_y > 0)) {
      c.scrolling_y = 1;
      sy += step;
    } else if (up && (vy < s.view_h / 4 || c.scrolling_y < 0)) {
      c.scrolling_y = -1;
      sy -= step;
    } else {
      c.scrolling_y = 0;
    }
    if ((c.scrolling_y > 0 && sy > s.world_h - s.view_h) || (c.scrolling_y < 0 && sy < 0)) c.scrolling_y = 0;
  }
  // A character that has stopped must pass the line again before the view follows it.
  if (!is_moving(c)) c.scrolling_x = c.scrolling_y = 0;
  if (sx != s.scroll_x || sy != s.scroll_y) apply_scroll(cs, s, sx, sy);
}

}  // namespace vexa::world
