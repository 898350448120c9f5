// vexa-script: compiles script-language sources (.vs) into object records, one file per object.
//   vexa-script SRC... -o DIR      writes DIR/NAME.obj for every screen and object
//   vexa-script --check SRC...     reports errors and warnings only
//   vexa-script --emit-asm SRC...  prints the equivalent assembler source (with -o: DIR/NAME.vasm)
//   vexa-script --list             every callable instruction with its argument kinds
#include <cstdio>
#include <string>
#include <vector>

#include "script/compiler.h"
#include "tool_support.h"

namespace {

// Compiles each source in turn and, depending on the switches, writes records, writes or prints
// assembler text, or only reports messages. main settles the mode first and refuses an incomplete
// command line before any source is read. Each source gets its own result, whose counts are added
// up for the summary and the exit status. Files go out through write_whole, so a target is
// replaced only by complete content.
constexpr const char* kHelp =
    "usage: vexa-script SRC.vs... -o DIR        compile; DIR/NAME.obj for each screen and object\n"
    "       vexa-script --check SRC.vs...        report errors and warnings, write nothing\n"
    "       vexa-script --emit-asm SRC.vs... [-o DIR]\n"
    "                                            the equivalent assembler source (vexa-asm assembles\n"
    "                                            it to the same bytes); with -o, DIR/NAME.vasm files\n"
    "       vexa-script --list                   every instruction a source may call, with its arguments\n"
    "The records go into a game database through a vexa-adb manifest (object NAME DIR/NAME.obj), or\n"
    "the manifest names the source itself (object NAME FILE.vs). docs/script.md is the guide.\n";

// Writes beside the target and renames, so a failed write never leaves a half file behind.
bool write_whole(const std::string& path, const void* data, std::size_t size) {
  // Lies in the target's own folder, so the rename stays within one file system.
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  // A failed open skips the write. For size 0 fwrite returns 0, which equals size, so an empty
  // file counts as a success.
  bool ok = f && std::fwrite(data, 1, size, f) == size;
  // Closing comes before the rename, because it flushes the last bytes and can still fail.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (vexa::tools::asks_for_help(args)) {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  bool check = false, emit = false, list = false;
  // Handled before the other words are looked at, so --list needs no sources and ignores whatever
  // else was given.
  args = vexa::tools::words_without(args, "--list", list);
  if (list) {
    std::fputs(vexa::script::list_instructions().c_str(), stdout);
    return 0;
  }
  args = vexa::tools::words_without(args, "--check", check);
  args = vexa::tools::words_without(args, "--emit-asm", emit);
  std::string out_dir;
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // If -o is repeated, the last folder wins. An -o with nothing after it falls through to the
    // next test and is refused as an unknown switch.
    if (args[i] == "-o" && i + 1 < args.size()) out_dir = args[++i];
    else if (!args[i].empty() && args[i][0] == '-') return vexa::tools::report_failure("vexa-script", "unknown switch " + args[i]);
    else sources.push_back(args[i]);
  }
  if (sources.empty()) return vexa::tools::report_failure("vexa-script", "no source files given");
  if (!check && !emit && out_dir.empty()) return vexa::tools::report_failure("vexa-script", "-o DIR is missing");

  // One reader serves all the sources of the run.
  vexa::script::FileSourceReader reader;
  int errors = 0, warnings = 0;
  for (const std::string& source : sources) {
    vexa::script::CompileResult result;
    vexa::script::compile_script_file(source, reader, result);
    for (const std::string& m : result.messages) std::fprintf(stderr, "%s\n", m.c_str());
    errors += result.errors;
    warnings += result.warnings;
    // A source with errors yields no files, but the ones after it are still compiled, so one run
    // reports the messages of all. --check ends here as well, and so wins over --emit-asm.
    if (result.errors || check) continue;
    for (const vexa::script::CompiledObject& o : result.objects) {
      // Without a folder the assembler text of all objects goes to stdout one after another; the
      // messages use stderr and do not mix with it.
      if (emit && out_dir.empty()) {
        std::fputs(o.assembly.c_str(), stdout);
        continue;
      }
      std::string path = out_dir + "/" + o.name + (emit ? ".vasm" : ".obj");
      bool ok = emit ? write_whole(path, o.assembly.data(), o.assembly.size())
                     : write_whole(path, o.record.data(), o.record.size());
      // A failed write ends the run at once, without the summary; files written earlier stay.
      if (!ok) return vexa::tools::report_failure("vexa-script", "cannot write " + path);
    }
  }
  if (errors || warnings)
    std::fprintf(stderr, "%d error%s, %d warning%s\n", errors, errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
  // Warnings alone leave the status at 0.
  return errors ? 1 : 0;
}
