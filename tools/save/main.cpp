// vexa-save: what a launcher or a save menu shows of a game's saved games, a thin main over
// the engine's save code: each slot's name, screen, time and size, and a save's thumbnail.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/save.h"
#include "graphics/png_writer.h"
#include "tool_support.h"

namespace {

using namespace vexa::engine;

// Shows saved games without running the game: a tab-separated line for each existing save, or one
// save's stored picture as a PNG. Both commands load a file with read_whole_file and have
// read_save_contents check it before record_of looks up a named record inside. The listing carries
// on past a save that cannot be loaded, while the thumbnail command stops at the first failure
// with a message of its own.
const char* kHelp =
    "usage: vexa-save COMMAND ...\n"
    "  list DIR         one line per saved game in DIR: slot, name, screen, time (UTC), size in bytes,\n"
    "                   separated by tabs; a save that cannot be loaded shows why instead of its screen\n"
    "  thumb SAVE OUT   writes the picture stored with the save as the PNG file OUT\n";

int fail(const std::string& message) { return vexa::tools::report_failure("vexa-save", message); }

// Formats seconds since 1970 as UTC, so the output does not depend on the local time zone; 0 gives
// 1970-01-01 00:00:00. A time that cannot be converted or does not fit the buffer becomes "-".
std::string time_text(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc {};
  char text[32];
  if (!gmtime_r(&t, &utc) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc) == 0) return "-";
  return text;
}

// The bytes of a record of a checked save, or none.
bool record_of(const SaveContents& save, const char* name, const std::uint8_t*& data, std::size_t& size) {
  const vexa::storage::ImageSlot* slot = vexa::storage::find_image_slot(save.image, name);
  if (!slot) return false;
  // Points into save.bytes without copying, so data is valid only while save lives and its bytes
  // stay unchanged. The offset is not tested here; that rests on the save having passed
  // read_save_contents.
  data = save.bytes.data() + slot->offset;
  size = slot->length;
  return true;
}

int cmd_list(const std::vector<std::string>& a) {
  if (a.size() != 1) return fail("list needs DIR");
  struct stat st {};
  if (::stat(a[0].c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(a[0] + " is not a folder");
  SaveState saves;
  // back() needs a non-empty string, which the stat above ensures because an empty path fails
  // there. The slash is added only when missing.
  saves.folder = a[0].back() == '/' ? a[0] : a[0] + "/";
  saves.charset = 0;  // a free slot whose save exists shows the save's file name
  // Must come after folder is set, since the names are read for that folder.
  read_slot_names(saves);
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    const std::string path = save_path(saves, slot);
    std::vector<std::uint8_t> bytes;
    std::string error;
    // An absent file is just an unused slot. On success st holds this save's size for the line
    // printed below.
    if (::stat(path.c_str(), &st) != 0) continue;
    std::string screen, when = "-";
    SaveContents save;
    // The second call runs only if the first succeeded, so error holds the reason of the step that
    // failed. A refused save still gets its line.
    if (!read_whole_file(path, bytes, kMaxSaveFileSize, error) || !read_save_contents(bytes, save, error)) {
      screen = "refused: " + error;
    } else {
      screen = save.screen.screen;
      const std::uint8_t* data = nullptr;
      std::size_t size = 0;
      std::int64_t seconds = 0;
      // when keeps its "-" if the time record is absent or cannot be decoded; the save is listed
      // either way.
      if (record_of(save, kTimeRecord, data, size) && decode_time_record(data, size, seconds)) when = time_text(seconds);
    }
    const char* name = slot_name(saves, slot, 0);
    // A missing name is printed as an empty column, so each line keeps five fields for a reader
    // that splits on tabs.
    std::printf("%d\t%s\t%s\t%s\t%lld\n", slot, name ? name : "", screen.c_str(), when.c_str(),
                static_cast<long long>(st.st_size));
  }
  return 0;
}

int cmd_thumb(const std::vector<std::string>& a) {
  if (a.size() != 2) return fail("thumb needs SAVE OUT");
  std::vector<std::uint8_t> bytes;
  std::string error;
  SaveContents save;
  if (!read_whole_file(a[0], bytes, kMaxSaveFileSize, error) || !read_save_contents(bytes, save, error))
    return fail(a[0] + ": " + error);
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  Thumbnail thumbnail;
  // A save without a picture and one whose picture cannot be decoded get different messages, and
  // the output file is not touched in either case.
  if (!record_of(save, kThumbnailRecord, data, size)) return fail(a[0] + " holds no picture");
  if (!decode_thumbnail(data, size, thumbnail)) return fail(a[0] + ": its picture record is broken");
  if (!vexa::graphics::write_png_rgb(a[1].c_str(), thumbnail.rgb.data(), thumbnail.width, thumbnail.height))
    return fail("cannot write " + a[1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vexa::tools::log_to_stderr_fatal_fails();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (vexa::tools::asks_for_help(args)) {
    // An empty command line ends here with status 2, which the use of args[0] below depends on.
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "list") return cmd_list(args);
  if (command == "thumb") return cmd_thumb(args);
  return fail("unknown command '" + command + "' (try --help)");
}
