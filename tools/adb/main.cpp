// vexa-adb: the database tool of a game author, a thin main over the engine's storage code.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <strings.h>
#include <string>
#include <vector>

#include "core/log.h"
#include "storage/data_builder.h"
#include "storage/db_file.h"
#include "storage/scramble.h"
#include "tool_support.h"
#ifdef VEXA_HAVE_ASSEMBLER
#include "script/assembler.h"
#ifdef VEXA_HAVE_COMPILER
#include "script/compiler.h"
#endif
#endif
#ifdef VEXA_HAVE_REGION_TEXT
#include "world/region.h"
#endif

namespace {

using namespace vexa::storage;

// Lists, reads, writes, deletes and builds database records from the command line. main takes the
// command word off the arguments and passes the rest to one cmd_ function, whose result becomes
// the exit status. A command checks its arguments before it touches a database. It then closes the
// handle with db_close_discard if it only read or refused early, and with db_close once a write or
// delete was tried. build leaves the work to build_data_file and supplies callbacks for the source
// kinds this build can convert.
const char* kHelp =
    "usage: vexa-adb COMMAND ...\n"
    "  list FILE                       one line per record: name, offset, length\n"
    "  get FILE NAME [OUT] [--text]    a record's bytes to OUT or standard output\n"
    "  put FILE NAME SRC [--text]      create or replace a record from SRC (FILE is created when missing)\n"
    "  delete FILE NAME                remove a record\n"
    "  build MANIFEST OUT [--scrambled]  a whole data.adb from a manifest\n"
    "--text unscrambles (get) or scrambles (put) a text or file-name record of a scrambled database.\n"
    "\n"
    "Manifest: one record per line, KIND NAME SOURCE; '#' starts a comment line; source paths are\n"
    "relative to the manifest.\n"
    "  object   NAME FILE   FILE.vasm is assembled, FILE.vs compiled (its screen or object NAME);\n"
    "                       any other file is a compiled object record\n"
    "  text     NAME FILE   the file's bytes are the text\n"
    "  textline NAME TEXT   the rest of the line is the text (\\n, \\t and \\\\ escapes)\n"
    "  dialog   NAME FILE   a dialog text (.dlg), at most 16000 bytes\n"
    "  dialogdef NAME FILE  a dialog's definitions (.def), checked as the engine parses them\n"
    "  fname    NAME FILE   the file name FILE (at most 31 characters) is stored\n"
    "  region   NAME FILE   a region text file, or FILE.bin holding a stored region record\n"
    "  raw      NAME FILE   the file's bytes as they are\n"
    "Names have at most 31 characters and are unique ignoring letter case. --scrambled stores text\n"
    "and file-name records scrambled and marks the database as not plain.\n";

// Returned directly by the commands, so the value from report_failure ends up as the exit status.
int fail(const std::string& message) { return vexa::tools::report_failure("vexa-adb", message); }

// The error_code form does not throw; a path that cannot be examined counts as missing.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

int cmd_list(const std::vector<std::string>& a) {
  if (a.size() != 1) return fail("list needs FILE");
  if (!exists(a[0])) return fail(a[0] + ": no such file");
  DbHandle db = db_open(a[0].c_str(), 100, 0);
  if (!db) return fail(a[0] + ": cannot open the database");
  // Only the index is needed, so no record bytes are read; the lines come in index order.
  for (std::uint32_t i = 0; i < db->count; ++i)
    std::printf("%s %d %d\n", db->index[i].name, db->index[i].offset, db->index[i].length);
  db_close_discard(db);
  return 0;
}

int cmd_get(const std::vector<std::string>& args) {
  bool text = false;
  // The flag is taken out and reported through text, so the count check sees only the positional
  // words.
  auto a = vexa::tools::words_without(args, "--text", text);
  if (a.size() < 2 || a.size() > 3) return fail("get needs FILE NAME [OUT]");
  if (!exists(a[0])) return fail(a[0] + ": no such file");
  DbHandle db = db_open(a[0].c_str(), 100, 0);
  if (!db) return fail(a[0] + ": cannot open the database");
  std::vector<std::uint8_t> bytes;
  bool found = db_read_record(*db, a[1].c_str(), bytes);
  // The flag has to be copied before the handle is closed; the unscrambling below still needs it.
  bool plain = db->plain != 0;
  db_close_discard(db);
  if (!found) return fail(a[0] + ": no record named '" + a[1] + "'");
  // In a plain database --text changes nothing, as its records are stored readable.
  if (text && !plain) {
    // The kind is told from the content: a zero byte means a file-name record, of which only the
    // part before the first zero is converted. With an 8-letter name followed by zeros, n is 8 and
    // the padding stays as it is.
    bool is_name = !bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()) != nullptr;
    std::size_t n = is_name ? std::strlen(reinterpret_cast<const char*>(bytes.data())) : bytes.size();
    scramble_bytes(bytes.data(), bytes.data(), n);
  }
  // The output is opened only after the record was found, so a mistyped name does not empty an
  // existing OUT file.
  std::FILE* out = a.size() == 3 ? std::fopen(a[2].c_str(), "wb") : stdout;
  if (!out) return fail(a[2] + ": cannot create the file");
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Buffered bytes may be written only on closing, so a failing fclose counts as a failed write;
  // standard output is left open.
  if (out != stdout && std::fclose(out) != 0) ok = false;
  if (!ok) return fail((a.size() == 3 ? a[2] : std::string("standard output")) + ": write failed");
  return 0;
}

int cmd_put(const std::vector<std::string>& args) {
  bool text = false;
  auto a = vexa::tools::words_without(args, "--text", text);
  if (a.size() != 3) return fail("put needs FILE NAME SRC");
  if (a[1].empty() || a[1].size() > static_cast<std::size_t>(kNameLength))
    return fail("record name '" + a[1] + "' must have 1 to 31 characters");
  std::vector<std::uint8_t> bytes;
  // The source is read before the database is opened, so an unreadable SRC does not leave a newly
  // created FILE behind.
  if (!vexa::tools::read_file_bytes(a[2], bytes)) return fail(a[2] + ": cannot read the file");
  DbHandle db = exists(a[0]) ? db_open(a[0].c_str(), 100, 0) : db_create(a[0].c_str(), 100, 100, 0, false);
  if (!db) return fail(a[0] + ": cannot open or create the database");
  if (db->read_only) {
    db_close_discard(db);
    return fail(a[0] + ": the database is read-only");
  }
  if (text) {
    // A last byte of zero marks a file-name record and anything else a text: "lamp.pcx" with a
    // closing zero is a name, "Brass lamp" without one is a text.
    bool is_name = !bytes.empty() && bytes.back() == 0;
    std::string why;
    // The bytes are converted in place, scrambled only if the database is not plain. A refusal
    // gives its reason in why, and nothing has been written yet, so the handle is discarded.
    if (!encode_text_like(is_name ? RecordKind::fname : RecordKind::text, db->plain == 0, bytes, why)) {
      db_close_discard(db);
      return fail(a[2] + ": " + why);
    }
  }
  if (db_write(*db, a[1].c_str(), bytes.data(), static_cast<std::int32_t>(bytes.size())) < 0) {
    db_close(db);
    return fail(a[0] + ": cannot write record '" + a[1] + "'");
  }
  db_close(db);
  return 0;
}

int cmd_delete(const std::vector<std::string>& a) {
  if (a.size() != 2) return fail("delete needs FILE NAME");
  if (!exists(a[0])) return fail(a[0] + ": no such file");
  DbHandle db = db_open(a[0].c_str(), 100, 0);
  if (!db) return fail(a[0] + ": cannot open the database");
  // The result is kept and judged after closing, so the handle is released whether or not the
  // record existed.
  int found = db_delete(*db, a[1].c_str());
  db_close(db);
  if (!found) return fail(a[0] + ": no record named '" + a[1] + "'");
  return 0;
}

int cmd_build(const std::vector<std::string>& args) {
  BuildOptions options;
  auto a = vexa::tools::words_without(args, "--scrambled", options.scrambled);
  if (a.size() != 2) return fail("build needs MANIFEST OUT");
  // A callback stays unset when its converter was not built in.
  BuildCallbacks callbacks;
#ifdef VEXA_HAVE_ASSEMBLER
  callbacks.assemble = [](const std::string& text, const std::string& file_name, std::vector<std::uint8_t>& record,
                          std::string& error) { return vexa::script::assemble_source(text, file_name, record, error); };
#endif
#ifdef VEXA_HAVE_COMPILER
  // Each source is compiled once however many of its objects the manifest names.
  std::map<std::string, vexa::script::CompileResult> compiled;
  // The lambda holds the map by reference; that works because build_data_file is called while this
  // function's locals still exist.
  callbacks.compile = [&compiled](const std::string& path, const std::string& name, std::vector<std::uint8_t>& record,
                                  std::string& error) {
    auto it = compiled.find(path);
    if (it == compiled.end()) {
      vexa::script::FileSourceReader reader;
      // The entry is made before compiling, so a failed source is remembered too: its messages are
      // printed once, and later objects from it fail without another compile.
      it = compiled.emplace(path, vexa::script::CompileResult{}).first;
      vexa::script::compile_script_file(path, reader, it->second);
      for (const std::string& m : it->second.messages) std::fprintf(stderr, "%s\n", m.c_str());
    }
    // One error in a source refuses all its objects, even those that compiled.
    if (it->second.errors) {
      error = path + ": " + std::to_string(it->second.errors) + " error(s)";
      return false;
    }
    // Names are compared ignoring letter case, like record names. The record is copied, since the
    // stored result may serve the next manifest line.
    for (const vexa::script::CompiledObject& o : it->second.objects)
      if (strcasecmp(o.name.c_str(), name.c_str()) == 0) {
        record = o.record;
        return true;
      }
    error = path + ": no screen or object named '" + name + "'";
    return false;
  };
#endif
#ifdef VEXA_HAVE_REGION_TEXT
  callbacks.region = [](const std::string& text, const std::string& name, std::vector<std::uint8_t>& record,
                        std::string& error) { return vexa::world::region_text_to_record(text, name.c_str(), record, error); };
#endif
  std::string error;
  int count = 0;
  if (!build_data_file(a[0], a[1], callbacks, options, error, &count)) return fail(error);
  std::printf("%s: %d records\n", a[1].c_str(), count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The storage layer's messages go to standard error; its fatal errors (a file that is not a
  // database, say) are a failed run.
  vexa::tools::log_to_stderr_fatal_fails();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (vexa::tools::asks_for_help(args)) {
    // Help shown because no command was given is a usage error, on standard error with status 2;
    // help that was asked for goes to standard output with status 0.
    std::FILE* out = args.empty() ? stderr : stdout;
    std::fputs(kHelp, out);
#ifdef VEXA_HAVE_ASSEMBLER
    std::fputs("This build assembles script sources (.vasm).\n", out);
#else
    std::fputs("This build cannot assemble script sources (.vasm).\n", out);
#endif
#ifdef VEXA_HAVE_REGION_TEXT
    std::fputs("This build converts region texts.\n", out);
#else
    std::fputs("This build cannot convert region texts.\n", out);
#endif
    return args.empty() ? 2 : 0;
  }
  // This relies on asks_for_help answering true for an empty list; otherwise there would be no
  // first word to read.
  std::string command = args[0];
  // The command word is removed so that each command counts only its own arguments: "list FILE"
  // arrives as one word.
  args.erase(args.begin());
  if (command == "list") return cmd_list(args);
  if (command == "get") return cmd_get(args);
  if (command == "put") return cmd_put(args);
  if (command == "delete") return cmd_delete(args);
  if (command == "build") return cmd_build(args);
  return fail("unknown command '" + command + "' (try --help)");
}
