// vexa.cfg: the keyword list, the line reader, the engine options, the key names and
// key-binding slots, and the numeric definitions that the dialog code parses.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

#include "core/options.h"

namespace vexa::core {

constexpr int kKeywordNameMax = 30;   // a longer keyword is fatal
constexpr int kConfigLineMax = 249;   // characters of a line that are read
constexpr int kDefinitionNameMax = 31;
constexpr std::size_t kDialogTextMax = 16000;  // bytes of a dialog text or of its definitions

// Parses a keyword's value; nonzero = accepted.
using KeywordHandler = std::function<int(const char* value)>;

struct Keyword {
  Keyword* next;        // the next older node
  char name[32];
  KeywordHandler handler;
  int value;            // a definition's number; 0 for registered keywords
};

// The keyword registry, newest node first. Whole-run; refilled by each dialog's definitions.
struct KeywordList {
  Keyword* newest = nullptr;
  KeywordList() = default;
  KeywordList(const KeywordList&) = delete;
  KeywordList& operator=(const KeywordList&) = delete;
  ~KeywordList();
};

void add_keyword(KeywordList& list, const char* name, KeywordHandler handler);
void free_keywords(KeywordList& list);

int match_word(const char* text, const char* word);
void squeeze_line(char* line);
int apply_line(KeywordList& list, char* line);
void read_keyword_file(KeywordList& list, const char* file_name, const char* header);
// The same over an open stream (file_name is for the messages).
void read_keyword_stream(KeywordList& list, std::FILE* file, const char* file_name, const char* header);
void read_configuration(KeywordList& list);

// Registers the engine options, in their fixed order, storing into options (and the log level).
void register_engine_options(KeywordList& list, Options& options);
// Registers "quit", "grab" and "debugging".
void register_input_keywords(KeywordList& list, Options& options);
void register_player_keywords(KeywordList& list, Options& options);

int parse_definitions(KeywordList& list, const char* text, char* error, int error_size);
int definition_value(const KeywordList& list, const char* identifier);

extern const char* const kKeyNameTable[kKeyNames];
int key_code(const char* name);
int set_key(int* slots, int slot, const char* name);

// Clears the key-binding slots and binds slot 1 to ESCAPE (before the owners' defaults).
void reset_key_slots(Options& options);

}  // namespace vexa::core
