// The VEXA script language: readable sources (.vs) compiled to the engine's bytecode through the
// assembler's text form. `vexa-script` and `vexa-adb build` (manifest entries ending in .vs) use it;
// docs/script.md is the authors' guide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::script {

// Where imported files come from: the file system for the tools, a table for tests.
struct SourceReader {
  virtual ~SourceReader() = default;
  // The text of `path`; false when it cannot be read.
  virtual bool read(const std::string& path, std::string& text) = 0;
};

// Reads plain files.
struct FileSourceReader : SourceReader {
  bool read(const std::string& path, std::string& text) override;
};

struct CompiledObject {
  std::string name;
  bool screen = false;
  std::string assembly;               // the equivalent assembler source
  std::vector<std::uint8_t> record;   // the stored object record
};

struct CompileResult {
  std::vector<CompiledObject> objects;
  std::vector<std::string> messages;  // errors and warnings, each "FILE:LINE:COL: kind: what" + line + caret
  int errors = 0;
  int warnings = 0;
};

// Compiles one source file; its imports are read through `reader` relative to its folder.
// Objects are returned only when the file has no error.
void compile_script(const std::string& text, const std::string& file_name, SourceReader& reader, CompileResult& out);

// Every instruction a source may call, one line each: "name(kind, kind...) -> value" in opcode
// order, where a kind is int, str, var, opt (may be left out) or own (may be left out: the
// running object).
std::string list_instructions();

// Reads and compiles `path`; a file that cannot be read is one error.
void compile_script_file(const std::string& path, SourceReader& reader, CompileResult& out);

}  // namespace vexa::script
