// The animation layer without media, and the CD instructions with and without a CD control:
// nothing loads or plays, the scripts go on, the control hears each instruction in order.
#include "anim_fixture.h"

namespace vexa::world::test {
namespace {

// Runs the animation layer through the shared fixture with parts taken away: first the media
// interface, then the CD control. Each script ends by setting a variable, so reading 1 from it
// shows that the script got past the instructions under test.
class AnimMediaTest : public AnimTest {};

TEST_F(AnimMediaTest, WithoutMediaNothingLoadsOrPlaysAndTheScriptGoesOn) {
  // The names are still registered below, so the loads fail for want of media and not at the name
  // lookup.
  anim_.media = nullptr;
  add_anim("door", FakeAnim{});
  add_sample("bell", 3);
  add_screen("room", "push \"door\"\nOP_START_ANIMATION\npush \"bell\"\nOP_START_SAMPLE\npush 1\nset \"done\"\n");
  go("room");
  tick(3);
  EXPECT_EQ(var("done"), 1);
  EXPECT_EQ(animation_count(), 0);
  EXPECT_EQ(sound_count(), 0);
  EXPECT_EQ(loaded_animations_, 0);
  EXPECT_EQ(mixer_.plays, 0);
  // One message after three ticks: a failed load is not tried again.
  EXPECT_EQ(log_count("Cannot load animation door.flc.\n"), 1);
  EXPECT_EQ(log_count("Loading sample bell(bell.wav) :1\n"), 1);
}

struct RecordingCd final : CdControl {
  void play(int track) override { calls.push_back("play " + std::to_string(track)); }
  void stop() override { calls.push_back("stop"); }
  void pause() override { calls.push_back("pause"); }
  void resume() override { calls.push_back("resume"); }
  std::vector<std::string> calls;
};

TEST_F(AnimMediaTest, CdInstructionsReachTheControlInOrderOrDoNothingWithout) {
  for (bool with_control : {true, false}) {
    // Each pass has its own screen and variable, so the second cannot succeed on a 1 left by the
    // first.
    const std::string room = with_control ? "cdroom" : "quiet";
    SCOPED_TRACE(room);
    RecordingCd cd;
    anim_.cd = with_control ? &cd : nullptr;
    add_screen(room, "push 2\nOP_CD_PLAY\nOP_CD_PAUSE\nOP_CD_RESUME\nOP_CD_STOP\npush 1\nset \"" + room + "_done\"\n");
    go(room.c_str());
    EXPECT_EQ(var((room + "_done").c_str()), 1);
    const std::vector<std::string> expected =
        with_control ? std::vector<std::string>{"play 2", "pause", "resume", "stop"} : std::vector<std::string>{};
    EXPECT_EQ(cd.calls, expected);
    // `cd` dies with this pass while anim_ lives on, so the pointer must not stay behind.
    anim_.cd = nullptr;
  }
}

}  // namespace
}  // namespace vexa::world::test
