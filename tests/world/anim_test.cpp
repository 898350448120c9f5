// Animations run headless through assembled screens: cycles and phase variables tick by tick,
// delays, seeded random pauses, speed, waiting processes, preloaded animations, and animations
// whose files are broken.
#include "anim_fixture.h"

namespace vexa::world::test {
namespace {

// Script prefix that sets phase to 0 and then names it as the phase variable. With it in front,
// the start opcode returns at once and a test can read the animation's progress after each tick:
// the frame number while it runs, -1 once it has ended.
const char* kPhaseStart =
    "push 0\nset \"phase\"\n"
    "push \"phase\"\nOP_SET_PHASE_VAR\n";

TEST_F(AnimTest, ThreeCyclesReportTheirFramesThroughThePhaseVariable) {
  add_anim("walker", {3, 0});
  add_screen("room", std::string(kPhaseStart) + "push 3\nOP_SET_CYCLES\npush \"walker\"\nOP_START_ANIMATION\npush 1\nset \"started\"\n" + kHold);
  go("room");
  ASSERT_EQ(var("started"), 1);  // a phase variable: the process does not wait
  ASSERT_EQ(animation_count(), 1);
  // Frame 0 is on screen before the first tick, which is why the first value sampled below is 1
  // and not 0.
  ASSERT_NE(first_animation()->sprite, nullptr);
  std::vector<int> seen;
  for (int i = 0; i < 10; ++i) {
    tick();
    seen.push_back(var("phase"));
  }
  // Three cycles of three frames without delay take nine ticks. The wraps on ticks 3 and 6 write
  // 0, while the wrap on tick 9 finishes the last cycle, so it writes -1 and the entry goes away.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, -1, -1}));
  EXPECT_EQ(animation_count(), 0);
  EXPECT_EQ(freed_animations_, 1);
  int frames_shown = 0;
  // Removing the entry must also take its frame out of the scene, otherwise a scene item would
  // keep an owner_animation that has been freed.
  core::list_for_each<SceneItem>(&screen().scene, [&](SceneItem* item) { frames_shown += item->owner_animation ? 1 : 0; });
  EXPECT_EQ(frames_shown, 0);
}

TEST_F(AnimTest, WaitingProcessIsReleasedAtTheEndOfTheLastCycle) {
  add_anim("door", {3, 1});  // each frame shown for two ticks
  // No phase variable is set here, so the start opcode makes the process wait and the line that
  // sets done runs after the release. Until then var() gives -999999, its answer for a variable no
  // script has set.
  add_screen("room", "push 2\nOP_SET_CYCLES\npush \"door\"\nOP_START_ANIMATION\npush 1\nset \"done\"\n");
  go("room");
  EXPECT_EQ(var("done"), -999999);
  // Two passes of three frames, two ticks each: the wrap that ends the second pass is tick 12.
  tick(11);
  EXPECT_EQ(var("done"), -999999);
  EXPECT_EQ(animation_count(), 1);
  tick();
  EXPECT_EQ(var("done"), 1);
  EXPECT_EQ(animation_count(), 0);
}

TEST_F(AnimTest, DelayedStartShowsTheFirstFrameOnTheSixthTick) {
  add_anim("bird", {3, 0});
  add_screen("room", std::string(kPhaseStart) + "push 5\nOP_SET_DELAY\npush \"bird\"\nOP_START_ANIMATION\n" + kHold);
  go("room");
  for (int i = 1; i <= 5; ++i) {
    tick();
    // The script prefix has already put 0 in phase, the same value frame 0 reports, so the sprite
    // pointer is what tells a delayed animation from a shown one.
    EXPECT_EQ(first_animation()->sprite, nullptr) << "tick " << i;
  }
  tick();
  EXPECT_NE(first_animation()->sprite, nullptr);
  EXPECT_EQ(var("phase"), 0);
}

TEST_F(AnimTest, RandomPauseAfterTheLastFrameFollowsTheSeededGenerator) {
  add_anim("fly", {2, 0});
  add_screen("room", std::string(kPhaseStart) + "OP_SET_LOOP\npush 7\nOP_SET_RANDOM\npush \"fly\"\nOP_START_ANIMATION\n" + kHold);
  core::random_seed(random_, 1234);
  // The copy is taken straight after seeding, so it yields the same sequence the animation will
  // draw. An extra draw from random_ elsewhere in the room would shift the two apart.
  core::Random expect = random_;
  go("room");
  // Expected phase values: frame 1 is the last; after it the animation holds for rand() % 7 ticks.
  std::vector<int> want, seen;
  // Each pass adds the step to frame 1, then the pause, then the wrap to 0. A draw of 3 gives 1,
  // 1, 1, 1, 0, and a draw of 0 gives 1, 0.
  for (int pass = 0; pass < 4; ++pass) {
    want.push_back(1);
    int pause = core::random_below(expect, 7);
    for (int i = 0; i < pause; ++i) want.push_back(1);
    want.push_back(0);
  }
  for (std::size_t i = 0; i < want.size(); ++i) {
    tick();
    seen.push_back(var("phase"));
  }
  EXPECT_EQ(seen, want);
}

TEST_F(AnimTest, SpeedScalesTheFrameDelay) {
  struct Case { int file_delay, speed, delay; };
  // Speed is a percentage in which 100 keeps the file's delay and 50 turns 4 into 2. It is not a
  // plain product, since a file delay of 0 at 250 becomes 1. Zero and negative speeds give 0, so a
  // negative delay does not reach the entry.
  const Case cases[] = {{0, 250, 1}, {4, 50, 2}, {0, 100, 0}, {3, 100, 3}, {2, 0, 0}, {2, -300, 0}};
  add_screen("room", "");
  go("room");
  for (const Case& c : cases) {
    script::Process p{};
    script::reset_params(p);
    p.phase_var = kPhaseNoWait;
    p.speed = c.speed;
    graphics::AnimFrames f;
    // 64 bytes are the 8 by 8 pixels at one byte each, matching the width, height and depth set
    // next.
    f.frame.pixels = static_cast<std::uint8_t*>(std::calloc(64, 1));
    f.frame.width = f.frame.height = 8;
    f.frame.depth = 8;
    f.count = 2;
    f.delay = c.file_delay;
    f.box_width = f.box_height = 8;
    Animation* a = add_animation(anim_, *world_, screen(), f, 10, &p);
    ASSERT_NE(a, nullptr);
    // The scaled delay is read from the entry's own file field, so scaling has already happened
    // when add_animation returns, before any tick.
    EXPECT_EQ(a->file.delay, c.delay) << c.file_delay << " at " << c.speed;
    remove_animation(anim_, *world_, screen(), a);
  }
}

TEST_F(AnimTest, NoWaitAnimationNeverBlocksAndNeverReports) {
  add_anim("fire", {3, 0});
  add_screen("room", std::string("push 5\nset \"phase\"\n") + kHold);
  go("room");
  // The object animation of OP_SET_ANIMATION runs with phase_var -2 for ever.
  script::Process p{};
  script::reset_params(p);
  p.phase_var = kPhaseNoWait;
  // One cycle of three frames would end on tick 3 if cycles counted here. The entry is still
  // listed after 20 ticks, so kPhaseNoWait overrides the cycle count.
  p.cycles = 1;
  // A direct call passes the file name fire.flc, whereas the scripts push the bare name and have
  // it looked up.
  Animation* a = start_animation(anim_, *world_, screen(), "fire.flc", 10, &p);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(p.state, script::PS_ACTIVE);
  tick(20);
  EXPECT_EQ(animation_count(), 1);
  // The 5 written by the script must survive, because this animation has no variable of its own to
  // report to.
  EXPECT_EQ(var("phase"), 5);
}

TEST_F(AnimTest, PreloadedAnimationIsShownSteppedAndDropped) {
  add_anim("lever", {3, 0});
  add_screen("room", std::string(kPhaseStart) + "OP_SET_PRELOAD\npush \"lever\"\nOP_START_ANIMATION\n" + kHold);
  go("room");
  ASSERT_EQ(animation_count(), 1);
  Animation* a = first_animation();
  // A preloaded animation has its entry in the list from the start, but a null sprite means that
  // nothing is in the scene yet.
  EXPECT_EQ(a->sprite, nullptr);
  tick(3);
  EXPECT_EQ(a->sprite, nullptr);  // not shown until a script asks
  EXPECT_EQ(var("phase"), 0);
  // The calls below find the animation by the index of its phase variable and not by name, so that
  // variable has to stay tied to this one entry.
  const int index = var_index("phase");
  show_preloaded_animation(anim_, *world_, screen(), index);
  EXPECT_NE(a->sprite, nullptr);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    tick();
    seen.push_back(var("phase"));
  }
  // The third tick steps past frame 2. An ordinary animation would lose its entry here, but this
  // one reports -1 and keeps waiting for another show.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, -1}));
  EXPECT_EQ(a->sprite, nullptr);  // taken off at its last frame ...
  EXPECT_EQ(animation_count(), 1);  // ... but kept
  show_preloaded_animation(anim_, *world_, screen(), index);  // rewinds to frame 0
  EXPECT_EQ(var("phase"), 0);
  EXPECT_EQ(a->file.current, 0);
  // With 0 as the last argument the animation holds its frame number through ticks, and explicit
  // steps still move it. The geometry test passes 1, which takes the frame off the screen.
  pause_animation(anim_, *world_, screen(), index, 0);
  tick(3);
  EXPECT_EQ(var("phase"), 0);
  step_preloaded_animation(anim_, *world_, screen(), index);
  EXPECT_EQ(var("phase"), 1);
  step_preloaded_animation(anim_, *world_, screen(), index);
  step_preloaded_animation(anim_, *world_, screen(), index);
  EXPECT_EQ(var("phase"), -1);  // stepping past the last frame ends it
  drop_preloaded_animation(anim_, *world_, screen(), index);
  // The variable leaves -1 for kPhaseNoWait as soon as the drop returns, so a script can tell a
  // dropped animation from one that has merely finished. The list is checked after one more tick.
  EXPECT_EQ(var("phase"), kPhaseNoWait);
  tick();
  EXPECT_EQ(animation_count(), 0);
}

TEST_F(AnimTest, PreloadCheckRefusesAndWarns) {
  add_anim("lever", {3, 0});
  // OP_SET_PRELOAD appears once for two starts. The refused start leaves the setting in place, so
  // the second request is still a preload and draws the cycle and delay warnings.
  add_screen("room",
             std::string("OP_SET_PRELOAD\npush \"lever\"\nOP_START_ANIMATION\n"  // no phase variable: refused
                         "push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\npush 4\nOP_SET_CYCLES\npush 9\nOP_SET_DELAY\n"
                         "push \"lever\"\nOP_START_ANIMATION\n") + kHold);
  go("room");
  EXPECT_EQ(log_count("Preloaded animation lever without phase_var.\n"), 1);
  EXPECT_EQ(log_count("Warning: Preloaded animation lever with cycles.\n"), 1);
  EXPECT_EQ(log_count("Warning: Preloaded animation lever with delay.\n"), 1);
  ASSERT_EQ(animation_count(), 1);
  // The requested delay of 9 is discarded along with its warning. The animation itself is accepted
  // and is the single entry in the list.
  EXPECT_EQ(first_animation()->delay, 0);
}

TEST_F(AnimTest, UnknownPhaseVariableIsReported) {
  add_screen("room", "push 0\nset \"other\"\n");
  go("room");
  int index = var_index("other");
  // Show, step and drop share one signature and can run from a table. Pause takes an extra
  // argument and is called separately, which makes four requests and four messages.
  struct Case { void (*request)(AnimationState&, WorldState&, Screen&, int); };
  const Case cases[] = {{show_preloaded_animation}, {step_preloaded_animation}, {drop_preloaded_animation}};
  for (const Case& c : cases) c.request(anim_, *world_, screen(), index);
  pause_animation(anim_, *world_, screen(), index, 1);
  EXPECT_EQ(log_count("Cannot find animation associated with phase_var other.\n"), 4);
  EXPECT_EQ(var("other"), -1);  // the unknown show also ends the variable
  show_preloaded_animation(anim_, *world_, screen(), -1);  // a variable that does not exist: nothing
  EXPECT_EQ(log_count("Cannot find animation"), 4);
}

// Broken files: the process that would wait is never left waiting.
TEST_F(AnimTest, BrokenAnimationsReleaseTheirProcess) {
  // listed says whether the animation has an entry right after the room starts, and
  // ticks_to_release is how many ticks pass before the waiting process goes on. With 0 the failure
  // is found while starting, so the process does not wait at all.
  struct Case {
    const char* name;
    FakeAnim file;
    bool listed;
    int ticks_to_release;
    const char* message;
  };
  const Case cases[] = {
      {"missing", {}, false, 0, "Cannot load animation missing.flc.\n"},
      {"clear", {3, 0, -1, true}, false, 0, "Animation clear.flc has no visible frames.\n"},
      {"stuck", {4, 0, 1}, true, 2, "Animation stuck.flc cannot advance past frame 1.\n"},
      {"single", {1, 0}, true, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) != "missing") add_anim(c.name, c.file);
    else fnames_.put("missing", "missing.flc");
    std::string screen_name = std::string("room_") + c.name;
    // Each case sets a variable of its own. With a shared one, the 1 left by an earlier case would
    // satisfy the check below even if this process were still waiting.
    add_screen(screen_name, std::string("push \"") + c.name + "\"\nOP_START_ANIMATION\npush 1\nset \"done_" + c.name + "\"\n");
    go(screen_name.c_str());
    std::string done = std::string("done_") + c.name;
    EXPECT_EQ(animation_count(), c.listed ? 1 : 0);
    // The stuck file reaches frame 1 on the first tick and fails to go further on the second. The
    // single frame wraps on the first tick, which ends its only pass without a message.
    tick(c.ticks_to_release);
    EXPECT_EQ(var(done.c_str()), 1);
    EXPECT_EQ(animation_count(), 0);
    if (c.message) {
      EXPECT_EQ(log_count(c.message), 1) << log_text();
    }
  }
  // Files that fail after loading have to give their frames back too, so the two counters must
  // agree over all the cases.
  EXPECT_EQ(loaded_animations_, freed_animations_);
}

TEST_F(AnimTest, EndingProcessTakesItsAnimationsAlong) {
  add_anim("smoke", {3, 0});
  // The phase variable keeps the start from waiting and there is no kHold at the end, so the main
  // code finishes inside go(). The loop setting means the animation would not have ended by
  // itself.
  add_screen("room", "push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\nOP_SET_LOOP\npush \"smoke\"\nOP_START_ANIMATION\n");
  go("room");
  // The screen's main code has ended: its process was freed and its looping animation with it.
  EXPECT_EQ(animation_count(), 0);
  EXPECT_EQ(freed_animations_, 1);
}

TEST_F(AnimTest, ObjectAnimationOutlivesTheScriptThatSetIt) {
  add_anim("clock", {3, 0});
  add_record("clock", "push \"clock\"\nOP_SET_ANIMATION\nend\n");
  add_screen("room", std::string("push \"clock\"\nOP_ADD_OBJECT\n") + kHold);
  go("room");
  tick(10);
  ASSERT_EQ(animation_count(), 1);
  // A null owner is what lets the animation survive: it is tied to the object and not to the
  // process that ran the record's code, so hiding the object is what removes it.
  EXPECT_EQ(first_animation()->owner, nullptr);
  GameObject* clock = find_object(&screen(), "clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->animation, first_animation());
  hide_object(*world_, screen(), *clock);
  EXPECT_EQ(animation_count(), 0);
  EXPECT_EQ(loaded_animations_, freed_animations_);
}

TEST_F(AnimTest, ObjectAnimationLeavesNoDanglingPointer) {
  add_anim("clock", {3, 0});
  add_screen("room", "");
  go("room");
  script::Process p{};
  script::reset_params(p);
  p.phase_var = kPhaseNoWait;
  p.cycles = 1;
  // The pointer is stored in the screen object while p still holds the animation in its own list.
  // Releasing p therefore has to clear both places, or the screen object would keep a freed entry.
  screen().screen_object.animation = start_animation(anim_, *world_, screen(), "clock.flc", 10, &p);
  ASSERT_NE(screen().screen_object.animation, nullptr);
  release_process_media(anim_, *world_, &screen(), p);
  EXPECT_EQ(screen().screen_object.animation, nullptr);
  EXPECT_EQ(p.animations, nullptr);
}

TEST_F(AnimTest, GeometryAndDirtyRectangles) {
  add_anim("cat", {3, 0});
  add_screen("room", "push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\npush 100\npush 50\nOP_SET_POS\npush \"cat\"\nOP_START_ANIMATION\n" + std::string(kHold));
  go("room");
  Animation* a = first_animation();
  ASSERT_NE(a, nullptr);
  int x, y, bx, by, bw, bh;
  ASSERT_TRUE(animation_geometry(a, x, y, bx, by, bw, bh));
  // The script places the animation at 100, 50 and the visible part of the frame begins 2 right
  // and 3 down, giving 102, 53. The box of 4 by 5 is that visible part, not the whole frame.
  EXPECT_EQ(x, 102);
  EXPECT_EQ(y, 53);
  EXPECT_EQ(bw, 4);
  EXPECT_EQ(bh, 5);
  EXPECT_EQ(a->sprite->picture.x, 102);
  EXPECT_EQ(a->sprite->picture.y, 53);
  ASSERT_NE(a->sprite->pending_rect, nullptr);
  EXPECT_STREQ(a->sprite->pending_rect->label, "ins animation");
  EXPECT_EQ(a->sprite->pending_rect->x, 96);  // aligned down to 8
  // Emptying the list first makes the next rectangle found the one added by the tick and not the
  // one from the insertion.
  clear_rects(screen());
  tick();
  DirtyRect* r = core::list_first_as<DirtyRect>(&screen().rects);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->label, "animation");
  EXPECT_EQ(r->y, 53);
  set_animation_offset(a, 10, 20);
  // The new offset replaces the position set by the script, and the visible part's own shift is
  // added again: 10 + 2 is 12, and 20 + 3 is the 23 expected below.
  EXPECT_EQ(a->sprite->picture.x, 12);
  // Taking the frame off the screen redraws where it stood, offset included.
  clear_rects(screen());
  pause_animation(anim_, *world_, screen(), var_index("phase"), 1);
  EXPECT_EQ(a->sprite, nullptr);
  r = core::list_first_as<DirtyRect>(&screen().rects);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->label, "del animation");
  EXPECT_EQ(r->y, 23);
  EXPECT_EQ(r->h, 5);
}

TEST_F(AnimTest, FullListRefusesTheExtraAnimationWithoutWaiting) {
  add_anim("leaf", {3, 0});
  // The room's script waits one pass; meanwhile its 99 entries fill up, then it asks for one more.
  add_screen("room", std::string("OP_YIELD\npush \"leaf\"\nOP_START_ANIMATION\npush 1\nset \"done\"\n") + kHold);
  add_screen("start", "");
  go("start");
  script::Process p{};
  script::reset_params(p);
  p.phase_var = kPhaseNoWait;
  go("room");
  for (int i = 0; i < kAnimCapacity - 1; ++i) start_animation(anim_, *world_, screen(), "leaf.flc", 10, &p);
  // The room yielded before its start opcode, which gave the loop above time to fill the list.
  // This call resumes it, and its request is the one that finds no room.
  script::schedule(*script_);
  EXPECT_EQ(animation_count(), kAnimCapacity - 1);
  EXPECT_EQ(var("done"), 1);  // refused: the process went on at once
  EXPECT_EQ(log_count("Out of items in list Anim list.\n"), 1);
  // The refused request must leave no frames behind, so the loads not yet freed match the entries
  // in the list.
  EXPECT_EQ(loaded_animations_ - freed_animations_, kAnimCapacity - 1);
  // remove_animation_of finds an entry by its frame pixels.
  Animation* a = first_animation();
  // The argument is a copy, so the match cannot depend on the address of the entry's own file
  // field. All the entries come from leaf.flc, yet just one may go.
  graphics::AnimFrames same = a->file;
  remove_animation_of(anim_, *world_, screen(), same);
  EXPECT_EQ(animation_count(), kAnimCapacity - 2);
}

}  // namespace
}  // namespace vexa::world::test
