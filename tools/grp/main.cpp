// vexa-grp: the group archive tool of a game author, a thin main over the engine's storage code.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.h"
#include "storage/archive.h"
#include "tool_support.h"

namespace {

using namespace vexa::storage;

// Packs files into a group archive, lists its members or copies them out to a folder. main takes
// the first word as the command and passes the rest to one handler, whose return value is the exit
// status. Listing and extracting both start by reading the member table through read_group_file,
// and extracting then opens the archive a second time to copy the data itself.
const char* kHelp =
    "usage: vexa-grp COMMAND ...\n"
    "  pack OUT FILE... [--scrambled]  an archive of the files, each named by its file name\n"
    "  list GRP                        one line per member: name, offset, length\n"
    "  extract GRP [DIR]               every member into DIR (default: the current folder)\n"
    "--scrambled stores the member names scrambled (the archive's magic says so).\n";

int fail(const std::string& message) { return vexa::tools::report_failure("vexa-grp", message); }

// A member name becomes a file name only when it cannot leave the target folder.
bool safe_member_name(const char* name) {
  std::string n(name);
  // These names stand for a folder or for nothing, so none of them can be created as a file.
  if (n.empty() || n == "." || n == "..") return false;
  // The unsigned type matters: as signed chars, bytes from 128 up would be negative, fall below 32
  // and be refused along with the control characters.
  for (unsigned char c : n)
    if (c == '/' || c == '\\' || c < 32) return false;
  return true;
}

int cmd_pack(const std::vector<std::string>& args) {
  bool scrambled = false;
  // The switch is taken out first, so that a[0] is the output and everything after it is an input.
  auto a = vexa::tools::words_without(args, "--scrambled", scrambled);
  if (a.size() < 2) return fail("pack needs OUT FILE...");
  std::vector<GroupSource> members;
  // Only the last path part becomes the member name: art/hero.bmp is stored as hero.bmp, while the
  // full path is kept for reading.
  for (std::size_t i = 1; i < a.size(); ++i)
    members.push_back(GroupSource{std::filesystem::path(a[i]).filename().string(), a[i]});
  std::string error;
  if (!write_group_file(a[0].c_str(), members, scrambled, error)) return fail(a[0] + ": " + error);
  return 0;
}

int cmd_list(const std::vector<std::string>& a) {
  if (a.size() != 1) return fail("list needs GRP");
  std::vector<GroupEntry> entries;
  bool scrambled = false;
  std::string error;
  if (!read_group_file(a[0].c_str(), entries, scrambled, error)) return fail(error);
  for (const GroupEntry& e : entries) std::printf("%s %d %d\n", e.name, e.offset, e.length);
  return 0;
}

// Handles members one at a time and goes on after a failure, so one bad member does not keep the
// others from being extracted; any failure still decides the final status.
int cmd_extract(const std::vector<std::string>& a) {
  if (a.empty() || a.size() > 2) return fail("extract needs GRP [DIR]");
  std::vector<GroupEntry> entries;
  bool scrambled = false;
  std::string error;
  if (!read_group_file(a[0].c_str(), entries, scrambled, error)) return fail(error);
  std::filesystem::path dir = a.size() == 2 ? std::filesystem::path(a[1]) : std::filesystem::path(".");
  std::error_code ec;
  // The error_code form does not throw on a failed creation. A folder that could not be made shows
  // up below, when the member files cannot be opened.
  std::filesystem::create_directories(dir, ec);
  std::FILE* in = std::fopen(a[0].c_str(), "rb");
  if (!in) return fail(a[0] + ": cannot read the archive");
  std::vector<char> piece(64 * 1024);
  int status = 0;
  for (const GroupEntry& e : entries) {
    if (!safe_member_name(e.name)) {
      status = fail(a[0] + ": member '" + e.name + "' is not a safe file name; skipped");
      continue;
    }
    std::string out_path = (dir / e.name).string();
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    if (!out) {
      status = fail(out_path + ": cannot create the file");
      continue;
    }
    // Each member is sought by its own offset, so the table need not be in file order and a failed
    // copy does not disturb the next one.
    bool ok = std::fseek(in, e.offset, SEEK_SET) == 0;
    // Copies through the fixed buffer, so memory use does not grow with the member: 150000 bytes
    // go as 65536, 65536 and 18928. A length of 0 leaves an empty file.
    for (std::int64_t left = e.length; ok && left > 0;) {
      std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(piece.size())));
      ok = std::fread(piece.data(), 1, n, in) == n && std::fwrite(piece.data(), 1, n, out) == n;
      left -= static_cast<std::int64_t>(n);
    }
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) status = fail(out_path + ": extraction failed");
  }
  std::fclose(in);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The storage layer's messages go to standard error; its fatal errors are a failed run.
  vexa::tools::log_to_stderr_fatal_fails();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (vexa::tools::asks_for_help(args)) {
    // Without arguments the help is an error on stderr with status 2; when asked for, it is normal
    // output. args[0] below relies on an empty list having ended here.
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "pack") return cmd_pack(args);
  if (command == "list") return cmd_list(args);
  if (command == "extract") return cmd_extract(args);
  return fail("unknown command '" + command + "' (try --help)");
}
