// Dialogs: a conversation written as a text of spoken blocks and "@" command lines, walked one
// item per frame while the driver object answers through the engine variable "dialog_var".
// Holds the dialog state, the sound definitions that name each speaker's samples, and the
// reader of command lines and text blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/config.h"

namespace vexa::script {
struct ScriptState;
struct Process;
}  // namespace vexa::script
namespace vexa::world {
struct WorldState;
}

namespace vexa::interaction {

constexpr std::size_t kDialogTextMax = core::kDialogTextMax;
constexpr int kDialogSounds = 20;
constexpr int kSampleNameSize = 40;            // 39 characters and the NUL
constexpr int kDialogNameSize = 32;

// "dialog_var" values the machine itself sets.
constexpr std::int32_t kDialogReady = 0, kDialogStarted = -1, kDialogEnded = -2, kDialogSpeak = -3;

// One speaker's samples: prefix, then the number padded to `digits`, then ".ogg".
struct DialogSound {
  std::int32_t used = 0;
  char name[kDialogNameSize] = {};
  char prefix[kDialogNameSize] = {};
  std::int32_t digits = 0;
  std::int32_t number = 0;
  std::int32_t step = 0;
};

// Engine-wide: one dialog at a time; emptied when it ends or a screen is loaded.
struct DialogState {
  core::KeywordList names;             // the definition's names and numbers
  script::Process* owner = nullptr;    // none when no dialog runs
  std::string text;
  std::size_t cursor = 0;
  std::string line;                    // the current item: the default text of spoken texts
  char sample[kSampleNameSize] = {};
  DialogSound sounds[kDialogSounds];
  int speaker = -1;
};

inline bool dialog_running(const DialogState& d) { return d.owner != nullptr; }

// Reads a text of texts.adb into `out`; false (with the message naming it) when absent or
// larger than kDialogTextMax.
bool read_dialog_text(world::WorldState& world, const char* name, const char* caller, std::string& out);

// -1 on failure, 1 when the object must first be added to the screen, 0 when it is there.
int start_dialog(DialogState& d, script::ScriptState& state, world::WorldState& world, script::Process& process,
                 const char* object, const char* dialog, const char* definition);
// One item, when a dialog runs and "dialog_var" is 0 (once per frame, before the processes).
void dialog_step(DialogState& d, script::ScriptState& state);
void end_dialog(DialogState& d, script::ScriptState& state);
// Forgets a running dialog without waking its owner (a screen change freed it); "dialog_var"
// becomes -2, so that a driver brought back by the screen's saved state sees the end.
void drop_dialog(DialogState& d, script::ScriptState& state);

// "sound(name, token[, step])": defines or redefines a speaker's samples.
bool parse_sound_definition(DialogState& d, const char* command);
// Splits "anna007" into the prefix "anna", the number 7 and 3 digits; false when too long.
bool split_sample_token(const char* token, char* prefix, std::int32_t& number, std::int32_t& digits);

// The pieces of a dialog text, for the reader and its tests: a command line starting at `at`
// (on the "@"), or a text block; both give the position after what they read.
std::size_t read_command(const std::string& text, std::size_t at, std::string& command);
std::size_t read_text_block(const std::string& text, std::size_t at, std::string& block);
// The speaker a command selects: the last used slot whose name starts it, -1 for none.
int speaker_of(const DialogState& d, const char* command);

}  // namespace vexa::interaction
