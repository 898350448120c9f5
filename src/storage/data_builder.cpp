// The manifest reader and the data set builder of the authoring tools.
#include "storage/data_builder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/config.h"
#include "storage/db_file.h"
#include "storage/names.h"
#include "storage/scramble.h"

namespace vexa::storage {

namespace {

// Turns a text manifest into a finished database. read_manifest splits each line into kind, name
// and source, gets the record's bytes from the line itself, from a file or from a callback, and
// stops at the first error. build_data_file encodes the records with encode_text_like and writes
// them to a .part file that is renamed over the target at the end. No database file is created
// before the whole manifest has been read and encoded. Records carry their line number so that a
// late encoding error can still name it.
bool read_file(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Only s is folded to lower case, so the suffix must be given in lower case: "MAP.BIN" matches
// ".bin", but a suffix with capitals cannot match.
bool ends_with(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char a = s[s.size() - n + i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// A backslash before n or t gives a newline or a tab; before another character it is dropped and
// that character is kept, which also covers the double backslash. A single backslash at the very
// end stays.
std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// Dialog texts and their definitions are text records the build checks as the engine reads them.
enum class TextCheck { none, dialog, definitions };

// dialog, dialogdef and textline become plain text records; what sets them apart is only in
// inline_text and check, which are reset first. An unknown word leaves kind untouched.
bool parse_kind(const std::string& word, RecordKind& kind, bool& inline_text, TextCheck& check) {
  inline_text = false;
  check = TextCheck::none;
  if (word == "object") kind = RecordKind::object;
  else if (word == "text") kind = RecordKind::text;
  else if (word == "dialog") { kind = RecordKind::text; check = TextCheck::dialog; }
  else if (word == "dialogdef") { kind = RecordKind::text; check = TextCheck::definitions; }
  else if (word == "textline") { kind = RecordKind::text; inline_text = true; }
  else if (word == "fname") kind = RecordKind::fname;
  else if (word == "region") kind = RecordKind::region;
  else if (word == "raw") kind = RecordKind::raw;
  else return false;
  return true;
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Works in place, over the same range that the readers in data_set.cpp undo: a text in its whole
// length, a file name up to its first zero byte. The bytes are already changed when it fails, so
// the caller must drop them.
bool encode_text_like(RecordKind kind, bool scrambled, std::vector<std::uint8_t>& bytes, std::string& error) {
  if (!scrambled || (kind != RecordKind::text && kind != RecordKind::fname)) return true;
  if (kind == RecordKind::text) {
    scramble_bytes(bytes.data(), bytes.data(), bytes.size());
    return true;
  }
  // A file name is read up to its first zero byte, so the scrambled name must hold none.
  std::size_t n = strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  scramble_bytes(bytes.data(), bytes.data(), n);
  if (std::memchr(bytes.data(), 0, n)) {
    error = "file name cannot be stored scrambled (a byte becomes zero)";
    return false;
  }
  return true;
}

bool read_manifest(const std::string& manifest_path, const BuildCallbacks& callbacks, std::vector<BuiltRecord>& records,
                   std::string& error) {
  records.clear();
  std::ifstream in(manifest_path, std::ios::binary);
  if (!in) {
    error = manifest_path + ": cannot read the manifest";
    return false;
  }
  std::string base = folder_of(manifest_path);
  std::string line;
  int number = 0;
  // Returns false in each case, so a caller can set the message and leave in one statement. number
  // is the line just read, counted from 1.
  auto fail = [&](const std::string& what) {
    error = manifest_path + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Binary mode keeps the carriage return of a CRLF line, which would otherwise end up in the
    // name or the source.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    // A field that is missing leaves its position at npos and comes out empty. For "text intro my
    // file.txt" the kind is "text", the name "intro" and the source "my file.txt": the source is
    // the rest of the line and may hold spaces.
    std::size_t e = line.find_first_of(" \t", p);
    std::string kind_word = line.substr(p, e == std::string::npos ? std::string::npos : e - p);
    std::size_t n0 = e == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", e);
    std::size_t n1 = n0 == std::string::npos ? std::string::npos : line.find_first_of(" \t", n0);
    std::string name = n0 == std::string::npos ? "" : line.substr(n0, n1 == std::string::npos ? std::string::npos : n1 - n0);
    std::size_t s0 = n1 == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", n1);
    std::string source = s0 == std::string::npos ? "" : line.substr(s0);
    while (!source.empty() && (source.back() == ' ' || source.back() == '\t')) source.pop_back();

    BuiltRecord record{RecordKind::raw, name, {}, number};
    bool inline_text = false;
    TextCheck check = TextCheck::none;
    if (!parse_kind(kind_word, record.kind, inline_text, check))
      return fail("unknown record kind '" + kind_word +
                  "' (object, text, textline, dialog, dialogdef, fname, region or raw)");
    if (name.empty()) return fail("missing record name");
    if (name.size() > static_cast<std::size_t>(kNameLength)) return fail("record name '" + name + "' is longer than 31 characters");
    if (source.empty() && !inline_text) return fail("missing source for record '" + name + "'");
    for (const BuiltRecord& earlier : records)
      if (name_equal(earlier.name.c_str(), name.c_str()))
        return fail("record '" + name + "' is already defined on line " + std::to_string(earlier.line));

    std::string path = !source.empty() && source[0] == '/' ? source : base + source;
    if (inline_text) {
      std::string text = unescape(source);
      record.bytes.assign(text.begin(), text.end());
    } else if (record.kind == RecordKind::fname) {
      // The name itself is the record; the file it names is not opened or looked for here. With
      // its zero byte, a name of 31 characters takes 32 bytes.
      if (source.size() > static_cast<std::size_t>(kNameLength)) return fail("file name '" + source + "' is longer than 31 characters");
      record.bytes.assign(source.begin(), source.end());
      record.bytes.push_back(0);
    } else {
      if (record.kind == RecordKind::object && ends_with(source, ".vs")) {
        if (!callbacks.compile) return fail("script sources cannot be compiled: this tool was built without the compiler");
        std::string why;
        if (!callbacks.compile(path, name, record.bytes, why)) return fail(why.empty() ? source + ": compilation failed" : why);
        records.push_back(std::move(record));
        continue;
      }
      std::vector<std::uint8_t> bytes;
      if (!read_file(path, bytes)) return fail("cannot read source '" + path + "'");
      // Objects are converted only from .vasm and regions from anything but .bin; the rest is
      // stored byte for byte.
      bool convert = (record.kind == RecordKind::object && ends_with(source, ".vasm")) ||
                     (record.kind == RecordKind::region && !ends_with(source, ".bin"));
      if (!convert) {
        record.bytes = std::move(bytes);
      } else {
        std::string text(bytes.begin(), bytes.end()), why;
        const auto& convert_fn = record.kind == RecordKind::object ? callbacks.assemble : callbacks.region;
        if (!convert_fn)
          return fail(record.kind == RecordKind::object
                          ? "script sources cannot be assembled: this tool was built without the script assembler"
                          : "region texts cannot be converted: this tool was built without the region code");
        // The two callbacks share a signature, but their second argument differs: the source name
        // for assembly, the record name for a region.
        bool ok = record.kind == RecordKind::object ? convert_fn(text, source, record.bytes, why)
                                                    : convert_fn(text, name, record.bytes, why);
        if (!ok) {
          if (why.empty()) why = "conversion failed";
          // Searching from position 0 makes rfind a starts-with test: for the source a.vasm,
          // "a.vasm:3: bad" stays as it is, while "bad" becomes "a.vasm: bad".
          return fail(why.rfind(source, 0) == 0 ? why : source + ": " + why);  // name the source once
        }
      }
    }
    // The bound keeps the length well inside the 32-bit number that build_data_file passes to
    // db_write.
    if (record.bytes.size() > static_cast<std::size_t>(INT32_MAX / 2)) return fail("record '" + name + "' is too large");
    if (check != TextCheck::none && record.bytes.size() > core::kDialogTextMax)
      return fail(source + ": " + std::to_string(record.bytes.size()) + " bytes, more than a dialog holds (" +
                  std::to_string(core::kDialogTextMax) + ")");
    // This is a trial parse: the list is thrown away and the record keeps its text. A non-zero
    // result is a line of the definitions, not of the manifest.
    if (check == TextCheck::definitions) {
      core::KeywordList names;
      std::string text(record.bytes.begin(), record.bytes.end());
      char why[64] = {};
      if (int bad = core::parse_definitions(names, text.c_str(), why, sizeof why))
        return fail(source + ": Error on line no." + std::to_string(bad) + " of dialog def (" + why + ").");
    }
    records.push_back(std::move(record));
  }
  return true;
}

bool build_data_file(const std::string& manifest_path, const std::string& out_path, const BuildCallbacks& callbacks,
                     const BuildOptions& options, std::string& error, int* record_count) {
  std::vector<BuiltRecord> records;
  if (!read_manifest(manifest_path, callbacks, records, error)) return false;
  for (BuiltRecord& r : records) {
    std::string why;
    if (!encode_text_like(r.kind, options.scrambled, r.bytes, why)) {
      error = manifest_path + ":" + std::to_string(r.line) + ": " + why;
      return false;
    }
  }
  std::string temp = out_path + ".part";
  // The capacity is the record count but at least 100: 3 records give 100, 250 give 250.
  int capacity = static_cast<int>(records.size()) < 100 ? 100 : static_cast<int>(records.size());
  DbHandle db = db_create(temp.c_str(), capacity, 100, 0, false);
  if (!db) {
    error = out_path + ": cannot create '" + temp + "'";
    return false;
  }
  // Must agree with the encoding above, because read_text_record and read_file_name_record
  // unscramble when plain is 0.
  db->plain = options.scrambled ? 0 : 1;
  for (const BuiltRecord& r : records) {
    if (db_write(*db, r.name.c_str(), r.bytes.data(), static_cast<std::int32_t>(r.bytes.size())) < 0) {
      db_close_discard(db);
      std::remove(temp.c_str());
      error = out_path + ": cannot write record '" + r.name + "'";
      return false;
    }
  }
  // The database is closed before the rename, so the target is replaced only after the last write.
  db_close(db);
  if (std::rename(temp.c_str(), out_path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = out_path + ": cannot replace the file";
    return false;
  }
  if (record_count) *record_count = static_cast<int>(records.size());
  return true;
}

}  // namespace vexa::storage
