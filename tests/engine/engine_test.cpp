// The command line, the frame tick's order and results, pacing and the whole entry sequence.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"

using namespace vexa::core;
using namespace vexa::engine;
using vexa::platform::HeadlessPlatform;

namespace {

TEST(SplitCommandLine, Table) {
  const struct {
    const char* line;
    bool windowed;
    std::vector<std::string> words;  // words 1..argc-1
  } cases[] = {
      {"", false, {}},
      {"w", true, {}},
      {"w kitchen", true, {"kitchen"}},
      {"wkitchen", true, {"kitchen"}},
      {"kitchen", false, {"kitchen"}},
      {"main  second   third", false, {"main", "second", "third"}},
      {" w", false, {"", "w"}},  // only the very first character is tested
      {"a b c d e f g h i j k", false, {"a", "b", "c", "d", "e", "f", "g", "h", "i j k"}},
  };
  for (const auto& c : cases) {
    CommandLine cl;
    int argc = split_command_line(c.line, cl);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(cl.windowed, c.windowed);
    ASSERT_EQ(argc, static_cast<int>(c.words.size()) + 1);
    EXPECT_EQ(cl.words[0], cl.words[1]);
    for (std::size_t i = 0; i < c.words.size(); ++i) EXPECT_STREQ(cl.words[i + 1], c.words[i].c_str());
  }
}

TEST(DefaultPalette, CubeAndFixedEntries) {
  std::uint8_t pal[768];
  install_default_palette(pal);
  EXPECT_EQ(pal[0] + pal[1] + pal[2], 0);
  EXPECT_EQ(pal[3], 200);
  EXPECT_EQ(pal[255 * 3], 255);
  EXPECT_EQ(pal[255 * 3 + 2], 255);
  EXPECT_EQ(pal[0x49 * 3 + 0], 2 * 255 / 7);  // 010 010 01
  EXPECT_EQ(pal[0x49 * 3 + 1], 2 * 255 / 7);
  EXPECT_EQ(pal[0x49 * 3 + 2], 1 * 255 / 3);
}

// The world reads the engine's facts instead of copies: the palette and shadow level of the
// graphics state, the options, and the one random generator that scripts and animations share.
TEST(EngineWiring, TheWorldSharesTheEnginesFacts) {
  Engine engine;
  engine.platform = vexa::platform::make_headless_platform();
  wire_subsystems(engine);
  create_world(engine);
  EXPECT_EQ(engine.world->palette, engine.graphics.palette);
  EXPECT_EQ(engine.world->shadow_level, &engine.graphics.shadow_level);
  EXPECT_EQ(engine.world->bw_work_area, engine.graphics.bw_work_area.data());
  EXPECT_EQ(engine.world->bw_drawn, &engine.graphics.bw_drawn);  // the overlay's clear finds what the world drew
  EXPECT_EQ(&engine.world->options, &engine.options);
  EXPECT_EQ(engine.script->random, &engine.random);
  EXPECT_EQ(engine.animation->random, &engine.random);

  // The links: the mouse position is the input layer's and the end flag the player layer's; the
  // rest is neutral.
  ASSERT_NE(engine.world->cursor, nullptr);
  ASSERT_NE(engine.world->interaction, nullptr);
  ASSERT_NE(engine.world->character, nullptr);
  engine.input.tick_mouse_x = 12;
  engine.input.tick_mouse_y = 34;
  int x = 0, y = 0;
  engine.world->cursor->mouse_world_position(x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  engine.world->interaction->raise_end_flag();
  EXPECT_TRUE(player_state(engine)->end_flag);
  EXPECT_FALSE(engine.world->character->shown());
}

// Tick steps that write their names into a trace, count composes, restores and presents, and
// let a test act inside the process step and set the music volume.
struct TraceSteps final : TickSteps {
  Engine* engine = nullptr;
  std::vector<std::string> trace;
  int end_flag = 1;
  bool request_in_processes = false;
  std::function<void()> in_processes;  // run by the process step when set
  int composed = 0, restored = 0, presented = 0;
  bool has_music = false, fading = false;
  int volume = 0;

  void restore_background() override {
    trace.push_back("restore");
    ++restored;
  }
  int check_end_flag() override {
    trace.push_back("end_flag");
    return end_flag;
  }
  // The animations step names the screen it runs on: the screen change came before it.
  void animation_tick() override {
    trace.push_back(engine->world->screen ? std::string("animations in ") + engine->world->screen->name
                                          : std::string("animations"));
  }
  void sound_tick() override { trace.push_back("sounds"); }
  void run_processes() override {
    trace.push_back("processes");
    if (in_processes) in_processes();
    if (request_in_processes) vexa::world::request_screen(*engine->world, "next", vexa::world::kEntryNormal);
  }
  void read_mouse(int& x, int& y) override {
    trace.push_back("mouse");
    x = 7;
    y = 9;
  }
  void update_mouse_areas(int x, int y) override { trace.push_back("areas " + std::to_string(x) + "," + std::to_string(y)); }
  void update_inventory_region(int, int) override { trace.push_back("inventory"); }
  void update_hovered(int, int) override { trace.push_back("hovered"); }
  void dispatch_event() override { trace.push_back("event"); }
  void move_character() override { trace.push_back("character"); }
  void check_traps() override { trace.push_back("traps"); }
  void cursor_animation() override { trace.push_back("cursor"); }
  void scroll_follow() override { trace.push_back("scroll"); }
  void tool_tick() override { trace.push_back("tool"); }
  void compose() override {
    trace.push_back("compose");
    ++composed;
  }
  void present() override { ++presented; }
  bool music_volume(int& v) override {
    v = volume;
    return has_music;
  }
  bool fade_in_progress() override { return fading; }
};

// An engine on the headless platform's virtual clock with a world of no data and tracing steps.
class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_log();
    throw_on_fatal();
    vexa::platform::HeadlessOptions options;
    options.fast_clock = true;
    auto p = std::make_unique<HeadlessPlatform>(options);
    headless = p.get();
    engine.platform = std::move(p);
    engine.run.wire_subsystems = false;
    engine.options.normalize_speed = 0;
    engine.script = vexa::script::make_script_state();
    engine.world = vexa::world::make_world_state(engine.script.get(), engine.options, 640, 480, 8);
    steps.engine = &engine;
    engine.steps = &steps;
  }
  void TearDown() override {
    if (engine.world && engine.world->screen) vexa::world::free_screen(*engine.world, engine.world->screen);
    reset_log();
  }
  std::uint64_t now() { return headless->performance_counter(); }
  Engine engine;
  TraceSteps steps;
  HeadlessPlatform* headless = nullptr;
  std::vector<std::string>& trace = steps.trace;
  int& end_flag = steps.end_flag;
  bool& request_in_processes = steps.request_in_processes;
};

TEST_F(TickTest, StepsRunInTheirFixedOrder) {
  EXPECT_EQ(frame_tick(engine), 1);
  const std::vector<std::string> expected = {"restore", "end_flag", "animations", "sounds", "processes",
                                             "mouse", "areas 7,9", "inventory", "hovered", "event",
                                             "character", "traps", "cursor", "scroll", "tool", "compose"};
  EXPECT_EQ(trace, expected);
}

TEST_F(TickTest, QuitRequestEndsTheTickEarly) {
  end_flag = 0;
  EXPECT_EQ(frame_tick(engine), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"restore", "end_flag"}));
}

TEST_F(TickTest, ScreenRequestSkipsTheFrameAndLoadsFirstNextTick) {
  request_in_processes = true;
  EXPECT_EQ(frame_tick(engine), 2);
  EXPECT_EQ(trace.back(), "tool");  // nothing composed
  request_in_processes = false;
  trace.clear();
  EXPECT_EQ(frame_tick(engine), 1);
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[2], "animations in next");  // the world's screen change ran before the animations
  EXPECT_FALSE(engine.world->screen_pending);
}

TEST_F(TickTest, SlowComputerModeComposesEverySecondTick) {
  engine.options.slowcomp = 1;
  engine.options.normalize_speed = 1;
  std::uint64_t start = now();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(frame_tick(engine), 1);
  EXPECT_EQ(steps.composed, 25);
  EXPECT_EQ(steps.restored, 25);
  // Logic ran 50 ticks in two seconds of virtual time: the paced ticks wait two spans.
  double seconds = static_cast<double>(now() - start) / HeadlessPlatform::kFrequency;
  EXPECT_NEAR(seconds, 2.0, 0.1);
}

TEST_F(TickTest, PacingNeverStartsEarlyAndNeverMakesUpASlowTick) {
  engine.options.normalize_speed = 1;
  const std::uint64_t span = HeadlessPlatform::kFrequency / kTicksPerSecond;
  std::vector<std::uint64_t> starts;
  int tick = 0;
  steps.in_processes = [&] {
    starts.push_back(now());
    if (++tick == 5) headless->sleep_ms(120);  // one slow tick of three spans
  };
  engine.tick.last_tick = now();
  for (int i = 0; i < 10; ++i) frame_tick(engine);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], i == 5 ? span * 3 : span) << "tick " << i;
    if (i != 5) {
      EXPECT_LE(starts[i] - starts[i - 1], span + span / 10) << "tick " << i;
    }
  }
  EXPECT_LT(headless->sleep_count(), 10 * 5);  // real sleeps, not a spin
}

TEST_F(TickTest, UnpacedTicksDoNotWait) {
  for (int i = 0; i < 50; ++i) frame_tick(engine);
  EXPECT_EQ(headless->sleep_count(), 0);
}

TEST_F(TickTest, MusicVolumeChangesAreLoggedOnceAndNotWhileFading) {
  attach_log_stream(std::tmpfile(), true);
  int& volume = steps.volume;
  bool& fading = steps.fading;
  steps.has_music = true;
  volume = 80;
  frame_tick(engine);
  EXPECT_STREQ(log_state().last_message, "music_volume=80\n");
  log_printf(0, "other\n");
  frame_tick(engine);
  EXPECT_STREQ(log_state().last_message, "other\n");
  volume = 40;
  fading = true;
  frame_tick(engine);
  EXPECT_STREQ(log_state().last_message, "other\n");
  fading = false;
  frame_tick(engine);
  EXPECT_STREQ(log_state().last_message, "music_volume=40\n");
}

TEST_F(TickTest, IdleStepWaitsWhileInactiveAndPresentsComposedFrames) {
  const int& presented = steps.presented;
  engine.tick.running = false;
  idle_step(engine);
  EXPECT_TRUE(trace.empty());
  engine.tick.running = true;
  idle_step(engine);
  idle_step(engine);
  EXPECT_EQ(presented, 2);
  EXPECT_TRUE(engine.tick.hide_cursor);
  end_flag = 0;
  idle_step(engine);
  EXPECT_TRUE(engine.tick.quit_requested);
  EXPECT_EQ(presented, 2);
}

TEST_F(TickTest, WindowEventsStopAndStartTicks) {
  headless->push_event({vexa::platform::EventType::Inactive});
  headless->push_event({vexa::platform::EventType::Active});
  headless->push_event({vexa::platform::EventType::Quit});
  engine.tick.running = true;
  EXPECT_EQ(pump_one_message(engine), 0);
  EXPECT_FALSE(engine.tick.running);
  EXPECT_EQ(pump_one_message(engine), 0);
  EXPECT_TRUE(engine.tick.running);
  EXPECT_EQ(pump_one_message(engine), 1);
  EXPECT_EQ(pump_one_message(engine), 0);  // nothing waits
}

TEST_F(TickTest, RunEngineTicksStartsMainAndShutsDownNormally) {
  attach_log_stream(std::tmpfile(), true);
  engine.run.max_ticks = 50;
  log_state().loglevel = 2;
  EXPECT_EQ(run_engine(engine, "w"), 0);
  EXPECT_EQ(engine.tick.ticks, 50);
  EXPECT_TRUE(engine.command_line.windowed);
  ASSERT_NE(engine.world->screen, nullptr);
  EXPECT_STREQ(engine.world->screen->name, "main");
  EXPECT_STREQ(log_state().last_message, "VEXA normal shutdown\n");  // so the exit report shows no box
  EXPECT_FALSE(headless->is_open());
}

// The start-up warp puts the pointer at the view's centre for the first tick: the headless
// display sends no mouse event for a warp, so the input layer must know the place itself.
TEST_F(TickTest, FirstTickFindsThePointerAtTheCentre) {
  engine.run.max_ticks = 1;
  int x = -1, y = -1;
  steps.in_processes = [&] {
    vexa::interaction::read_mouse(engine.input);
    x = engine.input.game_x;
    y = engine.input.game_y;
  };
  run_engine(engine, "w");
  const vexa::core::VideoModeInfo& mode = video_mode(engine);
  EXPECT_EQ(x, mode.width / 2);
  EXPECT_EQ(y, mode.height / 2);
  EXPECT_EQ(headless->warp_count(), 1);
}

TEST_F(TickTest, RunEngineStartsTheNamedScreen) {
  engine.run.max_ticks = 1;
  run_engine(engine, "w  kitchen extra");
  ASSERT_NE(engine.world->screen, nullptr);
  EXPECT_STREQ(engine.world->screen->name, "kitchen");
}

}  // namespace
