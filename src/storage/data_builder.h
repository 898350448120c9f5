// Builds a whole data set database ("data.adb") from a text manifest. The builder knows only
// bytes: turning script assembly and region texts into records is done by callbacks, so the
// storage library stays independent of the script and world libraries.
//
// Manifest format, one record per line (blank lines and lines starting with '#' are skipped;
// fields are separated by spaces or tabs; source paths are relative to the manifest's folder):
//   object   NAME  FILE     object record: FILE ending in ".vasm" is assembled, FILE ending in
//                           ".vs" is compiled and its screen or object NAME taken, any other
//                           file holds the compiled record as it is stored
//   text     NAME  FILE     text record: the file's bytes
//   textline NAME  TEXT...  text record: the rest of the line (escapes \n, \t and \\)
//   dialog   NAME  FILE     text record holding a dialog (.dlg): at most 16000 bytes
//   dialogdef NAME FILE     text record holding a dialog's definitions (.def), parsed as the
//                           engine parses them; an error names the line
//   fname    NAME  FILE     file-name record: FILE itself (at most 31 characters) is stored
//   region   NAME  FILE     region record: a region text file, or ".bin" for a stored record
//   raw      NAME  FILE     any record: the file's bytes as they are
// NAME has at most 31 characters and must be unique ignoring letter case. With `scrambled`
// the database's plain flag is 0 and text and file-name records are stored scrambled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa::storage {

struct BuildCallbacks {
  // Script assembly source -> object record. Empty: object sources are refused.
  std::function<bool(const std::string& text, const std::string& file_name, std::vector<std::uint8_t>& record,
                     std::string& error)>
      assemble;
  // Script-language source file (its path) -> the record of its screen or object `name`.
  // Empty: such sources are refused.
  std::function<bool(const std::string& path, const std::string& name, std::vector<std::uint8_t>& record,
                     std::string& error)>
      compile;
  // Region text -> region record stored under `record_name`. Empty: region texts are refused.
  std::function<bool(const std::string& text, const std::string& record_name, std::vector<std::uint8_t>& record,
                     std::string& error)>
      region;
};

struct BuildOptions {
  bool scrambled = false;
};

enum class RecordKind { object, text, fname, region, raw };

struct BuiltRecord {
  RecordKind kind;
  std::string name;
  std::vector<std::uint8_t> bytes;  // as they are to be stored (before scrambling)
  int line;
};

// Parses the manifest and turns every source into record bytes; the first error is reported
// as "MANIFEST:LINE: what" (or "MANIFEST: what").
bool read_manifest(const std::string& manifest_path, const BuildCallbacks& callbacks, std::vector<BuiltRecord>& records,
                   std::string& error);
// read_manifest, then writes the database through a temporary file beside `out_path`, so an
// existing database is replaced only by a complete one.
bool build_data_file(const std::string& manifest_path, const std::string& out_path, const BuildCallbacks& callbacks,
                     const BuildOptions& options, std::string& error, int* record_count = nullptr);

// Stored form of a text-like record: scrambled copy for a non-plain database. False (with
// `error`) when a file name would contain a zero byte once scrambled.
bool encode_text_like(RecordKind kind, bool scrambled, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace vexa::storage
