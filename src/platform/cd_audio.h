// CD audio on Linux: a track is played from a ripped file of the game folder, cd/track02.ogg or
// cd/track02.wav, by a player the engine wires in (the sound mixer); plus whether a path lies
// on a CD-ROM and the folder for temporary files.
#pragma once

#include <string>

namespace vexa::platform {

constexpr int kMaxCdTrack = 99;

// What the CD layer needs of a player; implemented once by the sound layer's CD music and
// wired in by the engine.
struct CdPlayer {
  virtual ~CdPlayer() = default;
  // 0 when the file plays, 1 when there is no such file, 2 when it exists but does not play.
  virtual int play(const char* file_name) = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
};

// Whole run: opened at start-up when sound is on, closed at shutdown.
struct CdAudio {
  bool open = false;         // the "device": every operation does nothing while it is closed
  std::string folder = "cd"; // where the ripped tracks lie, relative to the game folder
  CdPlayer* player = nullptr;  // not owned; set while open
};

// Without a player the device does not open ("CDROM Device error").
void cd_open(CdAudio& cd, CdPlayer* player);
void cd_play(CdAudio& cd, int track);
void cd_stop(CdAudio& cd);
void cd_pause(CdAudio& cd);
void cd_resume(CdAudio& cd);
void cd_close(CdAudio& cd);

// True when path lies on a mounted CD-ROM or DVD file system (iso9660, udf).
bool is_cdrom_path(const char* path);
// The same decision against the text of a mount table in /proc/mounts form.
bool is_cdrom_path_in(const char* path, const std::string& mounts);
// The folder for temporary files with a trailing '/', from TMPDIR or /tmp; its length, or 0
// (and an empty buffer) when it does not fit in size bytes.
int temp_folder(char* buffer, int size);

}  // namespace vexa::platform
