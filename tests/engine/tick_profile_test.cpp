// The tick profile: the shares and the summary line it logs, and the idle step's time handed to
// the parts of the tick once the profile is on and the steps are timed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/engine.h"
#include "engine/tick_profile.h"
#include "platform/headless/headless_platform.h"

using namespace vexa::engine;

namespace {

TEST(TickProfile, OtherIsWhatTheTimedPartsLeaveAndSharesAddUp) {
  TickProfile p;
  EXPECT_EQ(part_percent(p, TickPart::Script), 0);  // nothing timed yet
  p.total = 1000;
  p.nanoseconds[static_cast<int>(TickPart::Script)] = 500;
  p.nanoseconds[static_cast<int>(TickPart::Composing)] = 250;
  p.nanoseconds[static_cast<int>(TickPart::Sound)] = 100;
  EXPECT_EQ(part_nanoseconds(p, TickPart::Other), 150);
  EXPECT_DOUBLE_EQ(part_percent(p, TickPart::Script), 50);
  double sum = 0;
  for (int i = 0; i < kTickParts; ++i) sum += part_percent(p, static_cast<TickPart>(i));
  EXPECT_DOUBLE_EQ(sum, 100);
  // Parts measured apart from the total may sum above it: Other is never negative.
  p.nanoseconds[static_cast<int>(TickPart::Characters)] = 400;
  EXPECT_EQ(part_nanoseconds(p, TickPart::Other), 0);
}

TEST(TickProfile, SummaryNamesEveryPart) {
  TickProfile p;
  p.total = 2'000'000'000;  // 2 s
  p.nanoseconds[static_cast<int>(TickPart::Script)] = 500'000'000;
  const std::string line = profile_summary(p, 100);
  EXPECT_EQ(line.rfind("Tick profile: 100 ticks in 2.000 s (50.0 ticks per second); script 25.0%, characters 0.0%", 0),
            0u)
      << line;
  for (const char* name : kTickPartNames) EXPECT_NE(line.find(std::string(" ") + name + " "), std::string::npos) << name;
  EXPECT_NE(line.find("other 75.0%"), std::string::npos) << line;
  EXPECT_EQ(line.back(), '\n');
}

// Idle steps over fake tick steps: the script step takes a known least time.
constexpr auto kScriptTime = std::chrono::microseconds(200);

struct BusyScriptSteps final : TickSteps {
  void run_processes() override {
    const auto until = std::chrono::steady_clock::now() + kScriptTime;
    while (std::chrono::steady_clock::now() < until) {
    }
  }
};

class ProfiledTick : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.platform = vexa::platform::make_headless_platform();
    engine.run.wire_subsystems = false;
    engine.options.normalize_speed = 0;
    engine.tick.running = true;
    engine.steps = &steps;
  }
  BusyScriptSteps steps;
  Engine engine;
};

TEST_F(ProfiledTick, TimesEachPartOnlyWhileOn) {
  for (int i = 0; i < 5; ++i) idle_step(engine);
  const TickProfile& p = engine.tick.profile;
  EXPECT_EQ(p.steps, 0);
  EXPECT_EQ(p.total, 0);
  for (std::int64_t ns : p.nanoseconds) EXPECT_EQ(ns, 0);

  engine.tick.profile.on = true;
  profile_tick_steps(engine);
  for (int i = 0; i < 5; ++i) idle_step(engine);
  EXPECT_EQ(p.steps, 5);
  EXPECT_GE(p.nanoseconds[static_cast<int>(TickPart::Script)],
            std::chrono::duration_cast<std::chrono::nanoseconds>(kScriptTime).count() * 5);
  std::int64_t parts = 0;
  for (int i = 0; i < kTickParts; ++i) parts += part_nanoseconds(p, static_cast<TickPart>(i));
  EXPECT_EQ(parts, p.total);  // the parts and Other make up the whole step
  EXPECT_EQ(p.nanoseconds[static_cast<int>(TickPart::Waiting)], 0);  // unpaced
}

}  // namespace
