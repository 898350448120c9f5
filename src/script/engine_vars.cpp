// Engine variables: the table with initial values and reset defaults, typed access by name
// with change actions, the saved form, and the palette brightness/contrast transform.
#include "script/engine_vars.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "script/bytes.h"
#include "script/script.h"

namespace vexa::script {
namespace {

constexpr EngineVarType S = EngineVarType::kString, I = EngineVarType::kInt;
constexpr ChangeAction None = ChangeAction::kNone;

// Must run after the new value is stored, because the actions read it back from the state.
void run_change_action(ScriptState& state, int index) {
  std::int32_t* v = state.engine.ints;
  switch (kEngineVarTable[index].action) {
    case ChangeAction::kPalette:
      if (state.engine_host) state.engine_host->palette_changed();
      break;
    // A volume set by the game is the player's setting: a running curtain fades from or toward
    // it, and so does the next curtain that opens (the volume a closing curtain remembered
    // is older than the setting and must not win over it).
    case ChangeAction::kCurtainMusic:
      // curtain_step writes the faded volumes straight into `ints` and so does not come through
      // here. If it did, each step of a fade would replace the remembered volume with a half-faded
      // one.
      v[kVarOldMusicVolume] = v[kVarMusicVolume];
      break;
    case ChangeAction::kCurtainSound:
      v[kVarOldSoundVolume] = v[kVarSoundVolume];
      break;
    case ChangeAction::kInventoryRegion:
      if (state.engine_host) state.engine_host->reload_inventory_region(state.engine.strings[index]);
      break;
    case ChangeAction::kNone:
      break;
  }
}

void reset_index(ScriptState& state, int index) {
  const EngineVarInfo& info = kEngineVarTable[index];
  // Variables without a reset default keep their current value, and their change action does not
  // run.
  if (!info.has_reset) return;
  if (info.type == S) std::snprintf(state.engine.strings[index], kNameSize, "%s", info.reset_string);
  else state.engine.ints[index] = info.reset_int;
  run_change_action(state, index);
}

}  // namespace

// {name, type, initial string, initial int, has reset, reset string, reset int, change action}
const EngineVarInfo kEngineVarTable[kEngineVarCount] = {
    {"inventory_scr", S, "", 0, false, "", 0, None},
    {"escape_scr", S, "none", 0, true, "none", 0, None},
    {"load_scr", S, "", 0, false, "", 0, None},
    {"save_scr", S, "", 0, false, "", 0, None},
    {"gfx_bright", I, "", 50, true, "", 50, ChangeAction::kPalette},
    {"gfx_contrast", I, "", 50, true, "", 50, ChangeAction::kPalette},
    {"sound_volume", I, "", 100, true, "", 100, ChangeAction::kCurtainSound},
    {"music_volume", I, "", 80, true, "", 80, ChangeAction::kCurtainMusic},
    {"tell_volume", I, "", 100, true, "", 80, None},
    {"text_speed", I, "", 70, true, "", 70, None},
    {"tell_mode", I, "", 3, true, "", 3, None},
    {"version", I, "", 1, false, "", 0, None},
    {"objtext_x", I, "", -1, false, "", 0, None},
    {"objtext_y", I, "", -1, false, "", 0, None},
    {"objtext_mode", I, "", -1, false, "", 0, None},
    {"objtext_font", I, "", 0, false, "", 0, None},
    {"inv_open", S, "", 0, false, "", 0, None},
    {"inv_close", S, "", 0, false, "", 0, None},
    {"inv_region", S, "", 0, false, "", 0, ChangeAction::kInventoryRegion},
    {"anim_zoom", I, "", 1, false, "", 0, None},
    {"screen_curtain", I, "", 1, false, "", 0, None},
    {"music_curtain", I, "", 1, false, "", 0, None},
    {"sound_curtain", I, "", 1, false, "", 0, None},
    {"old_music_volume", I, "", 0, false, "", 0, None},
    {"old_sound_volume", I, "", 0, false, "", 0, None},
    {"old_screen_fade", I, "", 0, false, "", 0, None},
    {"subtitle_x", I, "", 0, false, "", 0, None},
    {"subtitle_y", I, "", 0, false, "", 0, None},
    {"subtitle_type", I, "", 3, false, "", 0, None},
    {"subtitles", I, "", 0, false, "", 0, None},
    {"tell_font", I, "", 0, false, "", 0, None},
    {"npc_tell_font", I, "", 0, false, "", 0, None},
    {"edit_font", I, "", 0, false, "", 0, None},
    {"delay_after_tell", I, "", 0, false, "", 0, None},
    {"scroll_factor", I, "", 30, false, "", 0, None},
    {"dialog_var", I, "", 0, false, "", 0, None},
    {"subtitle_width", I, "", -1, false, "", 0, None},
    {"flash_mouse", I, "", 0, false, "", 0, None},
    {"scale_char", I, "", 0, false, "", 0, None},
    {"init_resources", S, "", 0, false, "", 0, None},
    {"done_resources", S, "", 0, false, "", 0, None},
    {"tell_close_inv", I, "", 1, false, "", 0, None},
    {"gamma", I, "", 0, true, "", 0, None},
};

// Fills in the initial values, which can differ from the reset defaults: tell_volume starts at 100
// but resets to 80. No change actions run. Both arrays are filled for every variable, whichever
// type it has.
void init_engine_vars(EngineVars& vars) {
  for (int i = 0; i < kEngineVarCount; ++i) {
    std::snprintf(vars.strings[i], kNameSize, "%s", kEngineVarTable[i].initial_string);
    vars.ints[i] = kEngineVarTable[i].initial_int;
  }
}

// The -1 for a null or unknown name makes the setters and the reset do nothing, without a log
// entry.
int find_engine_var(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kEngineVarCount; ++i)
    if (compare_names(kEngineVarTable[i].name, name) == 0) return i;
  return -1;
}

void set_engine_string(ScriptState& state, const char* name, const char* value) {
  const int i = find_engine_var(name);
  if (i < 0) return;
  if (kEngineVarTable[i].type != S) {
    core::log_printf(1, "Attempt to set non-string variable to string\n");
    return;
  }
  // A null value is stored as an empty string. If copy_ident reports failure, the change action is
  // skipped.
  if (!copy_ident(state.engine.strings[i], value ? value : "")) return;
  run_change_action(state, i);
}

// Setting music_volume to 60 also makes old_music_volume 60 through the change action, so a
// running fade heads for the new setting.
void set_engine_int(ScriptState& state, const char* name, std::int32_t value) {
  const int i = find_engine_var(name);
  if (i < 0) return;
  if (kEngineVarTable[i].type != I) {
    core::log_printf(1, "Attempt to set non-integer variable to integer\n");
    return;
  }
  state.engine.ints[i] = value;
  run_change_action(state, i);
}

// Returns 0 both for an unknown name and for a string variable, so the result alone cannot tell
// these from a stored 0; only the wrong type is logged.
std::int32_t get_engine_int(ScriptState& state, const char* name) {
  const int i = find_engine_var(name);
  if (i < 0) return 0;
  if (kEngineVarTable[i].type != I) {
    core::log_printf(1, "Attempt to get non-integer variable to integer\n");
    return 0;
  }
  return state.engine.ints[i];
}

const char* get_engine_string(const ScriptState& state, const char* name) {
  const int i = find_engine_var(name);
  // The pointer leads into the state itself, so its text changes when the variable is set again.
  return i >= 0 && kEngineVarTable[i].type == S ? state.engine.strings[i] : nullptr;
}

void reset_engine_variable(ScriptState& state, const char* name) {
  const int i = find_engine_var(name);
  if (i >= 0) reset_index(state, i);
}

EngineVars settled_engine_vars(const ScriptState& state) {
  EngineVars vars = state.engine;
  if (!curtain_running(state)) return vars;
  const std::int32_t bits = state.curtain.bits;
  // The numbers are the sound and music bits of curtain.cpp, out and in, and must change together
  // with them. If music set to 80 has faded to 20, the copy gets 80 again.
  if (bits & (2 | 16)) vars.ints[kVarSoundVolume] = vars.ints[kVarOldSoundVolume];
  if (bits & (4 | 32)) vars.ints[kVarMusicVolume] = vars.ints[kVarOldMusicVolume];
  return vars;
}

// The record holds neither names nor types, so the order and types in kEngineVarTable are the
// format: a variable inserted in the middle would shift everything after it in existing saves.
std::vector<std::uint8_t> encode_engine_vars(const EngineVars& vars) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < kEngineVarCount; ++i) {
    if (kEngineVarTable[i].type == S) {
      const std::size_t length = strnlen(vars.strings[i], kNameSize - 1);
      // The length byte counts the terminator: "none" is stored as 5, its four letters and a 0,
      // six bytes in all. Integers take four bytes.
      out.push_back(static_cast<std::uint8_t>(length + 1));
      out.insert(out.end(), vars.strings[i], vars.strings[i] + length);
      out.push_back(0);
    } else {
      put_u32(out, static_cast<std::uint32_t>(vars.ints[i]));
    }
  }
  return out;
}

void decode_engine_vars(ScriptState& state, const std::uint8_t* data, std::size_t size, bool present) {
  if (!present) {
    core::log_printf(1, "Cannot load internal names.\n");
    return;
  }
  std::size_t at = 0;
  for (int i = 0; i < kEngineVarCount; ++i) {
    const bool string = kEngineVarTable[i].type == S;
    // A variable that is missing or cut short, and every one after it, gets its reset default.
    const std::size_t need = string ? (at < size ? 1u + data[at] : 1u) : 4u;
    // Testing `at >= size` first keeps the unsigned subtraction from wrapping around.
    if (at >= size || size - at < need) {
      for (int j = i; j < kEngineVarCount; ++j) reset_index(state, j);
      return;
    }
    if (string) {
      const std::size_t length = data[at];
      const char* text = reinterpret_cast<const char*>(data + at + 1);
      // The text ends at its first zero byte or at the saved length, whichever comes first; a
      // length of 0 gives an empty string.
      std::size_t chars = length ? strnlen(text, length) : 0;
      if (chars > static_cast<std::size_t>(kNameSize - 1)) chars = kNameSize - 1;  // longer saved strings are cut
      std::memcpy(state.engine.strings[i], text, chars);
      state.engine.strings[i][chars] = '\0';
      // Skips the full saved length even when the text was cut, so that the next variable is read
      // from the right place.
      at += 1 + length;
    } else {
      state.engine.ints[i] = read_i32(data + at);
      at += 4;
    }
    // The volume actions overwrite the old_* volumes, but those come later in the table, so in a
    // complete record their own saved values are read afterwards and win.
    run_change_action(state, i);
  }
  // Whatever the record held, all three curtain settings become 1, so the next open_curtain fades
  // in screen, sound and music.
  state.engine.ints[kVarScreenCurtain] = 1;
  state.engine.ints[kVarSoundCurtain] = 1;
  state.engine.ints[kVarMusicCurtain] = 1;
}

namespace {

// Takes components from 0 to 1 and gives the hue in degrees, with saturation and value from 0 to
// 1. Pure blue gives 4 * 60 = 240.
void rgb_to_hsv(double r, double g, double b, double& h, double& s, double& v) {
  const double max = std::fmax(r, std::fmax(g, b)), min = std::fmin(r, std::fmin(g, b));
  const double delta = max - min;
  v = max;
  s = max > 0 ? delta / max : 0;
  h = 0;  // undefined when s = 0
  // Greys leave here because their delta is 0 and the hue formulas divide by it.
  if (s == 0) return;
  if (r == max) h = (g - b) / delta;
  else if (g == max) h = 2 + (b - r) / delta;
  else h = 4 + (r - g) / delta;
  h *= 60;
  // Reds that lean towards blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
  if (h < 0) h += 360;
}

void hsv_to_rgb(double h, double s, double v, double& r, double& g, double& b) {
  if (s == 0) {
    r = g = b = v;
    return;
  }
  // A hue of 360 is the same as 0; wrapping it keeps the sector number within 0 to 5.
  if (h >= 360) h = 0;
  h /= 60;
  const int i = static_cast<int>(std::floor(h));
  // `f` is the position inside the 60-degree sector. A hue of 90 with full saturation and value
  // gives sector 1 and f = 0.5, so red is 0.5, green 1 and blue 0.
  const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
}

}  // namespace

// Source and destination may be the same buffer: the plain copy uses memmove, and the loop reads
// each entry completely before it writes it.
void adjust_palette(std::uint8_t* destination, const std::uint8_t* palette, int brightness, int contrast,
                    bool eight_bit) {
  if (!eight_bit) {
    std::memmove(destination, palette, 768);
    return;
  }
  for (int i = 0; i < 256; ++i) {
    double h, s, v, c[3];
    rgb_to_hsv(palette[i * 3] / 255.0, palette[i * 3 + 1] / 255.0, palette[i * 3 + 2] / 255.0, h, s, v);
    // Contrast stretches the value around the middle, then brightness scales it; 50 is neutral for
    // both. With contrast 100 and brightness 50, 0.75 becomes 1 and 0.25 becomes 0. Hue and
    // saturation are kept.
    v = (contrast / 50.0 * (v - 0.5) + 0.5) * brightness / 50.0;
    // The clamp keeps the components within 0 to 1, so the rounded result below fits a byte.
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    hsv_to_rgb(h, s, v, c[0], c[1], c[2]);
    for (int k = 0; k < 3; ++k) destination[i * 3 + k] = static_cast<std::uint8_t>(std::floor(c[k] * 255 + 0.5));
  }
}

}  // namespace vexa::script
