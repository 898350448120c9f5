// The dialog machine: starting a dialog from its text and definition, reading command lines,
// sound definitions and text blocks one per frame, naming speech samples, and the end.
#include "interaction/dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/log.h"
#include "script/script.h"
#include "world/world.h"

namespace vexa::interaction {

namespace {

// Runs a dialog as a small machine driven by one engine variable. start_dialog loads the text and
// its definitions, puts the calling process to rest and marks the dialog started. After that each
// dialog_step acts only when the variable says ready, and consumes one piece: a command line
// starting with '@', or a text block up to the next '@'. Commands turn into numbers in the
// variable or define sounds, and text blocks get a sample name from the current speaker. At the
// end of the text the owner is woken and the state cleared.
constexpr const char* kSoundCommand = "sound(";
constexpr int kMaxSampleBase = 31;  // prefix, number and ".ogg" stay below this many characters

const char* object_name_of(const script::Process& p) { return p.object ? p.object->name : ""; }

bool starts_with_nocase(const char* text, const char* word) { return strncasecmp(text, word, std::strlen(word)) == 0; }

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Copies a token of at most kDialogNameSize - 1 characters ending at a stop character.
bool copy_token(const char*& p, char* out, const char* stops) {
  std::size_t n = 0;
  while (*p && !std::strchr(stops, *p)) {
    // A token that is too long fails instead of being cut, so two long names cannot turn into the
    // same one.
    if (n + 1 >= kDialogNameSize) return false;
    out[n++] = *p++;
  }
  out[n] = '\0';
  // An empty token is an error. On success p rests on the stop character, which the caller has
  // still to check.
  return n > 0;
}

void skip_spaces(const char*& p) {
  while (*p == ' ') ++p;
}

}  // namespace

// Fetches a stored text by name. Each failure is logged with the caller's name and leaves out
// unchanged.
bool read_dialog_text(world::WorldState& world, const char* name, const char* caller, std::string& out) {
  std::vector<std::uint8_t> record;
  if (!name || !world.data.texts->open() || !world.data.texts->fetch(name, record)) {
    core::log_printf(1, "Cannot find text name %s in %s.\n", name ? name : "", caller);
    return false;
  }
  // Texts are stored NUL-terminated: the text ends at the first NUL.
  std::size_t length = 0;
  while (length < record.size() && record[length]) ++length;
  if (length > kDialogTextMax) {
    core::log_printf(1, "Text %s in %s is too long (%zu bytes, at most %zu).\n", name, caller, length, kDialogTextMax);
    return false;
  }
  out.assign(reinterpret_cast<const char*>(record.data()), length);
  return true;
}

// Returns -1 on failure, 0 when the speaking object is present on the screen and 1 when it is
// known but not present there. Texts and object are checked before the dialog state is touched, so
// those failures leave it as it was.
int start_dialog(DialogState& d, script::ScriptState& state, world::WorldState& world, script::Process& process,
                 const char* object, const char* dialog, const char* definition) {
  const char* caller = object_name_of(process);
  if (dialog_running(d)) {
    core::log_printf(1, "Cannot start run_dialog in %s.\n", caller);
    return -1;
  }
  std::string text, defs;
  if (!read_dialog_text(world, dialog, caller, text) || !read_dialog_text(world, definition, caller, defs)) return -1;
  world::GameObject* on_screen = object ? world::find_object(world.screen, object) : nullptr;
  if (!object || (!on_screen && !script::record_is_object(state, object))) {
    core::log_printf(1, "Cannot find object %s for dialog in %s.\n", object ? object : "", caller);
    return -1;
  }
  core::free_keywords(d.names);
  char error[64] = {};
  // The parser returns the number of the bad line, or 0 when all is well. Names read before the
  // error are thrown away again.
  if (int line = core::parse_definitions(d.names, defs.c_str(), error, sizeof error)) {
    core::log_printf(1, "Error on line no.%d of dialog def (%s).", line, error);
    core::free_keywords(d.names);
    return -1;
  }
  state.engine.ints[script::kVarDialogVar] = kDialogStarted;
  for (DialogSound& s : d.sounds) s = DialogSound{};
  d.speaker = -1;
  d.owner = &process;
  d.text = std::move(text);
  d.cursor = 0;
  d.line.clear();
  d.sample[0] = '\0';
  // The calling process rests here until end_dialog wakes it.
  process.state = script::PS_PASSIVE;
  return on_screen && world::object_present(*on_screen) ? 0 : 1;
}

// Reads the line after the '@' at position at and returns where the next piece starts. For "@ab
// \r\nX" at 0 the command is "ab" and the result is 7, the index of X.
std::size_t read_command(const std::string& text, std::size_t at, std::string& command) {
  std::size_t p = at + 1, end = p;
  while (end < text.size() && !is_line_end(text[end])) ++end;
  command.assign(text, p, end - p);
  while (!command.empty() && command.back() == ' ') command.pop_back();
  if (end < text.size() && text[end] == '\r') ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  return end;
}

// Collects text up to the next '@' or the end and returns that position. As dialog_step calls it
// only on a character other than '@', the cursor moves forward on each call.
std::size_t read_text_block(const std::string& text, std::size_t at, std::string& block) {
  std::size_t p = at;
  while (p < text.size() && text[p] == ' ') ++p;
  std::size_t end = text.find('@', p);
  if (end == std::string::npos) end = text.size();
  block.clear();
  for (std::size_t i = p; i < end; ++i) {
    // One space right after a line break is indentation, not text (a second one is kept).
    if (text[i] == ' ' && i > p && is_line_end(text[i - 1])) continue;
    block.push_back(text[i]);
  }
  // Removes one final line break, in either form, which merely separates the text from the next
  // command. Further blank lines before it are kept.
  if (!block.empty() && block.back() == '\n') block.pop_back();
  if (!block.empty() && block.back() == '\r') block.pop_back();
  return end;
}

// Finds the sound whose name begins the command and ends at a space, an underscore or the end:
// "petr" fits "PETR_smile" but not "petra". If several fit, the highest slot wins, which is the
// one defined first, as slots are filled from the end.
int speaker_of(const DialogState& d, const char* command) {
  int found = -1;
  for (int i = 0; i < kDialogSounds; ++i) {
    const DialogSound& s = d.sounds[i];
    if (!s.used) continue;
    std::size_t n = std::strlen(s.name);
    if (n == 0 || strncasecmp(command, s.name, n) != 0) continue;
    char next = command[n];
    if (next == '\0' || next == ' ' || next == '_') found = i;
  }
  return found;
}

// Splits trailing digits off a sample name: "pe010" gives prefix "pe", number 10 and 3 digits. The
// digit count keeps the leading zeros that the number loses.
bool split_sample_token(const char* token, char* prefix, std::int32_t& number, std::int32_t& digits) {
  std::size_t n = std::strlen(token), start = n;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(token[start - 1]))) --start;
  if (start >= kDialogNameSize) return false;
  std::memcpy(prefix, token, start);
  prefix[start] = '\0';
  digits = static_cast<std::int32_t>(n - start);
  // Decimal whatever the leading zeros; an endless digit run is capped rather than overflowing.
  long long value = 0;
  // Digits are added only while the value is below 100000000, so it stays at or below 999999999
  // and fits 32 bits.
  for (std::size_t i = start; i < n; ++i) value = value < 100000000 ? value * 10 + (token[i] - '0') : value;
  number = static_cast<std::int32_t>(value);
  return true;
}

// Reads a line such as "sound(petr, pe010, 2)": speaker name, first sample and an optional step.
// Nothing is stored until the whole line has been read, so a bad one leaves earlier definitions
// intact.
bool parse_sound_definition(DialogState& d, const char* command) {
  if (std::strncmp(command, kSoundCommand, std::strlen(kSoundCommand)) != 0) return false;
  const char* p = command + std::strlen(kSoundCommand);
  char name[kDialogNameSize], token[kDialogNameSize];
  skip_spaces(p);
  if (!copy_token(p, name, " ,")) return false;
  skip_spaces(p);
  if (*p != ',') return false;
  ++p;
  skip_spaces(p);
  if (!copy_token(p, token, " ,)")) return false;
  skip_spaces(p);
  // Without a third value the step stays 0 and the speaker repeats the same sample for each text.
  long step = 0;
  if (*p == ',') {
    ++p;
    char* end = nullptr;
    // Base 0 also accepts hexadecimal and octal, so a step written 010 means 8, unlike the sample
    // number, which is read as decimal.
    step = std::strtol(p, &end, 0);
    if (end == p) return false;
    p = end;
    skip_spaces(p);
    if (*p != ')') return false;
  } else if (*p != ')') {
    return false;
  }
  DialogSound parsed;
  if (!split_sample_token(token, parsed.prefix, parsed.number, parsed.digits)) return false;
  int slot = -1;
  // Defining a name again replaces its entry, which restarts its numbering; only a new name takes
  // a free slot.
  for (int i = 0; i < kDialogSounds && slot < 0; ++i)
    if (d.sounds[i].used && strcasecmp(d.sounds[i].name, name) == 0) slot = i;
  for (int i = kDialogSounds - 1; i >= 0 && slot < 0; --i)
    if (!d.sounds[i].used) slot = i;
  if (slot < 0) return false;
  std::strcpy(parsed.name, name);
  parsed.step = static_cast<std::int32_t>(step);
  parsed.used = 1;
  d.sounds[slot] = parsed;
  return true;
}

void dialog_step(DialogState& d, script::ScriptState& state) {
  std::int32_t& var = state.engine.ints[script::kVarDialogVar];
  // Any other value means the last piece is still being dealt with, so the cursor waits.
  if (!dialog_running(d) || var != kDialogReady) return;
  // Reached only after the variable is ready again, so the last text is finished before the owner
  // wakes.
  if (d.cursor >= d.text.size()) {
    end_dialog(d, state);
    return;
  }
  if (d.text[d.cursor] == '@') {
    d.cursor = read_command(d.text, d.cursor, d.line);
    const char* command = d.line.c_str();
    // Empty commands, and those starting with a second '@', are skipped. The variable stays ready,
    // so the next call reads on.
    if (command[0] == '\0' || command[0] == '@') return;
    if (std::strncmp(command, kSoundCommand, std::strlen(kSoundCommand)) == 0) {
      if (!parse_sound_definition(d, command)) core::log_printf(1, "Error in dialog sound definition: %s\n", command);
      return;
    }
    int value = core::definition_value(d.names, command);
    if (value < 1) {
      core::log_printf(1, "Unknown dialog definition string: %s\n", command);
      value = 0;
    }
    var = value;
    // These two commands keep the current speaker. Any other one sets it anew, to -1 if no sound
    // fits, and the following text then has no sample.
    if (!starts_with_nocase(command, "vybervarianty") && !starts_with_nocase(command, "varianta"))
      d.speaker = speaker_of(d, command);
    return;
  }
  d.cursor = read_text_block(d.text, d.cursor, d.line);
  d.sample[0] = '\0';
  if (d.speaker >= 0) {
    DialogSound& s = d.sounds[d.speaker];
    char number[16];
    std::snprintf(number, sizeof number, "%d", s.number);
    const int length = static_cast<int>(std::strlen(number));
    if (length + static_cast<int>(std::strlen(s.prefix)) + 3 < kMaxSampleBase) {
      // Pads the number to its original width. Prefix "pe", number 10 and 3 digits give one zero
      // and "pe010.ogg"; with step 2 the next is "pe012.ogg". A number that outgrows the width
      // gets no zeros.
      const int zeros = s.digits > length ? s.digits - length : 0;
      char name[2 * kDialogNameSize + 64];
      std::snprintf(name, sizeof name, "%s%.*s%s.ogg", s.prefix, zeros, "0000000000000000000000000000000", number);
      std::snprintf(d.sample, sizeof d.sample, "%.*s", kSampleNameSize - 1, name);
      s.number += s.step;
    } else {
      core::log_printf(1, "Run dialog: too long snd name for %s%d\n", s.prefix, s.number);
    }
  }
  // Set even when no sample could be named, so the text is still presented.
  var = kDialogSpeak;
}

void end_dialog(DialogState& d, script::ScriptState& state) {
  // The wake must come first, because drop_dialog clears the owner.
  if (d.owner) script::wake(*d.owner);
  drop_dialog(d, state);
}

// Ends the dialog without waking the owner. Definitions and sounds stay in place until the next
// start_dialog replaces them.
void drop_dialog(DialogState& d, script::ScriptState& state) {
  state.engine.ints[script::kVarDialogVar] = kDialogEnded;
  d.owner = nullptr;
  d.sample[0] = '\0';
  d.text.clear();
  d.cursor = 0;
}

}  // namespace vexa::interaction
