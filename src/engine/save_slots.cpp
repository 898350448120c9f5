// The players' names for the save slots: savnames.txt holds 99 entries of 51 bytes, entry i
// for slot i; a free slot holds the free-slot text.
#include <sys/stat.h>

#include <cstring>

#include "engine/save.h"
#include "core/log.h"

namespace vexa::engine {

namespace {

// Keeps the slot names in memory and moves them to and from one fixed-size file. read_slot_names
// must run before write_slot_names, which stores the whole table at once; set_slot_name changes
// memory only. A slot is free when its entry equals the free-slot text, and slot_name then chooses
// what to show instead.
constexpr std::size_t kNamesFileSize = static_cast<std::size_t>(kSaveSlots) * kSlotNameSize;

void free_slot(char* entry) {
  std::memset(entry, 0, kSlotNameSize);
  std::memcpy(entry, kFreeSlotText, sizeof kFreeSlotText - 1);
}

bool is_free(const char* entry) { return std::strcmp(entry, kFreeSlotText) == 0; }

std::string names_path(const SaveState& saves) { return saves.folder + kSlotNamesFile; }

}  // namespace

void read_slot_names(SaveState& saves) {
  // Set before anything can fail, so a missing or unreadable file still lets write_slot_names
  // store a new one.
  saves.names_read = true;
  std::vector<std::uint8_t> bytes;
  std::string error;
  const std::string path = names_path(saves);
  struct stat st {};
  // A missing file leaves the error empty, so the slots become free without a logged line.
  if (::stat(path.c_str(), &st) != 0 || !read_whole_file(path, bytes, kNamesFileSize * 4, error)) {
    if (!error.empty() && ::stat(path.c_str(), &st) == 0) core::log_printf(1, "Slot names: %s; every slot is free.\n", error.c_str());
    for (auto& entry : saves.names) free_slot(entry);
    return;
  }
  if (bytes.size() != kNamesFileSize)
    core::log_printf(1, "Slot names: %s holds %zu bytes instead of %zu; the slots it does not hold whole are free.\n",
               path.c_str(), bytes.size(), kNamesFileSize);
  for (int i = 0; i < kSaveSlots; ++i) {
    char* entry = saves.names[i];
    const std::size_t at = static_cast<std::size_t>(i) * kSlotNameSize;
    // Only whole entries count: with 51-byte entries, a 120-byte file gives slots 0 and 1, and
    // slot 2, which would end at 153, is free.
    if (at + kSlotNameSize > bytes.size()) {
      free_slot(entry);
      continue;
    }
    std::memcpy(entry, bytes.data() + at, kSlotNameSize);
    entry[kSlotNameLength] = '\0';
  }
}

bool write_slot_names(SaveState& saves) {
  // Without this, names never loaded would replace those in the file.
  if (!saves.names_read) return false;
  std::vector<std::uint8_t> bytes(kNamesFileSize, 0);
  for (int i = 0; i < kSaveSlots; ++i) {
    const char* entry = saves.names[i];
    std::memcpy(bytes.data() + static_cast<std::size_t>(i) * kSlotNameSize, entry, strnlen(entry, kSlotNameLength));
  }
  std::string error;
  if (!replace_file(names_path(saves), bytes.data(), bytes.size(), error)) {
    core::log_printf(1, "Cannot write the slot names: %s.\n", error.c_str());
    return false;
  }
  return true;
}

// The entry is cleared before the copy, so name must not point into that same entry. A null name
// leaves it empty, which differs from free.
bool set_slot_name(SaveState& saves, int slot, const char* name) {
  if (slot < 0 || slot >= kSaveSlots) return false;
  std::memset(saves.names[slot], 0, kSlotNameSize);
  if (name) std::memcpy(saves.names[slot], name, strnlen(name, kSlotNameLength));
  return true;
}

// The result points into the state, either at the entry or at the shared shown buffer, which a
// later call may overwrite. An out-of-range slot gives null.
const char* slot_name(SaveState& saves, int slot, int mode) {
  if (slot < 0 || slot >= kSaveSlots) return nullptr;
  const char* stored = saves.names[slot];
  if (!is_free(stored)) return stored;
  struct stat st {};
  // A save without a name of its own is shown by its file name in mode 0.
  if (mode == 0 && ::stat(save_path(saves, slot).c_str(), &st) == 0) {
    std::snprintf(saves.shown, sizeof saves.shown, "%s", save_file_name(slot).c_str());
    return saves.shown;
  }
  if (saves.charset == 1250) return stored;
  if (mode == 1) {
    // Mode 1 stores the text in the entry, so the next write_slot_names puts it in the file.
    set_slot_name(saves, slot, kEmptySlotText);
    return saves.names[slot];
  }
  return kEmptySlotText;
}

}  // namespace vexa::engine
