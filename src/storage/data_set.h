// The game's data set: "data.adb" in its four read-only roles (objects, texts, file names,
// regions), the writable "patch.adb" made fresh at every start, the readers of text-like
// records (which unscramble exactly once per read).
#pragma once

#include <string>

#include "storage/archive.h"
#include "storage/db_file.h"

namespace vexa::storage {

constexpr const char* kDataFileName = "data.adb";
constexpr const char* kPatchFileName = "patch.adb";
constexpr int kDataGrowth = 100;
constexpr int kPatchCapacity = 100;
constexpr int kPatchGrowth = 100;
// Where the data set lives. Empty folders mean the current folder; an empty temp_folder means
// $TMPDIR, or a private folder of this user under /tmp.
struct DataSetPlaces {
  std::string game_folder;
  std::string temp_folder;
};

// Whole-run state: opened at start-up before any screen, closed at shutdown.
struct DataSet {
  DbHandle data;               // "data.adb"
  DbFile* objects = nullptr;   // the four roles all refer to `data`
  DbFile* texts = nullptr;
  DbFile* fnames = nullptr;
  DbFile* regions = nullptr;
  DbHandle patch;              // "patch.adb"
  std::string patch_path;
};

// Opens "data.adb" (fatal "Cannot open file data.adb.\n" when it cannot) and creates an empty
// "patch.adb" in the game folder, or in the user's temporary folder when the game folder is
// not writable (fatal "cannot create DB patch.adb.\n").
void open_data_set(DataSet& set, FolderCache& folders, const DataSetPlaces& places);
void close_data_set(DataSet& set);

// The folder (ending in '/', or empty for the current folder) that receives "patch.adb".
std::string patch_folder(const DataSetPlaces& places);

// Readers of text-like records. Each read unscrambles its own copy once when the database is
// not plain; the database's bytes are never changed.
bool read_text_record(DbFile& db, const char* name, std::string& text);
bool read_file_name_record(DbFile& db, const char* name, char (&file_name)[kNameSize]);
bool read_text(DataSet& set, const char* name, std::string& text);
bool read_file_name(DataSet& set, const char* name, char (&file_name)[kNameSize]);

}  // namespace vexa::storage
