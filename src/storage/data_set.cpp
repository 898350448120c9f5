// Opening and closing the data set, the readers of texts and file names, the test sample.
#include "storage/data_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "storage/scramble.h"

namespace vexa::storage {

namespace {

// Opens the game's database, creates a patch database in a writable folder, and reads texts and
// file names. open_data_set must come first: it points objects, texts, fnames and regions at the
// one database that set.data owns. read_text and read_file_name go through these pointers and
// return false while they are null. close_data_set clears them before it closes the database, so
// none is left dangling.
std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// $TMPDIR, or /tmp/vexa-<uid> made private to this user (a shared folder would let another
// user plant a file or link under the name we are about to create).
std::string user_temp_folder() {
  const char* env = std::getenv("TMPDIR");
  struct stat st {};
  if (env && *env && ::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) return with_slash(env);
  std::string folder = "/tmp/vexa-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  // lstat does not follow links, so a link under this name fails the directory test. The result of
  // mkdir is not needed: the folder may be there from an earlier run, and this check covers both
  // cases.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return folder + "/";
}

}  // namespace

std::string patch_folder(const DataSetPlaces& places) {
  std::string game = with_slash(places.game_folder);
  // An empty game folder means the current one, which access needs spelled as a dot.
  if (::access(game.empty() ? "." : game.c_str(), W_OK) == 0) return game;
  return places.temp_folder.empty() ? user_temp_folder() : with_slash(places.temp_folder);
}

void open_data_set(DataSet& set, FolderCache& folders, const DataSetPlaces& places) {
  std::string data_path = resolve_plain_path(folders, (with_slash(places.game_folder) + kDataFileName).c_str());
  set.data = db_open(data_path.c_str(), kDataGrowth, -1);
  if (!set.data) core::fatal_error("Cannot open file data.adb.\n");
  core::log_printf(1, "Starting with final database.\n");
  set.objects = set.texts = set.fnames = set.regions = set.data.get();
  set.patch_path = patch_folder(places) + kPatchFileName;
  set.patch = db_create(set.patch_path.c_str(), kPatchCapacity, kPatchGrowth, 0, false);
  if (!set.patch) core::fatal_error("cannot create DB patch.adb.\n");
}

void close_data_set(DataSet& set) {
  set.objects = set.texts = set.fnames = set.regions = nullptr;
  if (set.data) db_close_discard(set.data);
  if (set.patch) db_close_discard(set.patch);
}

bool read_text_record(DbFile& db, const char* name, std::string& text) {
  text.clear();
  const DbSlot* slot = db_slot(db, name);
  if (!slot) return false;
  text.resize(static_cast<std::size_t>(slot->length));
  // A record of length zero succeeds with an empty text; a short read fails and leaves no partial
  // text behind.
  if (slot->length > 0 && db_read_at(db, slot->offset, text.data(), slot->length) != slot->length) {
    text.clear();
    return false;
  }
  if (!db.plain) scramble_bytes(text.data(), text.data(), text.size());
  return true;
}

bool read_file_name_record(DbFile& db, const char* name, char (&file_name)[kNameSize]) {
  std::memset(file_name, 0, kNameSize);
  const DbSlot* slot = db_slot(db, name);
  if (!slot) return false;
  std::int32_t n = std::min<std::int32_t>(slot->length, kNameLength);  // the field keeps its NUL
  if (n > 0 && db_read_at(db, slot->offset, file_name, n) != n) {
    std::memset(file_name, 0, kNameSize);
    return false;
  }
  // encode_text_like scrambles a file name only up to its first zero byte, so unscrambling the
  // whole field could turn the zeros behind it into stray characters.
  if (!db.plain) scramble_bytes(file_name, file_name, std::strlen(file_name));
  return true;
}

bool read_text(DataSet& set, const char* name, std::string& text) {
  text.clear();
  return set.texts && read_text_record(*set.texts, name, text);
}

bool read_file_name(DataSet& set, const char* name, char (&file_name)[kNameSize]) {
  std::memset(file_name, 0, kNameSize);
  return set.fnames && read_file_name_record(*set.fnames, name, file_name);
}

}  // namespace vexa::storage
