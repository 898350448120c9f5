// CD tracks from ripped files played through the mixer (open, play, out-of-range and broken
// tracks, pause and resume, stop), CD-ROM detection from a mount table, the temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fixtures.h"
#include "storage/archive.h"

namespace vexa::sound {
namespace {

using test::Bytes;

// Plays CD tracks stored as WAV files and checks what they leave in the mixer. A test writes
// numbered tracks into the scratch folder, opens the drive with the shared player, then plays; the
// outcome is read from the log, the music slot, the loaded sample or a mixed region. The player is
// built from music, mixer and archives, so it has to be declared after them. The last two tests
// cover mount tables and the temporary folder and need no mixer.
struct SoundCd : ::testing::Test {
  test::ScratchDir dir;
  storage::Archives archives;
  Mixer mixer;
  CdMusic music;
  CdMusicPlayer player{music, mixer, archives};
  platform::CdAudio cd;
  void SetUp() override {
    reset_mixer(mixer);
    music.normalize = false;
    cd.folder = dir.file("cd");
  }
  // Members are destroyed after TearDown, so the player handed to cd_open still exists here.
  void TearDown() override { platform::cd_close(cd); }
  void open() { platform::cd_open(cd, &player); }
  void add_track(int n, const Bytes& pcm) {
    char name[32];
    std::snprintf(name, sizeof name, "cd/track%02d.wav", n);
    dir.write(name, test::make_wav(test::WavLayout{}, pcm));
  }
};

TEST_F(SoundCd, OpenReportsAMissingPlayerOrAnEmptyDrive) {
  test::LogCapture log;
  platform::cd_open(cd, nullptr);
  EXPECT_FALSE(cd.open);
  EXPECT_TRUE(log.has("CDROM Device error"));
  platform::cd_play(cd, 2);  // nothing happens while closed

  open();
  EXPECT_TRUE(cd.open) << "an empty drive stays open so that a later disc plays";
  EXPECT_TRUE(log.has("CDROM Media not present.\n"));
  // The track is written after cd_open, so cd_play has to notice files that came later.
  add_track(2, test::pcm16({1, 2, 3, 4}));
  platform::cd_play(cd, 2);
  EXPECT_EQ(read_handle(mixer, music.slot), 0);
}

TEST_F(SoundCd, PlayingTracksAndTheirFailures) {
  add_track(2, test::pcm16(std::vector<int>(1000, 7)));
  // A RIFF header with no chunks: the file exists, so the track is in range, but there is no PCM
  // to start.
  dir.write("cd/track03.wav", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  open();
  struct Case {
    int track;
    const char* message;  // nullptr: it plays
  } cases[] = {
      {2, nullptr},
      {4, "CDROM track 4 out of range.\n"},
      {0, "CDROM track 0 out of range.\n"},
      {100, "CDROM track 100 out of range.\n"},
      {3, "Unknown error starting audio music track:3.\n"},
  };
  // Order matters: track 2 starts first, and the failing tracks after it must leave its slot alone
  // for the check below the loop.
  for (const Case& c : cases) {
    test::LogCapture log;
    platform::cd_play(cd, c.track);
    if (c.message) {
      EXPECT_TRUE(log.has(c.message)) << c.track;
    } else {
      ASSERT_EQ(read_handle(mixer, music.slot), 0);
      EXPECT_EQ(music.sample.type, kSampleMusic);
      EXPECT_EQ(music.sample.length, 2000) << "the whole file is the track";
    }
  }
  EXPECT_EQ(read_handle(mixer, music.slot), 0) << "a track that does not play changes nothing";
}

TEST_F(SoundCd, PauseResumesWhereItStoppedAndStopReleases) {
  std::vector<int> values = test::tone(4000);
  add_track(5, test::pcm16(values));
  open();
  platform::cd_play(cd, 5);
  Bytes region(1024);
  mix_region(mixer, region.data(), 1024);
  platform::cd_pause(cd);
  EXPECT_EQ(mixer.active_count, 0);
  // The region still holds the first 512 values, so zeros prove that silence was written.
  mix_region(mixer, region.data(), 1024);
  EXPECT_EQ(region, Bytes(1024, 0)) << "silent while paused";
  platform::cd_resume(cd);
  mixer_set_volumes(mixer, SoundVolumes{100, 100, 100});
  mix_region(mixer, region.data(), 1024);
  // 1024 bytes are 512 values: the first mix took 0 to 511 and the silent one took none, so
  // playback goes on at 512.
  EXPECT_EQ(test::values16(region), std::vector<int>(values.begin() + 512, values.begin() + 1024));
  platform::cd_stop(cd);
  EXPECT_EQ(mixer.active_count, 0);
  EXPECT_FALSE(music.loaded);
  EXPECT_EQ(music.sample.data, nullptr);
}

TEST(SoundCdRomPath, DecidedByTheFileSystemOfTheLongestMountPoint) {
  test::ScratchDir dir;
  std::string root = dir.path.string();
  std::string disc = root + "/my disc";
  std::filesystem::create_directories(disc + "/game");
  // A space in a path is written as \040 here. The game folder lies under all three mount points,
  // and the deepest, udf, decides; the line without fields must be skipped.
  std::string mounts = "/dev/sda1 / ext4 rw 0 0\n"
                       "/dev/sr0 " + root + "/my\\040disc iso9660 ro 0 0\n"
                       "/dev/sr1 " + root + "/my\\040disc/game udf ro 0 0\n"
                       "garbage\n";
  struct Case {
    std::string path;
    bool cdrom;
  } cases[] = {
      {disc, true},
      {disc + "/game", true},
      {disc + "/game/vexa", true},  // not there yet: decided by its folder
      {root, false},
      {"/", false},
      {"D:\\", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::is_cdrom_path_in(c.path.c_str(), mounts), c.cdrom) << c.path;
  EXPECT_FALSE(platform::is_cdrom_path_in((root + "-other").c_str(), mounts));
}

TEST(SoundTempFolder, FromTmpdirOrTmpWithATrailingSlash) {
  test::ScratchDir dir;
  test_support::ScopedEnv tmpdir("TMPDIR", dir.path.c_str());
  char buffer[300];
  // The result counts the added slash but not the terminator.
  EXPECT_EQ(platform::temp_folder(buffer, sizeof buffer), static_cast<int>(dir.path.string().size() + 1));
  EXPECT_EQ(std::string(buffer), dir.path.string() + "/");
  tmpdir.set("/no/such/folder");
  platform::temp_folder(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "/tmp/");
  // TMPDIR still names the missing folder, so the answer would be /tmp/, six bytes with its
  // terminator.
  EXPECT_EQ(platform::temp_folder(buffer, 4), 0) << "too small";
  EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace vexa::sound
