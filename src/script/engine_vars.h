// The 43 engine variables that scripts read and set by name, their reset defaults, change
// actions and saved form, plus the palette brightness/contrast transform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/object.h"

namespace vexa::script {

struct ScriptState;

constexpr int kEngineVarCount = 43;

enum class EngineVarType { kString, kInt };
enum class ChangeAction { kNone, kPalette, kCurtainMusic, kCurtainSound, kInventoryRegion };

struct EngineVarInfo {
  const char* name;
  EngineVarType type;
  const char* initial_string;
  std::int32_t initial_int;
  bool has_reset;
  const char* reset_string;
  std::int32_t reset_int;
  ChangeAction action;
};
extern const EngineVarInfo kEngineVarTable[kEngineVarCount];

// Indexes of the variables the engine reads itself.
enum EngineVarIndex {
  kVarInventoryScr = 0, kVarEscapeScr = 1, kVarLoadScr = 2, kVarSaveScr = 3, kVarGfxBright = 4,
  kVarGfxContrast = 5, kVarSoundVolume = 6, kVarMusicVolume = 7, kVarTellVolume = 8, kVarTextSpeed = 9,
  kVarTellMode = 10, kVarVersion = 11, kVarObjtextX = 12, kVarObjtextY = 13, kVarObjtextMode = 14,
  kVarObjtextFont = 15, kVarInvOpen = 16, kVarInvClose = 17, kVarInvRegion = 18, kVarAnimZoom = 19,
  kVarScreenCurtain = 20, kVarMusicCurtain = 21, kVarSoundCurtain = 22, kVarOldMusicVolume = 23,
  kVarOldSoundVolume = 24, kVarOldScreenFade = 25, kVarSubtitleX = 26, kVarSubtitleY = 27,
  kVarSubtitleType = 28, kVarSubtitles = 29, kVarTellFont = 30, kVarNpcTellFont = 31, kVarEditFont = 32,
  kVarDelayAfterTell = 33, kVarScrollFactor = 34, kVarDialogVar = 35, kVarSubtitleWidth = 36,
  kVarFlashMouse = 37, kVarScaleChar = 38, kVarInitResources = 39, kVarDoneResources = 40,
  kVarTellCloseInv = 41, kVarGamma = 42,
};

// Whole run: initialised once, overwritten by a loaded game, never reset by a new game.
struct EngineVars {
  char strings[kEngineVarCount][kNameSize];
  std::int32_t ints[kEngineVarCount];
};

void init_engine_vars(EngineVars& vars);
int find_engine_var(const char* name);  // table index or -1, ignoring case

void set_engine_string(ScriptState& state, const char* name, const char* value);
void set_engine_int(ScriptState& state, const char* name, std::int32_t value);
std::int32_t get_engine_int(ScriptState& state, const char* name);
const char* get_engine_string(const ScriptState& state, const char* name);  // nullptr when not a string
void reset_engine_variable(ScriptState& state, const char* name);

// The variables as a saved game keeps them: while a curtain fades a volume, that volume is the
// setting the fade started from or goes toward, not the frame of the fade.
EngineVars settled_engine_vars(const ScriptState& state);
// The saved record's bytes, variables in table order.
std::vector<std::uint8_t> encode_engine_vars(const EngineVars& vars);
// Reads a saved record (present = false: no record, "Cannot load internal names."). Variables
// missing at the end get their reset defaults; strings longer than 31 characters are cut.
void decode_engine_vars(ScriptState& state, const std::uint8_t* data, std::size_t size, bool present);

// Brightness/contrast transform of a 256-entry RGB palette (768 bytes); copies unchanged
// unless eight_bit is set.
void adjust_palette(std::uint8_t* destination, const std::uint8_t* palette, int brightness, int contrast,
                    bool eight_bit);

}  // namespace vexa::script
