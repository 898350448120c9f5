// Objects, handler declarations, the process table, the scheduler, user actions, requests,
// world-op dispatch and the curtain, driven through assembled objects.
#include "fixture.h"

namespace vexa::script::test {
namespace {

int slot_of(ScriptState& state, const Process* p) { return p ? static_cast<int>(p - state.processes) : -1; }

TEST_F(ScriptTest, RecordsThatDoNotFitAreRefused) {
  add_record("good", "end\n");
  std::vector<std::uint8_t> longer = records_["good"];
  longer.push_back(0);
  records_["longer"] = longer;
  std::vector<std::uint8_t> no_code = records_["good"];
  no_code[6] = 0;
  records_["nocode"] = no_code;
  records_["tiny"] = {1, 2, 3};
  for (const char* name : {"longer", "nocode", "tiny", "absent"}) {
    ScriptObject& o = make_object(name);
    EXPECT_EQ(load_object_code(*state_, o, name, 1), -1) << name;
    EXPECT_EQ(o.present, 0) << name;
    EXPECT_EQ(log_count(std::string("Cannot read code of object ") + name + ".\n"), 1) << name;
  }
  const int expected = static_cast<int>(longer.size()) - 1;
  EXPECT_EQ(log_count("Database error: Difference in object longer between length (" +
                      std::to_string(longer.size()) + ") and header (" + std::to_string(expected) + ").\n"),
            1);
}

TEST_F(ScriptTest, RecordClassTellsScreensFromObjects) {
  add_record("hall", ".class screen\nend\n");
  add_record("key", "end\n");
  EXPECT_TRUE(record_is_screen(*state_, "HALL"));
  EXPECT_FALSE(record_is_object(*state_, "hall"));
  EXPECT_TRUE(record_is_object(*state_, "key"));
  EXPECT_FALSE(record_is_screen(*state_, "nowhere"));
}

TEST_F(ScriptTest, HandlerDeclarationsRecordTheirEntries) {
  engine_host_.on_key_code = [](const char* name, std::int32_t& code) {
    if (compare_names(name, "F1") != 0) return false;
    code = 59;
    return true;
  };
  ScriptObject& o = load("lamp",
                         ".with_slots 3\n"
                         "on use\n  push 1\n  set \"used\"\nend\n"
                         "on info\nend\n"
                         "on with \"key\"\n  push 1\n  set \"first\"\nend\n"
                         "on with \"KEY\"\n  push 1\n  set \"second\"\nend\n"
                         "on key \"F1\"\n  push 1\n  set \"k1\"\nend\n"
                         "on key \"f1\"\n  push 1\n  set \"k2\"\nend\n"
                         "on key \"nokey\"\nend\n"
                         "on doubleuse\nend\n"
                         "end\n");
  EXPECT_GT(o.use, 0);
  EXPECT_GT(o.info, o.use);
  EXPECT_GT(o.doubleuse, 0);
  EXPECT_EQ(o.code[o.use], OP_PUSH8);  // the body's first instruction
  ASSERT_NE(o.with_handlers, nullptr);
  EXPECT_STREQ(o.with_handlers[0].name, "key");
  EXPECT_EQ(o.with_handlers[1].entry, 0);  // the second declaration for the same name is dropped
  EXPECT_EQ(log_count("Duplicate handler 'onkey f1' in object lamp\n"), 1);
  EXPECT_EQ(log_count("Unknown key code nokey in object lamp.\n"), 1);
  ASSERT_NE(o.onkey_handlers, nullptr);
  ASSERT_NE(o.onkey_handlers->next, nullptr);
  EXPECT_EQ(o.onkey_handlers->key_code, 59);
  EXPECT_GT(o.onkey_handlers->entry, o.onkey_handlers->next->entry);  // the newest is found first
  EXPECT_EQ(var("used"), -999999);  // declarations do not run their bodies

  run_process(*state_, start_action(*state_, o, o.onkey_handlers->entry, 'K'));
  EXPECT_EQ(var("k2"), 1);
  run_process(*state_, start_action(*state_, o, o.with_handlers[0].entry, 'W'));
  EXPECT_EQ(var("first"), 1);
  EXPECT_EQ(var("second"), -999999);
}

TEST_F(ScriptTest, InitHandlerRunsAtItsDeclarationOnlyWithRunInit) {
  const char* source = "push 1\nset \"before\"\non init\n  get \"before\"\n  set \"seen\"\n  OP_YIELD\n"
                       "  push 1\n  set \"init_done\"\nend\npush 1\nset \"after\"\nend\n";
  ScriptObject& quiet = load("quiet", source, 0);
  EXPECT_GT(quiet.init, 0);
  EXPECT_EQ(var("seen"), -999999);
  EXPECT_EQ(var("after"), 1);

  ScriptObject& o = load("loud", source, 1);
  EXPECT_EQ(var("seen"), 1);            // ran before the main code went on
  EXPECT_EQ(var("init_done"), -999999);  // only to its first yield
  ASSERT_NE(process_of(o, o.init), nullptr);
  schedule(*state_);
  EXPECT_EQ(var("init_done"), 1);
}

TEST_F(ScriptTest, SleepSkipsRuns) {
  ScriptObject& o = load("sleeper", "push 3\nOP_SLEEP\npush 1\nset \"woke\"\nOP_YIELD\n"
                                   "push 0\nOP_SLEEP\npush 2\nset \"woke\"\nOP_YIELD\n"
                                   "push -1\nOP_SLEEP\npush 3\nset \"woke\"\nend\n");
  for (int run = 0; run < 3; ++run) {
    schedule(*state_);
    EXPECT_EQ(var("woke"), -999999) << run;
  }
  schedule(*state_);
  EXPECT_EQ(var("woke"), 1);
  schedule(*state_);
  EXPECT_EQ(var("woke"), 2);  // a sleep of 0 does nothing
  for (int run = 0; run < 5; ++run) schedule(*state_);
  EXPECT_EQ(var("woke"), 2);  // a negative sleep never runs again
  EXPECT_NE(process_of(o), nullptr);
}

// A waiting process resumed (its walk or animation ended) while its screen is set aside, as the
// game screen is behind the open inventory, goes on only once its screen is current again.
TEST_F(ScriptTest, ResumedProcessOfAScreenSetAsideWaitsForItsScreen) {
  state_->current_screen = 1;
  ScriptObject& o = load("walker", "push 1\nset \"step\"\nOP_YIELD\npush 2\nset \"step\"\nend\n");
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  p->state = PS_PASSIVE;  // waits, say for a walk
  state_->current_screen = 2;  // another screen is shown over it
  wake(*p);
  p->resumed = 1;
  resume_finished(*state_);
  schedule(*state_);
  EXPECT_EQ(var("step"), 1);  // still where it waited
  state_->current_screen = 1;
  schedule(*state_);
  EXPECT_EQ(var("step"), 2);
}

TEST_F(ScriptTest, StopFlagHoldsEveryProcess) {
  load("counter", "loop:\npush \"n\"\nOP_POSTINC\nOP_POP\nOP_YIELD\njump loop\n");
  EXPECT_EQ(var("n"), 1);
  state_->stop = true;
  for (int i = 0; i < 3; ++i) schedule(*state_);
  EXPECT_EQ(var("n"), 1);
  EXPECT_EQ(log_count("Interpreter stopped."), 1);
  state_->stop = false;
  schedule(*state_);
  EXPECT_EQ(var("n"), 2);
  EXPECT_EQ(log_count("Interpreter running."), 1);
}

TEST_F(ScriptTest, MessagePumpEveryHundredInstructions) {
  int pumps = 0;
  engine_host_.on_pump_one_message = [&] { ++pumps; };
  std::string source;
  for (int i = 0; i < 125; ++i) source += "OP_NO_EFFECT\n";
  load("busy", source + "end\n");
  EXPECT_EQ(pumps, 1);
}

// A loop of requests the world carries out (clones added for ever) still pumps messages, so the
// player can quit it; the world's count of requests stops the test if it does not.
TEST_F(ScriptTest, ALoopOfRequestsStillPumpsMessages) {
  int pumps = 0, requests = 0;
  engine_host_.on_pump_one_message = [&] {
    if (++pumps == 3) state_->stop = true;
  };
  world_host_.on_carry_out_request = [&](int, const Request&, Process&) {
    if (++requests == 1000) state_->stop = true;
  };
  load("cloner", "loop:\npush \"copy\"\npush \"cloner\"\nOP_ADD_CLONE\njump loop\nend\n");
  EXPECT_EQ(pumps, 3);
  EXPECT_LT(requests, 1000);
}

// A world op that starts a new process of the running object at the entry in its argument.
void install_spawner(ScriptState& state) {
  register_world_op(state, 104 /* OP_SCENE_ON */, [](OpCall& c) {
    start_process(c.state, *c.process.object, c.process.object->use, false);
    return kOpContinue;
  });
}

TEST_F(ScriptTest, ProcessesCreatedInLowerSlotsWaitForTheNextPass) {
  install_spawner(*state_);
  ScriptObject& filler = load("filler", "OP_YIELD\nend\n");
  state_->processes[0].state = PS_PASSIVE;
  for (int i = 1; i < 10; ++i) state_->processes[start_process(*state_, filler, 0, false)].state = PS_PASSIVE;
  ScriptObject& low = load("low", "on use\n  push \"low\"\n  OP_POSTINC\n  OP_POP\nend\nOP_YIELD\nOP_SCENE_ON\nend\n");
  ASSERT_EQ(slot_of(*state_, process_of(low, 0)), 10);
  state_->processes[3].state = PS_FREE;
  schedule(*state_);  // slot 10 starts the handler in slot 3
  EXPECT_EQ(state_->processes[3].state, PS_ACTIVE);
  EXPECT_EQ(var("low"), -999999);
  schedule(*state_);
  EXPECT_EQ(var("low"), 1);

  // Started from slot 3 into slot 10, it runs in the same pass.
  ScriptObject& high = load("high", "on use\n  push \"high\"\n  OP_POSTINC\n  OP_POP\nend\nOP_YIELD\nOP_SCENE_ON\nend\n");
  ASSERT_EQ(slot_of(*state_, process_of(high, 0)), 3);
  schedule(*state_);
  EXPECT_EQ(var("high"), 1);
}

TEST_F(ScriptTest, FullProcessTable) {
  ScriptObject& o = load("filler", "OP_YIELD\nend\n");
  while (start_process(*state_, o, 0, false) >= 0) {
  }
  EXPECT_EQ(log_count("process table full\n"), 1);
  ScriptObject& late = make_object("late");
  add_record("late", "push 1\nset \"late\"\nend\n");
  EXPECT_EQ(load_object_code(*state_, late, "late", 1), -1);
  EXPECT_EQ(var("late"), -999999);
}

TEST_F(ScriptTest, UserActionsAreBlockedWhileTheirHandlerRuns) {
  ScriptObject& o = load("door", "on use\n  OP_YIELD\n  push \"uses\"\n  OP_POSTINC\n  OP_POP\nend\n"
                                 "on doubleuse\n  push 1\n  set \"double\"\nend\n"
                                 "on info\n  OP_YIELD\nend\nend\n");
  const int first = start_action(*state_, o, o.use, 'U');
  ASSERT_GE(first, 0);
  run_process(*state_, first);  // waits at its yield
  EXPECT_EQ(start_action(*state_, o, o.use, 'U'), -1);
  EXPECT_EQ(log_count("Skipping next user action (action is already running).\n"), 1);
  EXPECT_GE(start_action(*state_, o, o.info, 'I'), 0);  // other actions are not blocked

  // A double click replaces the first click's handler only while it still waits.
  state_->processes[first].state = PS_PASSIVE;
  const int second = start_double_action(*state_, o, o.doubleuse, 'U');
  ASSERT_GE(second, 0);
  run_process(*state_, second);
  EXPECT_EQ(var("double"), 1);
  EXPECT_EQ(var("uses"), -999999);
  EXPECT_EQ(start_double_action(*state_, o, o.doubleuse, 'U'), -1);  // the first handler has gone
}

TEST_F(ScriptTest, UserActionsAreDroppedWhileThePlayerIsLocked) {
  ScriptObject& o = load("door", "on use\n  push 1\n  set \"used\"\nend\nend\n");
  user_off(*state_);
  const int slot = start_action(*state_, o, o.use, 'U');
  run_process(*state_, slot);
  EXPECT_EQ(state_->processes[slot].state, PS_FREE);
  EXPECT_EQ(var("used"), -999999);
  user_on(*state_);
  user_on(*state_);
  EXPECT_EQ(state_->user_enabled, 1);
  EXPECT_EQ(log_count("user_enabled to (2) - corrected to 1\n"), 1);
  run_process(*state_, start_action(*state_, o, o.use, 'U'));
  EXPECT_EQ(var("used"), 1);
}

TEST_F(ScriptTest, WorldOpsGetTheirArgumentsAndDefaultToNeutral) {
  std::vector<std::string> seen;
  ASSERT_TRUE(register_world_op(*state_, 90 /* OP_WALK */, [&](OpCall& c) {
    seen.push_back(std::string(c.str(0)) + "|" + c.str(1) + "|" + std::to_string(c.args[2]));
    c.process.state = PS_PASSIVE;  // waits for the walk
    return kOpContinue;
  }));
  EXPECT_FALSE(register_world_op(*state_, OP_ADD, [](OpCall&) { return kOpContinue; }));
  EXPECT_FALSE(register_world_op(*state_, OP_ON_USE, [](OpCall&) { return kOpContinue; }));
  EXPECT_FALSE(register_world_op(*state_, 64, [](OpCall&) { return kOpContinue; }));
  ScriptObject& o = load("walker", "push \"hero\"\npush \"exit\"\npush 4\nOP_WALK\npush 1\nset \"arrived\"\n"
                                   "push \"somewhere\"\nOP_REGION_X\nset \"rx\"\nend\n");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "hero|exit|4");
  EXPECT_EQ(var("arrived"), -999999);
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->sp, 0);
  wake(*p);
  schedule(*state_);
  EXPECT_EQ(var("arrived"), 1);
  EXPECT_EQ(var("rx"), -1);
  EXPECT_EQ(log_count("Instruction OP_REGION_X is not available in this engine (object walker)\n"), 1);
}

TEST_F(ScriptTest, FailingWorldOpEndsTheProcessAtTheNextFetch) {
  register_world_op(*state_, 66 /* OP_SET_PICTURE */, [](OpCall& c) {
    c.fail = true;
    return kOpContinue;
  });
  load("pic", "push \"nothing\"\nOP_SET_PICTURE\npush 1\nset \"after\"\nend\n");
  EXPECT_EQ(var("after"), -999999);
}

TEST_F(ScriptTest, RequestsAreCarriedOutBetweenRuns) {
  std::vector<std::string> done;
  world_host_.on_carry_out_request = [&](int code, const Request& r, Process& p) {
    done.push_back(std::to_string(code) + ":" + r.name + ":" + r.second + ":" + std::to_string(p.state));
  };
  std::string pending;
  world_host_.on_set_pending_screen = [&](const char* name, bool fresh) { pending = std::string(name) + (fresh ? "!" : ""); };
  ScriptObject& o = load("hall", "push \"chair\"\nOP_ADD_OBJECT\npush \"chair.2\"\npush \"chair\"\nOP_ADD_CLONE\n"
                                 "push 3\npush -1\nOP_MOUSE_AREA_MODE\npush 1\nset \"went_on\"\n"
                                 "push \"garden\"\nOP_GOTO_SCREEN_FRESH\npush 1\nset \"never\"\nend\n");
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0], "8:chair::1");
  EXPECT_EQ(done[1], "9:chair.2:chair:1");
  EXPECT_EQ(state_->request.number, 3);
  EXPECT_EQ(state_->request.mode, -1);
  EXPECT_EQ(var("went_on"), 1);
  EXPECT_EQ(pending, "garden!");
  EXPECT_EQ(var("never"), -999999);
  EXPECT_EQ(process_of(o), nullptr);
  EXPECT_EQ(o.busy, 0);
}

TEST_F(ScriptTest, ObjectRemovedByItsOwnCodeIsFreedWhenItsLastProcessEnds) {
  int removed = 0;
  world_host_.on_remove_object = [&](ScriptObject&) { ++removed; };
  ScriptObject& o = load("ghost", "on use\n  OP_YIELD\n  OP_YIELD\nend\nOP_YIELD\nend\n");
  const int use = start_action(*state_, o, o.use, 'U');
  run_process(*state_, use);
  o.present = 0;
  schedule(*state_);  // the main code ends; the use handler still waits
  EXPECT_EQ(removed, 0);
  schedule(*state_);
  EXPECT_EQ(removed, 1);
}

TEST_F(ScriptTest, ScreenProcessesAndObjectProcesses) {
  ScriptObject& a = load("a", "OP_YIELD\nend\n");
  state_->current_screen = 2;
  ScriptObject& b = load("b", "OP_YIELD\nend\n");
  EXPECT_NE(process_of(a), nullptr);
  free_screen_processes(*state_);
  EXPECT_NE(process_of(a), nullptr);
  EXPECT_EQ(process_of(b), nullptr);
  int released = 0;
  engine_host_.on_release_process = [&](Process&) { ++released; };
  end_object_processes(*state_, &a);
  EXPECT_EQ(process_of(a), nullptr);
  EXPECT_EQ(released, 1);
  EXPECT_STREQ(process_state_name(PS_PASSIVE), "PS_PASSIVE");
  EXPECT_STREQ(process_state_name(9), "unknown");
}

TEST_F(ScriptTest, IsHandlerEntry) {
  ScriptObject& o = load("h", ".with_slots 1\non use\nend\non with \"x\"\nend\non init\nend\nend\n", 0);
  Process p{};
  p.object = &o;
  const struct {
    std::int32_t entry;
    bool expected;
  } cases[] = {{o.use, true}, {o.with_handlers[0].entry, true}, {o.init, false}, {0, false}};
  for (const auto& c : cases) {
    p.entry = c.entry;
    EXPECT_EQ(is_handler_entry(p), c.expected) << c.entry;
  }
}

// The curtain against a screen whose fade density the test keeps.
class CurtainTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    world_host_.on_fade_density = [this] { return density_; };
    world_host_.on_set_fade_density = [this](std::int32_t d) {
      density_ = d;
      history_.push_back(d);
    };
  }
  std::int32_t density_ = 0;
  std::vector<std::int32_t> history_;
};

TEST_F(CurtainTest, ClosingTakesTwentyStepsAndWakesTheProcessAfterTheLast) {
  ScriptObject& o = load("fader", "push 50\npush 0\npush 0\nOP_CURTAIN\npush 1\nset \"after\"\nend\n");
  Process* p = process_of(o);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->state, PS_PASSIVE);
  EXPECT_EQ(state_->sysuser_enabled, 0);
  for (int frame = 1; frame < 20; ++frame) schedule(*state_);
  ASSERT_EQ(history_.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(history_[i], 5 * (i + 1)) << i;
  EXPECT_EQ(var("after"), -999999);
  schedule(*state_);  // the frame after the last step
  EXPECT_EQ(var("after"), 1);
  EXPECT_EQ(state_->sysuser_enabled, 1);
  EXPECT_FALSE(curtain_running(*state_));
  EXPECT_EQ(state_->engine.ints[kVarScreenCurtain], 50);

  // Opening fades back from 100 to the saved density.
  history_.clear();
  open_curtain(*state_);
  for (int frame = 0; frame < 20; ++frame) schedule(*state_);
  EXPECT_EQ(history_.front(), 95);
  EXPECT_EQ(history_.back(), 0);
  EXPECT_FALSE(curtain_running(*state_));
}

TEST_F(CurtainTest, EmptyCurtainDoesNothing) {
  load("fader", "push 0\npush 0\npush 0\nOP_CURTAIN\npush 1\nset \"after\"\nend\n");
  EXPECT_EQ(var("after"), 1);
  EXPECT_FALSE(curtain_running(*state_));
  EXPECT_EQ(state_->sysuser_enabled, 1);
}

TEST_F(CurtainTest, MusicVolumeSetDuringAFadeOutBecomesItsBase) {
  start_curtain(*state_, kCurtainEngine, 0, 0, 1, false);
  for (int i = 0; i < 9; ++i) curtain_step(*state_);  // counter 50
  EXPECT_EQ(state_->engine.ints[kVarMusicVolume], 40);
  set_engine_int(*state_, "music_volume", 50);
  curtain_step(*state_);  // counter 45
  EXPECT_EQ(state_->engine.ints[kVarMusicVolume], 22);
  EXPECT_EQ(state_->engine.ints[kVarSoundVolume], 100);
}

// The player's volume setting wins over what a curtain remembered, whenever it is set: the
// opening curtain of the next screen fades toward the new setting.
TEST_F(CurtainTest, VolumeSetBetweenCurtainsIsWhatTheNextOpeningRestores) {
  auto run_out = [this] {
    while (curtain_running(*state_)) curtain_step(*state_);
  };
  const struct {
    const char* when;
    int close_steps;  // -1: no closing curtain; else the steps of a closing one before the set
  } cases[] = {{"between two openings", -1}, {"during a closing fade", 8}, {"after a closing fade", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    init_engine_vars(state_->engine);
    state_->curtain = Curtain{};
    open_curtain(*state_);  // the first screen
    run_out();
    ASSERT_EQ(state_->engine.ints[kVarMusicVolume], 80);
    if (c.close_steps >= 0) {
      start_curtain(*state_, kCurtainEngine, 1, 1, 1, true);
      for (int i = 0; i < c.close_steps && curtain_running(*state_); ++i) curtain_step(*state_);
    }
    set_engine_int(*state_, "music_volume", 25);
    set_engine_int(*state_, "sound_volume", 50);
    run_out();
    open_curtain(*state_);  // the next screen
    EXPECT_LT(state_->engine.ints[kVarMusicVolume], 25);  // fading in
    run_out();
    EXPECT_EQ(state_->engine.ints[kVarMusicVolume], 25);
    EXPECT_EQ(state_->engine.ints[kVarSoundVolume], 50);
  }
}

// A saved game keeps the settings, never a frame of a fade.
TEST_F(CurtainTest, SettledVariablesHoldTheVolumesAFadeGoesToward) {
  open_curtain(*state_);
  while (curtain_running(*state_)) curtain_step(*state_);
  set_engine_int(*state_, "music_volume", 60);
  open_curtain(*state_);  // the first step already ran
  ASSERT_EQ(state_->engine.ints[kVarMusicVolume], 3);
  const EngineVars settled = settled_engine_vars(*state_);
  EXPECT_EQ(settled.ints[kVarMusicVolume], 60);
  EXPECT_EQ(settled.ints[kVarSoundVolume], 100);
  EXPECT_EQ(settled.ints[kVarOldMusicVolume], 60);
  while (curtain_running(*state_)) curtain_step(*state_);
  EXPECT_EQ(settled_engine_vars(*state_).ints[kVarMusicVolume], 60);
}

TEST_F(CurtainTest, HugeRememberedVolumesDoNotOverflow) {
  // A saved game may hold any volume: the fade's shares are computed in 64 bits.
  set_engine_int(*state_, "music_volume", INT_MAX);
  start_curtain(*state_, kCurtainEngine, 0, 0, 1, false);
  curtain_step(*state_);
  const std::int64_t n = state_->curtain.counter;
  EXPECT_EQ(state_->engine.ints[kVarMusicVolume], static_cast<std::int32_t>(n * INT_MAX / 100));
}

TEST_F(CurtainTest, StopFlagLeavesTheScreenClear) {
  start_curtain(*state_, kCurtainEngine, 1, 0, 0, false);
  curtain_step(*state_);
  state_->stop = true;
  curtain_step(*state_);
  EXPECT_EQ(density_, 0);
}

TEST_F(CurtainTest, LeaveThatNeverEndsOpensAgain) {
  start_curtain(*state_, kCurtainLeaveOwner, 1, 0, 0, false);
  for (int i = 0; i < 19; ++i) curtain_step(*state_);
  for (int i = 0; i <= kLeaveWaitLimit + 1; ++i) curtain_step(*state_);
  EXPECT_EQ(log_count("Hiding process - emergency break (251)\n"), 1);
  EXPECT_EQ(state_->curtain.bits, 8 | 16 | 32);  // fading in again with the stored amounts
}

}  // namespace
}  // namespace vexa::script::test

namespace vexa::script::test {
namespace {

// Found by fuzzing: init declarations inside init bodies nest and restart without ever
// yielding; raising the stop flag must unwind the whole chain at once.
TEST_F(ScriptTest, NestedInitChainUnwindsOnStop) {
  int ended = 0;
  engine_host_.on_release_process = [&](Process&) {
    if (++ended == 50) state_->stop = true;
  };
  add_record("chain", ".code ae 93 93 93 93 8d ae 2f 95 ae ae 36 38 00 00 38 ee 29 ae 3a f4 ff\n");
  ScriptObject& o = make_object("chain");
  EXPECT_EQ(load_object_code(*state_, o, "chain", 1), 1);
  EXPECT_LE(ended, 60);
  state_->stop = false;
}

}  // namespace
}  // namespace vexa::script::test
