// Screen sounds run headless: cycles, periodic and delayed plays, phase variables, preloaded
// samples, silence when sound is off, music across screen changes and in saved games, the
// sound groups and the film sound.
#include <algorithm>

#include "anim_fixture.h"

namespace vexa::world::test {
namespace {

// Drives screen sounds from assembled scripts against the fake mixer, where a sample's registered
// length counts ticks. A test registers samples and screens, enters a screen with go(), which can
// already start a play, and then advances with tick(). Within a tick the sound layer runs before
// the mixer, so a sample that ends is noticed one tick later. Scripts that must keep their sounds
// end in kHold, because an ending process takes its sounds along.
class SoundTest : public AnimTest {
 protected:
  // Ticks (1-based) on which a new play started, over `ticks` frame ticks.
  std::vector<int> play_ticks(int ticks) {
    std::vector<int> at;
    for (int i = 1; i <= ticks; ++i) {
      // Only the change of the counter is seen: several plays within one tick give one entry, and
      // a play started by go() beforehand gives none.
      int before = mixer_.plays;
      tick();
      if (mixer_.plays != before) at.push_back(i);
    }
    return at;
  }
};

TEST_F(SoundTest, TwoPlaysThenTheWaitingProcessGoesOn) {
  add_sample("bell", 3);
  add_screen("room", "push 2\nOP_SET_CYCLES\npush \"bell\"\nOP_START_SAMPLE\npush 1\nset \"done\"\n");
  go("room");
  EXPECT_EQ(mixer_.plays, 1);
  // The value read for a variable that the script has not set yet: the process still waits for its
  // sample.
  EXPECT_EQ(var("done"), -999999);
  std::vector<int> at = play_ticks(8);
  // Plays during ticks 0..2, again from tick 4 (the first tick that sees it ended) to 6.
  EXPECT_EQ(at, (std::vector<int>{4}));
  // The second play starts in tick 4 and ends with the mixer's turn in tick 6; tick 7 sees that,
  // so eight ticks are enough for the script to go on.
  EXPECT_EQ(var("done"), 1);
  EXPECT_EQ(sound_count(), 0);
  EXPECT_EQ(log_count("Loading sample bell(bell.wav) :0\n"), 1);
}

TEST_F(SoundTest, PeriodicPlaysRepeatForEver) {
  struct Case { int delay; std::vector<int> first_plays; };
  const Case cases[] = {
      {-1, {101, 202, 303}},  // plays of one tick: the next starts on the 101st tick after each end
      {0, {0, 102, 203}},     // at once, then periodically
      {10, {11, 112, 213}},   // a start delay replaces the first pause
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    add_sample("drip", 1);
    // Adding 1 gives room0, room1 and room11: distinct names without a minus sign.
    std::string name = "room" + std::to_string(c.delay + 1);
    add_screen(name, "push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\npush 100\nOP_SET_PERIODIC\npush " +
                         std::to_string(c.delay) + "\nOP_SET_DELAY\npush \"drip\"\nOP_START_SAMPLE\n" + kHold);
    // The counter still holds the previous case's plays; without the reset the check after go()
    // would record a false play at 0.
    mixer_.plays = 0;
    go(name.c_str());
    std::vector<int> at;
    // A play started by go() counts as tick 0. It gets its first mixer turn in tick 1 and ends
    // there, so the next one comes at 1 + 101 = 102, not at 101.
    if (mixer_.plays) at.push_back(0);
    std::vector<int> later = play_ticks(320);
    at.insert(at.end(), later.begin(), later.end());
    // 320 ticks reach the slowest third play (303) but also a fourth one in the other cases, such
    // as 304 after 203. The minimum keeps resize from padding a short list with zeros.
    at.resize(std::min<std::size_t>(at.size(), 3));
    EXPECT_EQ(at, c.first_plays);
    // The sound stays in the screen's list during the pause between plays.
    EXPECT_EQ(sound_count(), 1);
  }
}

TEST_F(SoundTest, PhaseVariableReadsOneWhilePlayingAndZeroAfter) {
  add_sample("wind", 4);
  add_screen("room", std::string("push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\npush \"wind\"\nOP_START_SAMPLE\n"
                                 "push 1\nset \"started\"\n") + kHold);
  go("room");
  // With a phase variable the script does not wait for the sample, unlike in the test of two plays
  // above.
  EXPECT_EQ(var("started"), 1);
  EXPECT_EQ(var("phase"), 1);
  // The sample ends in the mixer's turn of tick 4, after the sound layer has run, so the variable
  // still reads 1 until tick 5.
  tick(4);
  EXPECT_EQ(var("phase"), 1);
  tick();
  EXPECT_EQ(var("phase"), 0);
  EXPECT_EQ(sound_count(), 0);
}

TEST_F(SoundTest, PreloadedSampleStartsAndStopsOnRequest) {
  add_sample("horn", 50);
  add_screen("room", std::string("push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\nOP_SET_PRELOAD\n"
                                 "push \"horn\"\nOP_START_SAMPLE\n") + kHold);
  go("room");
  // The variable's index is the handle by which later calls find the sound.
  const int index = var_index("phase");
  EXPECT_EQ(mixer_.plays, 0);
  tick();
  EXPECT_EQ(var("phase"), 0);  // loaded, not playing
  play_preloaded_sound(anim_, *world_, screen(), index);
  // The call only leaves a request in the variable; the next tick starts the play and turns the
  // value into 1.
  EXPECT_EQ(var("phase"), kPhasePlayBit);
  tick();
  EXPECT_EQ(mixer_.plays, 1);
  EXPECT_EQ(var("phase"), 1);
  play_preloaded_sound(anim_, *world_, screen(), index);  // again while playing: restarts it
  tick();
  EXPECT_EQ(mixer_.plays, 2);
  // Two plays but one busy slot: the restart gave up the first slot.
  EXPECT_EQ(mixer_.active(), 1);
  stop_sound(anim_, *world_, screen(), index);
  tick();
  EXPECT_EQ(mixer_.active(), 0);
  EXPECT_EQ(var("phase"), 0);
  EXPECT_EQ(sound_count(), 0);
  // The sound has left the list, so this second stop finds nothing and logs the one message
  // expected below.
  stop_sound(anim_, *world_, screen(), index);
  EXPECT_EQ(log_count("Cannot find sample associated with phase_var phase.\n"), 1);
}

TEST_F(SoundTest, WithoutSoundTheProcessSleepsForTheSampleLength) {
  mixer_.on = false;
  add_sample("long", 176400 * 2);  // two seconds of 44100 Hz stereo
  add_screen("room", "push \"long\"\nOP_START_SAMPLE\npush 1\nset \"done\"\n");
  go("room");
  script::Process* p = nullptr;
  for (script::Process& q : script_->processes)
    if (q.state == script::PS_ACTIVE) p = &q;
  ASSERT_NE(p, nullptr);
  // 44100 Hz x 2 channels x 2 bytes is 176400 bytes a second, so the sample lasts two seconds; 48
  // ticks of sleep means 24 ticks a second.
  EXPECT_EQ(p->sleep, 48);
  tick(48);
  // All 48 ticks are slept through; the script goes on in the 49th.
  EXPECT_EQ(var("done"), -999999);
  tick();
  EXPECT_EQ(var("done"), 1);
}

TEST_F(SoundTest, SampleThatDoesNotLoadIsSkipped) {
  // Only the name is registered, not the file, so "ghost" fails at loading, while "nothing"
  // already fails at the name lookup.
  fnames_.put("ghost", "ghost.wav");
  add_screen("room", "push \"ghost\"\nOP_START_SAMPLE\npush \"nothing\"\nOP_START_SAMPLE\npush 1\nset \"done\"\n");
  go("room");
  EXPECT_EQ(var("done"), 1);
  EXPECT_EQ(sound_count(), 0);
  EXPECT_EQ(log_count("Loading sample ghost(ghost.wav) :1\n"), 1);
  EXPECT_EQ(log_count("Cannot find sample name nothing.\n"), 1);
}

TEST_F(SoundTest, VolumeAndPan) {
  struct Case { int volume, pan, left, right; };
  // Pan lowers the side it moves away from: volume 80 with pan -50 leaves 80 on the left and 80 x
  // 50 / 100 = 40 on the right. Out-of-range input is clamped first, so 150 and -200 act as 100
  // and -100, and -5 acts as 0.
  const Case cases[] = {{100, 0, 100, 100}, {80, -50, 80, 40}, {80, 50, 40, 80}, {150, -200, 100, 0}, {-5, 30, 0, 0}};
  for (const Case& c : cases) {
    std::int32_t l, r;
    pan_volumes(c.volume, c.pan, l, r);
    EXPECT_EQ(l, c.left) << c.volume << " " << c.pan;
    EXPECT_EQ(r, c.right) << c.volume << " " << c.pan;
  }
  add_sample("rain", 100);
  add_screen("room", std::string("push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\npush 60\nOP_SET_SAMPLE_VOLUME\n"
                                 "push \"rain\"\nOP_START_SAMPLE\n"
                                 "push \"phase\"\npush 50\npush -100\nOP_SET_SOUND_VOLUME\n"
                                 "push \"phase\"\nOP_SAMPLE_VOLUME\nset \"left\"\n"
                                 "push \"other\"\npush 50\npush 0\nOP_SET_SOUND_VOLUME\n"
                                 "push \"other\"\nOP_SAMPLE_VOLUME\nset \"none\"\n") + kHold);
  go("room");
  // The script reads back the volume it set, before the sample's own 60 % is applied.
  EXPECT_EQ(var("left"), 50);
  // No sound is bound to "other", so the query gives -1.
  EXPECT_EQ(var("none"), -1);
  ScreenSound* s = first_sound();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sample.left_volume, 30);  // 50 x sample volume 60 %
  EXPECT_EQ(s->sample.right_volume, 0);
  EXPECT_EQ(log_count("Cannot set volume\n"), 1);
  EXPECT_EQ(log_count("Cannot get sample volume\n"), 1);
}

TEST_F(SoundTest, MusicKeepsPlayingAcrossScreenChanges) {
  add_sample("theme", 1000);
  add_screen("room", std::string("push 0\nset \"tune\"\npush \"tune\"\nOP_SET_PHASE_VAR\nOP_SET_MUSIC\nOP_SET_LOOP\n"
                                 "push 70\npush 30\nOP_SET_VOLUME\npush \"theme\"\nOP_START_SAMPLE\n"
                                 "push 1\nset \"started\"\n") + kHold);
  add_screen("hall", kHold);
  add_screen("cellar", kHold);
  go("room");
  ASSERT_TRUE(anim_.music_loaded);
  EXPECT_EQ(var("started"), 1);
  EXPECT_EQ(anim_.music.sample.type, sound::kSampleMusic);
  // The script asks for volume 70 and pan 30; panning would have left 70 x 70 / 100 = 49 here.
  EXPECT_EQ(anim_.music.left_volume, 70);  // music is never panned
  EXPECT_EQ(anim_.music.right_volume, 70);
  tick(5);
  go("hall");
  tick(5);
  // The new screen's list links the music object held in anim_ itself, not a copy.
  EXPECT_EQ(first_sound(), &anim_.music);
  EXPECT_EQ(mixer_.plays, 1);  // never restarted
  EXPECT_EQ(mixer_.active(), 1);
  // The process that started the music belonged to the screen left behind, so the music must not
  // keep pointing to it.
  EXPECT_EQ(anim_.music.owner, nullptr);
  // The saved form, and the music started again from it.
  MemoryDb saves;
  RecordStore& store = saves;
  ASSERT_TRUE(save_music(anim_, *world_, store, "music"));
  const std::vector<std::uint8_t>& record = saves.records["music"];
  // Two names of 32 bytes each, file first and phase variable second, then values at offsets 64
  // and 68.
  ASSERT_EQ(record.size(), 72u);
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data()), "theme.wav");
  EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 32), "tune");
  EXPECT_EQ(record[64], 70);
  EXPECT_EQ(record[68], 100);
  // Stopped before loading, so that the checks below can only see music restored from the record.
  stop_music(anim_);
  EXPECT_EQ(mixer_.active(), 0);
  EXPECT_EQ(sound_count(), 0);
  ASSERT_TRUE(load_music(anim_, *world_, store, "music"));
  EXPECT_TRUE(anim_.music_loaded);
  // The record holds the variable's name, so its index is looked up again on loading.
  EXPECT_EQ(anim_.music.phase_var, var_index("tune"));
  EXPECT_EQ(anim_.music.left_volume, 70);
  EXPECT_EQ(mixer_.active(), 1);
  // A stop request in the variable ends the music at the next screen change.
  stop_sound(anim_, *world_, screen(), var_index("tune"));
  go("cellar");
  EXPECT_FALSE(anim_.music_loaded);
  EXPECT_EQ(mixer_.active(), 0);
  EXPECT_EQ(sound_count(), 0);
}

TEST_F(SoundTest, MusicRecordsThatAreEmptyOrShort) {
  add_screen("room", kHold);
  go("room");
  MemoryDb saves;
  RecordStore& store = saves;
  ASSERT_TRUE(save_music(anim_, *world_, store, "music"));
  // Without music the record keeps its full size, all zeros. Loading it succeeds and starts
  // nothing, which differs from the failures below.
  EXPECT_EQ(saves.records["music"], std::vector<std::uint8_t>(72, 0));
  EXPECT_TRUE(load_music(anim_, *world_, store, "music"));
  EXPECT_FALSE(anim_.music_loaded);
  saves.records["music"].resize(40);
  EXPECT_FALSE(load_music(anim_, *world_, store, "music"));
  EXPECT_EQ(log_count("Music record music is too short (40 bytes).\n"), 1);
  EXPECT_FALSE(load_music(anim_, *world_, store, "absent"));
}

TEST_F(SoundTest, SoundGroupHoldsTenSamplesAndRefusesTheEleventh) {
  for (int i = 1; i <= 11; ++i) add_sample("step" + std::to_string(i), 2);
  add_screen("room", kHold);
  go("room");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(add_to_sound_group(anim_, *world_, 3, ("step" + std::to_string(i)).c_str()), 1);
  EXPECT_EQ(add_to_sound_group(anim_, *world_, 3, "step11"), 0);
  EXPECT_EQ(log_count("Sound group ID(3) is full. Cannot add step11\n"), 1);
  EXPECT_EQ(sound_group_size(anim_, 3), 10);
  EXPECT_EQ(add_to_sound_group(anim_, *world_, 11, "step1"), 0);
  EXPECT_EQ(add_to_sound_group(anim_, *world_, -1, "step1"), 0);
  EXPECT_EQ(log_count("Sound group ID out of range\n"), 2);
  EXPECT_EQ(add_to_sound_group(anim_, *world_, 4, "nosuch"), 0);
  EXPECT_EQ(log_count("Cannot find sample name nosuch for sound group.\n"), 1);

  // Steps never start a sample of the group that is still playing.
  for (int i = 0; i < 10; ++i) play_sound_group(anim_, 3, 40, 60);
  EXPECT_EQ(mixer_.active(), 8);  // every mixing slot busy, all with different samples
  std::vector<std::string> names = mixer_.played;
  std::sort(names.begin(), names.end());
  // The fake stores the file name as the sample's data, so `played` tells which samples ran. After
  // sorting, unique returns the end only if no name occurs twice.
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  play_sound_group(anim_, 4, 100, 100);  // empty group: nothing
  play_sound_group(anim_, 12, 100, 100);
  EXPECT_EQ(mixer_.plays, 8);
  clear_sound_group(anim_, 3);
  EXPECT_EQ(sound_group_size(anim_, 3), 0);
  // Clearing a group also stops its samples: the mixer slots point to them and must be emptied
  // before the data is freed.
  EXPECT_EQ(mixer_.active(), 0);
}

TEST_F(SoundTest, GroupAndStepVolumeInstructions) {
  add_sample("gravel", 2);
  add_screen("room", std::string("push 2\npush \"gravel\"\nOP_ADD_TO_GROUP\npush 20\npush \"gravel\"\nOP_ADD_TO_GROUP\n"
                                 "push 40\nOP_SET_STEP_VOLUME\npush 101\nOP_SET_STEP_VOLUME\npush 30\nOP_CLEAR_GROUP\n") +
                         kHold);
  go("room");
  EXPECT_EQ(sound_group_size(anim_, 2), 1);
  // The refused 101 leaves the earlier value in place.
  EXPECT_EQ(anim_.step_volume, 40);
  EXPECT_EQ(log_count("Step volume (101) out of range (0,100)\n"), 1);
  // One message for adding to group 20 and one for clearing group 30.
  EXPECT_EQ(log_count("Sound group ID out of range\n"), 2);
}

TEST_F(SoundTest, EndingProcessStopsItsSamples) {
  add_sample("hum", 1000);
  // No kHold here: the phase variable lets the script run on to its end at once, and the release
  // hook then stops a sample with 1000 ticks still to go.
  add_screen("room", "push 0\nset \"phase\"\npush \"phase\"\nOP_SET_PHASE_VAR\npush \"hum\"\nOP_START_SAMPLE\n");
  go("room");
  EXPECT_EQ(sound_count(), 0);
  EXPECT_EQ(mixer_.active(), 0);
}

TEST_F(SoundTest, FilmSoundPlaysRewindsAndStops) {
  add_sample("track", 3);
  add_screen("room", kHold);
  go("room");
  // Film sound is given by file name, without the name table the scripts use.
  ASSERT_TRUE(start_film_sound_file(anim_, "track.wav", 80));
  EXPECT_TRUE(film_sound_playing(anim_));
  EXPECT_EQ(anim_.film.sample.left_volume, 80);
  // No extra tick is needed here: the mixer resets the handle in the third tick, and the check
  // comes after it.
  tick(3);
  EXPECT_FALSE(film_sound_playing(anim_));
  rewind_film_sound(anim_);  // ended: played again from the start
  EXPECT_TRUE(film_sound_playing(anim_));
  stop_film_sound(anim_);
  EXPECT_FALSE(film_sound_playing(anim_));
  EXPECT_EQ(mixer_.active(), 0);
  EXPECT_FALSE(start_film_sound_file(anim_, "none.wav", 80));
}

}  // namespace
}  // namespace vexa::world::test
