// Configuration file reader and keyword tables: registration, line squeezing and matching,
// the engine options with their value parsers, key names and numeric definitions.
#include "core/config.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/log.h"

namespace vexa::core {

// The position of a name fixes its code: key_code returns the index plus one, so "ESCAPE" is 1 and
// "TAB" is 15. Inserting or reordering entries shifts the codes that set_key stores.
const char* const kKeyNameTable[kKeyNames] = {
    "ESCAPE", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "MINUS", "EQUAL", "BKSPACE", "TAB",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "BRACKETL", "BRACKETR", "ENTER", "CTRL",
    "A", "S", "D", "F", "G", "H", "J", "K", "L", "SEMICOLON", "APOSTROPH", "TILDA", "SHIFT_L",
    "BACKSLASH", "Z", "X", "C", "V", "B", "N", "M", "COMMA", "POINT", "SLASH", "SHIFT_R",
    "PRINTSCN", "ALT", "SPACE", "CAPSLOCK", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "F10", "NUMLOCK", "SCROLL", "HOME", "UP", "PGUP", "GREYMINUS", "LEFT", "NUM_5", "RIGHT",
    "GREYPLUS", "END", "DOWN", "PGDN", "INSERT", "DELETE",
};

KeywordList::~KeywordList() { free_keywords(*this); }

// Puts the node at the head of the list. apply_line searches from there, so a later registration
// is tried before an older one that matches the same text.
void add_keyword(KeywordList& list, const char* name, KeywordHandler handler) {
  // The limit keeps the strcpy below inside the 32-byte name, terminator included.
  if (std::strlen(name) > kKeywordNameMax) fatal_error("\nPrilis dlouhe klicove slovo: %s\n", name);
  Keyword* node = new (std::nothrow) Keyword{};
  if (!node) fatal_error("Out of memory adding keyword: %s\n", name);
  std::strcpy(node->name, name);
  node->handler = std::move(handler);
  node->value = 0;
  node->next = list.newest;
  list.newest = node;
}

// Leaves the list empty and ready for new keywords; each handler is destroyed with its node.
void free_keywords(KeywordList& list) {
  while (Keyword* node = list.newest) {
    list.newest = node->next;
    delete node;
  }
}

// Returns the length of word when text starts with it, otherwise 0, so the result is also the
// offset of whatever follows the word. An empty or null word never matches.
int match_word(const char* text, const char* word) {
  if (!word || !*word) return 0;
  int n = 0;
  for (; word[n]; ++n) {
    // Bytes that differ only in bit 0x20 count as equal, which makes ASCII letters match in either
    // case.
    unsigned char a = static_cast<unsigned char>(text[n]), b = static_cast<unsigned char>(word[n]);
    if (a != b && (a ^ b) != 0x20) return 0;
  }
  // A letter, digit or byte above 127 here means that the text holds a longer word: "debug" does
  // not match "debugging". An underscore does end the word, so "debug" matches the start of
  // "debug_grab".
  unsigned char after = static_cast<unsigned char>(text[n]);
  if ((after >= '0' && after <= '9') || (after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z') || after >= 128)
    return 0;
  return n;
}

// Rewrites the line in place, which works because the output never gets ahead of the input. "
// sound = 1 ; note" becomes "sound=1"; a blank at the end stays pending and is never written.
void squeeze_line(char* line) {
  char* out = line;
  bool space_pending = false;
  for (const char* in = line; *in; ++in) {
    unsigned char c = static_cast<unsigned char>(*in);
    if (c == ';') break;
    if (c <= 32) {
      // The last blank of a run decides: a run that ends in a tab or carriage return leaves no
      // space between the words.
      space_pending = c == ' ';
      continue;
    }
    // One space survives between two words, never next to '=' and never at the start.
    if (space_pending && out > line && c != '=' && out[-1] != '=') *out++ = ' ';
    space_pending = false;
    *out++ = static_cast<char>(c);
  }
  *out = '\0';
}

// Returns nonzero for an accepted line, counting blank and comment-only lines as accepted.
// Otherwise the result is the handler's own, or 0 when no keyword fits. The caller's buffer is
// changed by the squeezing.
int apply_line(KeywordList& list, char* line) {
  squeeze_line(line);
  if (!*line) return 1;
  for (Keyword* node = list.newest; node; node = node->next) {
    int n = match_word(line, node->name);
    if (!n) continue;
    // Squeezing has removed spaces around '=', so the separator stands right at offset n. For
    // "sound=1", n is 5 and the handler receives "1".
    if ((line[n] == '=' || line[n] == '.') && node->handler) return node->handler(line + n + 1);
    // The first matching name settles the line; older nodes are not tried after a wrong separator
    // or a missing handler.
    return 0;
  }
  return 0;
}

namespace {
// Reads one line: keeps at most kConfigLineMax characters, drops the rest of a longer line and
// stops a line's text at a NUL byte. Returns false at the end of the file with nothing read.
bool read_line(std::FILE* f, char* buffer) {
  int c = std::fgetc(f);
  // End of file counts only when nothing was read, so a last line without a newline is still
  // delivered.
  if (c == EOF) return false;
  int n = 0;
  bool ended = false;
  while (c != EOF && c != '\n') {
    if (c == '\0') ended = true;
    // Reading goes on past the limit so that the rest of a long line is not taken for the next
    // one. The buffer needs kConfigLineMax + 1 bytes.
    if (!ended && n < kConfigLineMax) buffer[n++] = static_cast<char>(c);
    c = std::fgetc(f);
  }
  buffer[n] = '\0';
  return true;
}

// An integer in C notation (decimal, 0x-hexadecimal, 0-octal); false when the text has none.
bool parse_int(const char*& text, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 0);
  if (end == text) return false;
  // Moving the caller's pointer past the number lets triple_option look for the comma there.
  text = end;
  out = static_cast<int>(v);
  return true;
}

// The handler keeps a reference, so the target must outlive the keyword list. A value without a
// number leaves the target as it was, yet the line is accepted and nothing is logged.
KeywordHandler int_option(int& target) {
  return [&target](const char* value) {
    int v;
    if (parse_int(value, v)) target = v;
    return 1;
  };
}

KeywordHandler triple_option(Rgb& target) {
  return [&target](const char* value) {
    // The parts go into locals first, so an incomplete triple such as "10,20" changes nothing. A
    // space after a comma is skipped by strtol, but one before it, as in "10 ,20,30", makes the
    // triple fail.
    int r, g, b;
    if (parse_int(value, r) && *value++ == ',' && parse_int(value, g) && *value++ == ',' && parse_int(value, b))
      target = {r, g, b};
    return 1;
  };
}

// Lets a keyword appear in the file without effect and without an error message for its line.
int accept_any(const char*) { return 1; }
}  // namespace

// The first line must begin with header, ignoring case. A mismatch is only logged, and the
// remaining lines are still applied; an empty stream is left silently.
void read_keyword_stream(KeywordList& list, std::FILE* f, const char* file_name, const char* header) {
  char line[kConfigLineMax + 1];
  if (!read_line(f, line)) return;
  if (strncasecmp(line, header, std::strlen(header)) != 0)
    log_printf(0, "\nChyba na radku %i pri cteni ze souboru:%s \n", 1, file_name);
  int number = 1;
  while (read_line(f, line)) {
    ++number;
    if (!apply_line(list, line)) log_printf(0, "\nChyba na radku %i pri cteni ze souboru:%s \n", number, file_name);
  }
}

void read_keyword_file(KeywordList& list, const char* file_name, const char* header) {
  std::FILE* f = std::fopen(file_name, "r");
  // A file that cannot be opened is no error: the options keep the values they had.
  if (!f) return;
  read_keyword_stream(list, f, file_name, header);
  std::fclose(f);
}

void read_configuration(KeywordList& list) { read_keyword_file(list, "vexa.cfg", "vexa.cfg"); }

// The handlers hold references into o, which must therefore live as long as they may be called.
void register_engine_options(KeywordList& list, Options& o) {
  add_keyword(list, "optimizeway", int_option(o.optimizeway));
  add_keyword(list, "optimizedraw", int_option(o.optimizedraw));
  add_keyword(list, "slowcomp", int_option(o.slowcomp));
  add_keyword(list, "debug", int_option(o.debug));
  add_keyword(list, "sound", int_option(o.sound));
  add_keyword(list, "normalize_sample", int_option(o.normalize_sample));
  add_keyword(list, "normalize_speed", int_option(o.normalize_speed));
  add_keyword(list, "oldscr", int_option(o.oldscr));
  add_keyword(list, "extedit", accept_any);
  add_keyword(list, "path", [&o](const char* value) {
    // Each "path" line appends one entry. A refusal returns 0, so the reader also logs the number
    // of the offending line.
    if (o.group_path_count >= kMaxGroupPaths) {
      log_printf(1, "Too many group file paths.\n");
      return 0;
    }
    // The size includes the terminator, so the longest accepted path has kGroupPathSize - 1
    // characters.
    if (std::strlen(value) >= kGroupPathSize) {
      log_printf(1, "Too long group file pathname.\n");
      return 0;
    }
    std::strcpy(o.group_paths[o.group_path_count++], value);
    return 1;
  });
  add_keyword(list, "help", accept_any);
  add_keyword(list, "loglevel", [&o](const char* value) {
    int v;
    if (parse_int(value, v)) {
      o.loglevel = v;
      // Takes effect at once, so messages about later lines already follow the new level.
      log_state().loglevel = v;
    }
    return 1;
  });
  add_keyword(list, "freemem", int_option(o.freemem));
  add_keyword(list, "videomode", [&o](const char* value) {
    char word[60];
    int n = 0;
    // Only the text up to the first space is compared, cut at 59 characters to leave room for the
    // terminator. An unknown mode name keeps the current mode and is still accepted.
    while (value[n] && value[n] != ' ' && n < 59) {
      word[n] = value[n];
      ++n;
    }
    word[n] = '\0';
    for (int i = 0; i < 9; ++i)
      if (strcasecmp(word, kVideoModes[i].name) == 0) o.videomode = i;
    return 1;
  });
  add_keyword(list, "transparency", triple_option(o.transparency));
  add_keyword(list, "precisemove", int_option(o.precisemove));
  // Must be registered after "debug": that shorter name also matches this text, and only the
  // newest-first search lets the longer one win.
  add_keyword(list, "debug_grab", accept_any);
  add_keyword(list, "shadow_min", triple_option(o.shadow_min));
  add_keyword(list, "shadow_max", triple_option(o.shadow_max));
  add_keyword(list, "fade_type", int_option(o.fade_type));
  add_keyword(list, "videomem", int_option(o.videomem));
  add_keyword(list, "loguseractions", int_option(o.loguseractions));
  add_keyword(list, "widevideo", int_option(o.widevideo));
  add_keyword(list, "film_test", int_option(o.film_test));
  add_keyword(list, "film_yuy2", int_option(o.film_yuy2));
  add_keyword(list, "film_switch", int_option(o.film_switch));
  add_keyword(list, "charset", int_option(o.charset));
  // How the picture fills a larger window or screen.
  add_keyword(list, "integer_scale", int_option(o.integer_scale));
  add_keyword(list, "linear_filter", int_option(o.linear_filter));
}

// An unknown key name makes set_key return 0, so such a line is reported, unlike a bad number. The
// player keywords come last so that "grab_fallback" is tried before "grab".
void register_input_keywords(KeywordList& list, Options& o) {
  add_keyword(list, "quit", [&o](const char* value) { return set_key(o.key_slots, 1, value); });
  add_keyword(list, "grab", [&o](const char* value) { return set_key(o.key_slots, 79, value); });
  add_keyword(list, "debugging", int_option(o.debugging));
  add_keyword(list, "chartool", int_option(o.chartool));
  register_player_keywords(list, o);
}

// The player's buttons and keys: the button letters keep their value for other letters.
void register_player_keywords(KeywordList& list, Options& o) {
  auto letter = [](char& slot, const char* accepted) {
    return [&slot, accepted](const char* value) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
      // Only the first letter counts, so "use" stores 'U'. The test of c is needed because strchr
      // would find the terminator for an empty value.
      if (c && std::strchr(accepted, c)) slot = c;
      return 1;
    };
  };
  add_keyword(list, "leftbutton", letter(o.left_button, "IMU"));
  add_keyword(list, "rightbutton", letter(o.right_button, "IMU"));
  add_keyword(list, "centerbutton", letter(o.center_button, "IMU"));
  add_keyword(list, "moveaction", letter(o.move_action, "IU"));
  // The order sets the slots: entry i goes to slot 2 + i, so "load_key" is slot 8 and "save_key"
  // slot 9, as in reset_key_slots.
  const char* keys[] = {"info_key", "use_key", "move_key", "testmove_key", "inventory_key", "options_key",
                        "load_key", "save_key"};
  for (int i = 0; i < 8; ++i)
    add_keyword(list, keys[i], [&o, i](const char* value) { return set_key(o.key_slots, 2 + i, value); });
  add_keyword(list, "grab_fallback", int_option(o.grab_fallback));
  add_keyword(list, "controller", int_option(o.controller));
  add_keyword(list, "confine_pointer", int_option(o.confine_pointer));
}

// Codes start at 1, which leaves 0 for the cleared slots of reset_key_slots; -1 means an unknown
// name.
int key_code(const char* name) {
  for (int i = 0; i < kKeyNames; ++i)
    if (match_word(name, kKeyNameTable[i])) return i + 1;
  return -1;
}

// An unknown name leaves the old binding in place. The slot index is not checked, so it must lie
// within the caller's array.
int set_key(int* slots, int slot, const char* name) {
  int code = key_code(name);
  if (code < 0) return 0;
  slots[slot] = code;
  return 1;
}

void reset_key_slots(Options& options) {
  std::memset(options.key_slots, 0, sizeof options.key_slots);
  options.key_slots[1] = 1;
  set_key(options.key_slots, 8, "F3");  // load
  set_key(options.key_slots, 9, "F2");  // save
}

// Zero means undefined. It cannot be mistaken for a definition, because parse_definitions refuses
// values below 1; registered keywords also give 0.
int definition_value(const KeywordList& list, const char* identifier) {
  for (const Keyword* node = list.newest; node; node = node->next)
    if (strcasecmp(node->name, identifier) == 0) return node->value;
  return 0;
}

// Reads one "name = number" per line and returns 0, or the number of the first bad line with a
// message in error. Definitions from the lines before the bad one stay in the list.
int parse_definitions(KeywordList& list, const char* text, char* error, int error_size) {
  auto fail = [&](const char* message, int line) {
    if (error && error_size > 0) std::snprintf(error, static_cast<std::size_t>(error_size), "%s", message);
    return line;
  };
  if (!text) return fail("empty", 1);
  int number = 0;
  const char* line = text;
  for (;;) {
    ++number;
    const char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    const char* p = line;
    while (p < end && *p == ' ') ++p;
    const char* id = p;
    while (p < end && static_cast<unsigned char>(*p) > 32 && *p != '=') ++p;
    // An empty line ends up here too, so blank lines between definitions are errors.
    if (p == end || (*p != ' ' && *p != '=' && *p != '\r')) return fail("missing '='", number);
    int length = static_cast<int>(p - id);
    if (length > kDefinitionNameMax) return fail("too long identifier", number);
    char name[32];
    std::memcpy(name, id, static_cast<std::size_t>(length));
    name[length] = '\0';
    // Names are compared without case. A registered keyword of the same name has value 0 and does
    // not count as a duplicate.
    if (definition_value(list, name) >= 1) return fail("already defined", number);
    while (p < end && (*p == ' ' || *p == '\r')) ++p;
    if (p == end || *p != '=') return fail("missing '='", number);
    ++p;
    while (p < end && (*p == ' ' || *p == '\r')) ++p;
    if (p == end) return fail("missing value", number);
    long value = std::strtol(p, nullptr, 0);
    // Text that is not a number reads as 0 and is refused here as well.
    if (value < 1) return fail("low value", number);
    if (value > INT_MAX) value = INT_MAX;  // a number beyond the 32-bit range must not wrap to a low one
    Keyword* node = new (std::nothrow) Keyword{};
    if (!node) return fail("out of memory", number);
    std::strcpy(node->name, name);
    node->value = static_cast<int>(value);
    node->next = list.newest;
    list.newest = node;
    if (*end == '\0') return 0;
    line = end + 1;
    // A newline at the very end closes the last definition and does not start an empty line.
    if (*line == '\0') return 0;
  }
}

}  // namespace vexa::core
