// Walks each assembled script, tracking which string literals were pushed last, and checks the
// names that reach name-taking instructions against the manifest's entries.
#include "demo_check.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "script/assembler.h"
#include "script/compiler.h"
#include "script/object.h"
#include "script/opcodes.h"
#include "world/region.h"

namespace vexa::demo {
namespace {

namespace fs = std::filesystem;

// What a name must refer to. A resource needs an fname entry and an existing file, an object or
// screen an object entry, a region a region entry, and a text any of the four text kinds.
enum class NameKind { kResource, kObject, kScreen, kRegion, kText };

// Which argument (in push order) of an instruction names what.
struct NameUse {
  int opcode;
  int arg;
  NameKind kind;
};

// An opcode has one row for each argument that is a name, so the whole table is searched per
// instruction. Opcode 135, for example, takes a screen as argument 0 and an object as argument 1.
constexpr NameUse kNameUses[] = {
    {63, 0, NameKind::kResource},  {66, 0, NameKind::kResource},  {67, 0, NameKind::kResource},
    {99, 0, NameKind::kResource},  {100, 0, NameKind::kResource}, {105, 0, NameKind::kResource},
    {114, 0, NameKind::kResource}, {115, 0, NameKind::kResource}, {195, 0, NameKind::kResource},
    {200, 0, NameKind::kResource}, {200, 1, NameKind::kResource}, {205, 0, NameKind::kResource},
    {211, 1, NameKind::kResource}, {224, 1, NameKind::kResource}, {229, 0, NameKind::kResource},
    {236, 0, NameKind::kResource},
    {73, 0, NameKind::kObject},    {74, 1, NameKind::kObject},    {75, 0, NameKind::kObject},
    {108, 0, NameKind::kObject},   {135, 1, NameKind::kObject},   {136, 1, NameKind::kObject},
    {76, 0, NameKind::kScreen},    {77, 0, NameKind::kScreen},    {135, 0, NameKind::kScreen},
    {136, 0, NameKind::kScreen},   {81, 0, NameKind::kScreen},
    {62, 0, NameKind::kRegion},    {65, 0, NameKind::kRegion},    {72, 0, NameKind::kRegion},
    {80, 1, NameKind::kRegion},    {81, 1, NameKind::kRegion},    {90, 1, NameKind::kRegion},
    {91, 1, NameKind::kRegion},    {92, 1, NameKind::kRegion},    {94, 1, NameKind::kRegion},
    {143, 0, NameKind::kRegion},   {144, 0, NameKind::kRegion},   {216, 1, NameKind::kRegion},
    {225, 1, NameKind::kRegion},
    {70, 0, NameKind::kText},      {79, 1, NameKind::kText},      {185, 1, NameKind::kText},
    {117, 1, NameKind::kText},     {118, 1, NameKind::kText},     {119, 1, NameKind::kText},
    {120, 1, NameKind::kText},     {121, 1, NameKind::kText},     {122, 1, NameKind::kText},
    {123, 1, NameKind::kText},     {119, 2, NameKind::kResource}, {121, 2, NameKind::kResource},
    {237, 0, NameKind::kObject},   {237, 1, NameKind::kText},     {237, 2, NameKind::kText},
};

const char* kind_word(NameKind kind) {
  switch (kind) {
    case NameKind::kResource: return "resource";
    case NameKind::kObject: return "object";
    case NameKind::kScreen: return "screen";
    case NameKind::kRegion: return "region";
    case NameKind::kText: return "text";
  }
  return "";
}

// Names compare without regard to case, both between scripts and manifest and in the search for
// duplicates.
bool same_name(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Messages from the parsers end in a newline; ours are one line each.
std::string one_line(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// What the name checks need to know about the game. It is filled in completely before check_code
// runs, since a script may name an entry that comes later in the manifest.
struct Game {
  std::vector<ManifestEntry> entries;
  // Runs parallel to entries, so an index from find_entry is valid in both.
  std::vector<std::uint8_t> screen_flags;  // per entry: 1 when an object record of class screen
  // Scripts, regions and texts are found relative to base, the manifest's folder; the files of
  // fname entries relative to game_dir.
  fs::path base, game_dir;
};

// Returns the first match as a pointer into game.entries, or null. The index is written on a match
// and otherwise left alone.
const ManifestEntry* find_entry(const Game& game, const std::string& kind, const std::string& name,
                                std::size_t* index = nullptr) {
  for (std::size_t i = 0; i < game.entries.size(); ++i)
    if (game.entries[i].kind == kind && same_name(game.entries[i].name, name)) {
      if (index) *index = i;
      return &game.entries[i];
    }
  return nullptr;
}

// A clone is made from its record by OP_ADD_CLONE; by name it answers to "record.N".
std::string without_clone_suffix(const std::string& name) {
  // A negative result means no suffix. For "lamp.2" the dot is at 4, so the first four characters,
  // "lamp", remain.
  int dot = script::clone_suffix(name.c_str());
  return dot >= 0 ? name.substr(0, static_cast<std::size_t>(dot)) : name;
}

// Returns nothing when the name is good, otherwise the reason, worded to follow the quoted name in
// check_code's message.
std::optional<std::string> check_name(const Game& game, NameKind kind, const std::string& name) {
  std::size_t index = 0;
  switch (kind) {
    case NameKind::kResource: {
      const ManifestEntry* e = find_entry(game, "fname", name);
      if (!e) return "no file-name record";
      if (!fs::exists(game.game_dir / e->source)) return "its file " + e->source + " is not in the game folder";
      return std::nullopt;
    }
    case NameKind::kObject:
      // The full name is tried first, so a record whose own name looks like a clone's is still
      // found.
      if (!find_entry(game, "object", name) && !find_entry(game, "object", without_clone_suffix(name)))
        return "no object record";
      return std::nullopt;
    case NameKind::kScreen:
      if (!find_entry(game, "object", name, &index)) return "no object record";
      // The flag stays 0 when the entry's script did not build, so scripts that use it as a screen
      // are reported as well.
      if (!game.screen_flags[index]) return "its record is not of class screen";
      return std::nullopt;
    case NameKind::kRegion:
      if (!find_entry(game, "region", name)) return "no region record";
      return std::nullopt;
    case NameKind::kText:
      if (!find_entry(game, "text", name) && !find_entry(game, "textline", name) && !find_entry(game, "dialog", name) &&
          !find_entry(game, "dialogdef", name))
        return "no text record";
      return std::nullopt;
  }
  return std::nullopt;
}

// ok tells whether the file could be opened, so an empty file gives ok and an empty string.
std::string read_file(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The record of screen or object `name` compiled from a script-language source.
bool compiled_object(const fs::path& source, const std::string& name, std::vector<std::uint8_t>& record,
                     std::string& error) {
  script::FileSourceReader reader;
  script::CompileResult result;
  // A source can define several objects, so each manifest entry compiles its source and picks its
  // own object from the result.
  script::compile_script_file(source.string(), reader, result);
  if (result.errors) {
    // Passes on the first message, which gives one problem per entry however many errors the
    // source has.
    error = result.messages.empty() ? source.string() + ": does not compile" : result.messages.front();
    return false;
  }
  for (const script::CompiledObject& o : result.objects)
    if (same_name(o.name, name)) {
      record = o.record;
      return true;
    }
  error = source.string() + ": no screen or object named " + name;
  return false;
}

// Operands are little-endian, and the signed kinds are widened with their sign: the bytes FE FF
// read as -2 for kI16 but as 65534 for kU16. Kinds not listed give 0. The caller checks beforehand
// that the bytes are there.
std::int32_t read_operand(const std::uint8_t* p, script::Operand operand) {
  switch (operand) {
    case script::Operand::kI8: return static_cast<std::int8_t>(p[0]);
    case script::Operand::kU8: return p[0];
    case script::Operand::kI16:
    case script::Operand::kRel16:
    case script::Operand::kBlock: return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    case script::Operand::kU16: return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    case script::Operand::kI32: return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                                                 (static_cast<std::uint32_t>(p[3]) << 24));
    default: return 0;
  }
}

// Decodes the object's code and checks the names that name-taking instructions receive.
void check_code(const Game& game, const ManifestEntry& entry, const script::ScriptObject& object,
                std::vector<std::string>& problems) {
  const std::string where = entry.source + ": object " + entry.name + ": ";
  // The code stops where the string table starts; a negative offset means there is no table and
  // the code fills the whole length.
  const int end = object.strings >= 0 ? object.strings : object.code_length;
  std::vector<std::optional<std::string>> stack;  // known string literals, unknown values as nullopt
  int ip = script::kCodeHeaderSize;
  while (ip < end) {
    const int opcode = object.code[ip];
    const script::OpInfo& info = script::op_info(opcode);
    // Without a known operand size the next instruction cannot be located, so decoding of this
    // object ends here.
    if (!info.name) {
      problems.push_back(where + "invalid opcode " + std::to_string(opcode) + " at " + std::to_string(ip));
      return;
    }
    const int size = script::operand_size(info.operand);
    // Has to come before read_operand, which does not check bounds. With ip = 10, a two-byte
    // operand and end = 12, the instruction would need to reach 13.
    if (ip + 1 + size > end) {
      problems.push_back(where + "instruction " + info.name + " runs past the code");
      return;
    }
    const std::int32_t operand = read_operand(object.code + ip + 1, info.operand);
    // Advanced before the string case below, whose continue skips the rest of the loop.
    ip += 1 + size;
    if (opcode == script::OP_PUSH_STR8 || opcode == script::OP_PUSH_STR16) {
      const char* text = script::object_string(object, operand);
      stack.push_back(text ? std::optional<std::string>(text) : std::nullopt);
      continue;
    }
    const int argc = info.argc;
    const int have = static_cast<int>(stack.size());
    for (const NameUse& use : kNameUses) {
      if (use.opcode != opcode || use.arg >= argc) continue;
      // Arguments are the top argc values, counted from the deepest. With four values on the stack
      // and argc 3, argument 1 is at index 4 - 3 + 1 = 2. The index is negative when the value was
      // pushed before the stack was last cleared.
      const int at = have - argc + use.arg;
      if (at < 0 || !stack[static_cast<std::size_t>(at)]) continue;
      const std::string& name = *stack[static_cast<std::size_t>(at)];
      // An argument declared kStr must be a real name, so an empty one is still looked up and
      // reported.
      if (name.empty() && info.args[use.arg] != script::Arg::kStr) continue;  // own object / not given
      if (auto why = check_name(game, use.kind, name))
        problems.push_back(where + info.name + " uses " + kind_word(use.kind) + " \"" + name + "\": " + *why);
    }
    // Clamped at 0, because after a clear the instruction may take more values than are tracked.
    stack.resize(static_cast<std::size_t>(std::max(0, have - argc)));
    // An unknown value holds the result's place, so that literals pushed later still line up with
    // their arguments.
    if (info.result) stack.emplace_back(std::nullopt);
    // The code after a jump or a handler declaration may be reached with another stack.
    if (info.operand == script::Operand::kRel16 || info.operand == script::Operand::kBlock ||
        info.operand == script::Operand::kJump4)
      stack.clear();
  }
}

}  // namespace

// Reads one entry per line as kind, name and source. A malformed line is reported and skipped, so
// the remaining entries are still checked.
std::vector<ManifestEntry> read_manifest(const std::string& path, std::vector<std::string>& problems) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(path);
  if (!in) {
    problems.push_back(path + ": cannot open the manifest");
    return entries;
  }
  std::string line;
  // Blank and comment lines count too, so the number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    ManifestEntry e;
    e.line = number;
    words >> e.kind >> e.name;
    // The source is the rest of the line, so it may contain spaces while kind and name may not:
    // "object lamp my scripts/lamp.vs" has the source "my scripts/lamp.vs".
    std::getline(words >> std::ws, e.source);
    while (!e.source.empty() && (e.source.back() == '\r' || e.source.back() == ' ')) e.source.pop_back();
    if (e.name.empty() || e.source.empty()) {
      problems.push_back(path + ":" + std::to_string(number) + ": expected KIND NAME SOURCE");
      continue;
    }
    entries.push_back(e);
  }
  return entries;
}

// Works in two passes. The first checks each entry by itself and builds the object records; the
// second checks the names used in their code. An empty result means that no problem was found.
std::vector<std::string> check_game(const std::string& manifest_path, const std::string& game_dir) {
  std::vector<std::string> problems;
  Game game;
  game.entries = read_manifest(manifest_path, problems);
  game.base = fs::path(manifest_path).parent_path();
  game.game_dir = game_dir;
  game.screen_flags.assign(game.entries.size(), 0);

  // Records that built, each with the index of its entry, kept for the second pass.
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> records;
  for (std::size_t i = 0; i < game.entries.size(); ++i) {
    const ManifestEntry& e = game.entries[i];
    const std::string where = manifest_path + ":" + std::to_string(e.line) + ": ";
    // Looks at earlier entries of any kind, so a name may not be shared between, say, a region and
    // an object. A name used three times gives three messages: one at the second entry and two at
    // the third.
    for (std::size_t j = 0; j < i; ++j)
      if (same_name(game.entries[j].name, e.name))
        problems.push_back(where + "the name " + e.name + " is used twice");
    if (e.kind == "region") {
      bool ok = false;
      std::string text = read_file(game.base / e.source, ok), error;
      // The region is converted just to find errors; its record is dropped.
      std::vector<std::uint8_t> record;
      if (!ok) problems.push_back(where + "cannot read region text " + e.source);
      else if (!world::region_text_to_record(text, e.name.c_str(), record, error))
        problems.push_back(where + "region " + e.name + " does not parse: " + one_line(error));
    } else if (e.kind == "object") {
      bool ok = false;
      std::string text = read_file(game.base / e.source, ok), error;
      std::vector<std::uint8_t> record;
      // The ending decides between the script compiler and the assembler. The compiler opens the
      // file itself, so for a .vs source the text read above serves to tell an unreadable file
      // from a faulty one.
      const bool language = e.source.size() > 3 && e.source.compare(e.source.size() - 3, 3, ".vs") == 0;
      if (!ok) {
        problems.push_back(where + "cannot read script " + e.source);
      } else if (language ? !compiled_object(game.base / e.source, e.name, record, error)
                          : !script::assemble_source(text, e.source, record, error)) {
        problems.push_back(where + one_line(error));
      } else {
        // Must come before the next line, which moves the record away.
        game.screen_flags[i] = script::record_class(record.data(), record.size()) == script::kClassScreen;
        records.emplace_back(i, std::move(record));
      }
    } else if (e.kind == "fname") {
      if (!fs::exists(game.game_dir / e.source))
        problems.push_back(where + "file " + e.source + " of " + e.name + " is not in the game folder");
    } else if (e.kind == "text" || e.kind == "dialog" || e.kind == "dialogdef") {
      // For these kinds the check is that the file exists; its contents are not parsed. Entries of
      // kind textline and raw pass without a look at their source.
      if (!fs::exists(game.base / e.source)) problems.push_back(where + "cannot read text " + e.source);
    } else if (e.kind != "textline" && e.kind != "raw") {
      problems.push_back(where + "unknown kind " + e.kind);
    }
  }
  // Starts after the first pass has set the screen flags for the whole manifest, which check_name
  // depends on.
  for (auto& [index, record] : records) {
    script::ScriptObject object{};
    const ManifestEntry& e = game.entries[index];
    if (!script::read_object_record(record.data(), record.size(), e.name.c_str(), object)) {
      problems.push_back(e.source + ": the assembled record does not read back");
      continue;
    }
    check_code(game, e, object, problems);
    // The problems hold their own copies of the names, so nothing refers to the code once it is
    // freed.
    script::free_object_code(object);
  }
  return problems;
}

}  // namespace vexa::demo
