// Saved games: the engine's records in a save file and their byte layouts, saving the game
// into "save.N" and loading it back over patch.adb, and the slot names of savnames.txt. Every
// file is written to a temporary file beside it, flushed to disk and renamed over the old one,
// so that a crash or a full disk never costs the player an old save or a slot name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pixel_format.h"
#include "graphics/scene.h"
#include "interaction/inventory.h"
#include "script/script.h"
#include "storage/data_set.h"
#include "storage/db_image.h"
#include "world/animation.h"
#include "world/world.h"

namespace vexa::platform {
class Platform;
}
namespace vexa::interaction {
struct InputState;
}
namespace vexa::graphics {
struct Compositor;
struct GraphicsState;
}

namespace vexa::engine {

constexpr std::int32_t kSaveVersion = 2;
constexpr int kSaveSlots = 99;
constexpr int kSlotNameSize = 51;  // 50 characters and the NUL
constexpr int kSlotNameLength = kSlotNameSize - 1;
constexpr int kCharacterRecordSize = 106;
constexpr int kScreenRecordSize = 800;
constexpr int kVarRecordEntrySize = 36;
constexpr int kInventoryRecordSize = static_cast<int>(interaction::kInventoryRecordSize);
constexpr int kThumbnailWidth = 160;  // the thumbnail fits in this box, keeping its shape
constexpr int kThumbnailHeight = 120;
constexpr int kTimeRecordSize = 8;
constexpr std::size_t kMaxSaveFileSize = 256u << 20;  // larger files are refused unread

constexpr const char* kVersionRecord = "__vexa_ver";
constexpr const char* kCharacterRecord = "__vexa_c";
constexpr const char* kScreenRecord = "__vexa_s";
constexpr const char* kVariablesRecord = "__vexa_v";
constexpr const char* kMusicRecord = "__vexa_a";
constexpr const char* kEngineVarsRecord = "__vexa_d";
constexpr const char* kInventoryRecord = "__vexa_i";
// Written for launchers and save menus; loading ignores them.
constexpr const char* kThumbnailRecord = "__vexa_p";
constexpr const char* kTimeRecord = "__vexa_t";

constexpr const char* kSlotNamesFile = "savnames.txt";
constexpr const char* kEmptySlotText = "Empty slot";
// "Free position" in code page 852, stored byte for byte for a free slot.
constexpr char kFreeSlotText[] = "Voln\xA0 pozice";
static_assert(sizeof(kFreeSlotText) == 13);
constexpr const char* kOlderVersionMessage = "Attempt to load older version of savegame.";

// "__vexa_c": the main character.
struct CharacterRecord {
  char object[world::kNameSize] = {};  // its script object
  char file[world::kNameSize] = {};    // its character file's key in the names database
  char name[world::kNameSize] = {};
  std::int16_t x = 0, y = 0, direction = 0, shown = 0, enabled = 0;
};

// "__vexa_s": the current screen and palette.
struct ScreenRecord {
  char screen[world::kNameSize] = {};
  std::uint8_t palette[world::kPaletteSize] = {};
};

// "__vexa_p": a small picture of the screen at saving time, 24-bit RGB rows.
struct Thumbnail {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

std::vector<std::uint8_t> encode_character_record(const CharacterRecord& record);
bool decode_character_record(const std::uint8_t* data, std::size_t size, CharacterRecord& out);
std::vector<std::uint8_t> encode_screen_record(const ScreenRecord& record);
bool decode_screen_record(const std::uint8_t* data, std::size_t size, ScreenRecord& out);
// "__vexa_v": int32 n, then the table's first n entries (36 bytes each) in storage order.
std::vector<std::uint8_t> encode_variables_record(const script::VarTable& vars);
// The entry count, limited to the table size; false when the count is negative or its
// entries do not fill the record exactly.
bool check_variables_record(const std::uint8_t* data, std::size_t size, std::int32_t& count);
// int16 width, int16 height, then width x height x 3 bytes.
std::vector<std::uint8_t> encode_thumbnail(const Thumbnail& thumbnail);
bool decode_thumbnail(const std::uint8_t* data, std::size_t size, Thumbnail& out);
// Scales a 24-bit frame down by averaging boxes of pixels, to fit the thumbnail box.
Thumbnail make_thumbnail(const std::vector<std::uint8_t>& rgb, int width, int height);
// "__vexa_t": int64 seconds since 1970 (UTC).
std::vector<std::uint8_t> encode_time_record(std::int64_t seconds);
bool decode_time_record(const std::uint8_t* data, std::size_t size, std::int64_t& seconds);

// The main character's part of a saved game; the character subsystem serves it.
struct SaveCharacterPort {
  virtual ~SaveCharacterPort() = default;
  virtual CharacterRecord save_character() = 0;
  // Before the saved screen is loaded: loads the saved character file, or gives the
  // character the saved script object.
  virtual void load_character(const CharacterRecord& record) = 0;
  // After the saved screen is loaded: the enabled flag, the show counter and the place.
  virtual void place_character(const CharacterRecord& record) = 0;
};

// The inventory's part of a saved game; the inventory subsystem serves it.
struct SaveInventoryPort {
  virtual ~SaveInventoryPort() = default;
  virtual std::vector<std::uint8_t> save_inventory() = 0;  // kInventoryRecordSize bytes
  virtual void load_inventory(const std::uint8_t* record) = 0;
  virtual void write_second_screen_patch() = 0;
  virtual void free_second_screen() = 0;
};

// Keep the records as given, so that a game keeps them whole until the subsystems serve them.
struct KeptCharacter final : SaveCharacterPort {
  CharacterRecord record;
  CharacterRecord save_character() override { return record; }
  void load_character(const CharacterRecord& r) override { record = r; }
  void place_character(const CharacterRecord& r) override { record = r; }
};
struct KeptInventory final : SaveInventoryPort {
  std::vector<std::uint8_t> record = std::vector<std::uint8_t>(kInventoryRecordSize, 0);
  std::vector<std::uint8_t> save_inventory() override { return record; }
  void load_inventory(const std::uint8_t* r) override { record.assign(r, r + kInventoryRecordSize); }
  void write_second_screen_patch() override {}
  void free_second_screen() override {}
};

// Whole run: the slot names, the folder of the saves and what saving acts on. The engine
// fills the pointers once its subsystems exist; tests make a fresh one over their own world.
struct SaveState {
  char names[kSaveSlots][kSlotNameSize] = {};
  bool names_read = false;
  std::string folder;  // saves and savnames.txt; ends in '/', empty for the current folder
  int charset = 1250;
  world::WorldState* world = nullptr;
  world::AnimationState* animation = nullptr;
  storage::DataSet* data = nullptr;        // its patch database is saved and replaced
  platform::Platform* platform = nullptr;  // the shown frame for the thumbnail; may be none
  // With both: the thumbnail is the screen drawn anew without the pointer and the hover label.
  const graphics::Compositor* compositor = nullptr;
  graphics::GraphicsState* graphics = nullptr;
  SaveCharacterPort* character = nullptr;  // none: `kept_character`
  SaveInventoryPort* inventory = nullptr;  // none: `kept_inventory`
  KeptCharacter kept_character;
  KeptInventory kept_inventory;
  interaction::InputState* input = nullptr;   // the line editor for slot names; may be none
  std::int64_t fixed_time = 0;  // not 0: the saving time to store (tests)
  // The slot name being typed: its slot, the width it must fit, the waiting process.
  struct Edit {
    bool active = false;
    int slot = 0, width = 0, process = -1;
    script::ScriptObject* object = nullptr;
  } edit;
  char shown[kSlotNameSize] = {};  // the text slot_name hands out for a file name
  // The game screen's last frame, kept when a menu (a screen entered fresh) opens over it, so
  // that a save made from the menu shows the game rather than the menu.
  Thumbnail game_frame;
};

// The folder for saves: the game folder when it is writable, else the user's data folder for
// this game ($XDG_DATA_HOME/vexa/<game folder name>/, made when missing). Logs where.
std::string choose_save_folder(const std::string& game_folder);
// The same choice for the other files the player writes beside the game. The log file's path
// ("vexa.log" in the chosen folder; the game folder when neither can be written), and the
// folder for "patch.adb" (logged when it is not the game folder; empty when no per-user folder
// can be made, which leaves the choice to the data set's temporary folder).
constexpr const char* kLogFileName = "vexa.log";
std::string choose_log_file(const std::string& game_folder);
std::string choose_patch_folder(const std::string& game_folder);
std::string save_file_name(int slot);  // "save.N"
std::string save_path(const SaveState& saves, int slot);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. False (the old file untouched, the temporary file gone) with `error` set otherwise.
bool replace_file(const std::string& path, const void* data, std::size_t size, std::string& error);
// The whole file, refused above `limit` bytes. False with `error` set.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit, std::string& error);

// The current screen as the player sees it but without the pointer and the hover label, drawn
// whole into a display of its own in the shown display's size and layout (the shown frame and
// the screen's dirty rectangles stay as they are): 24-bit RGB rows. False without a screen.
bool draw_game_still(world::WorldState& world, const graphics::Compositor& shown, graphics::GraphicsState& gs,
                     const platform::Platform& display, std::vector<std::uint8_t>& rgb, int& width, int& height);
// Once per frame tick before the pending screen change: when a menu is about to open over a
// game screen, keeps that screen's shown frame for the thumbnails of saves made from the menu.
void keep_game_frame(SaveState& saves);
// 1 when the game was saved into the slot; 0 (logged, the old save and names whole) otherwise.
int save_game(SaveState& saves, int slot);
// 1 when a game was loaded; 0 (logged, nothing changed) otherwise.
int load_game(SaveState& saves, int slot);

// The parts of a save file that loading uses, read and checked before anything changes.
struct SaveContents {
  std::vector<std::uint8_t> bytes;  // the whole file
  storage::DbImage image;
  CharacterRecord character;
  ScreenRecord screen;
  std::int32_t var_count = 0;
  const std::uint8_t* vars = nullptr;  // var_count entries inside `bytes`
  std::vector<std::uint8_t> music, engine_vars, inventory;
  bool has_engine_vars = false;
};
// Checks a save file's bytes; false with `error` set (the version message for a wrong version).
bool read_save_contents(std::vector<std::uint8_t> bytes, SaveContents& out, std::string& error);

// The text shown for a slot (mode 0 shows an existing save's file name, mode 1 stores
// "Empty slot"); none outside 0..98.
const char* slot_name(SaveState& saves, int slot, int mode);
// Reads savnames.txt; when it is missing every slot is free. A short or broken file keeps what
// it holds whole and frees the rest, with a message.
void read_slot_names(SaveState& saves);
// Writes all 99 names once they were read; false (logged, the old file whole) when it cannot.
bool write_slot_names(SaveState& saves);
// Replaces a slot's name (cut to 50 characters); false outside 0..98.
bool set_slot_name(SaveState& saves, int slot, const char* name);

// The picture of the reserved name "save.N" (N = 0..98, as clone_name("save", N) writes it): the
// thumbnail of the game saved in slot N, in the screen's pixel format (malloc'd pixels), or an
// empty frame when the slot holds no save or the save no thumbnail; 1 then. A save that cannot
// be read gives no picture and logs why: 0. Any other name: kNotSlotThumbnail.
constexpr int kNotSlotThumbnail = -1;
int slot_thumbnail_picture(SaveState& saves, const graphics::PixelFormat& format, const char* name,
                           graphics::PictureDesc& out);

// Registers OP_SAVE_GAME, OP_SHOW_SLOT_NAME and OP_EDIT_SLOT_NAME and serves the load request.
void register_save_ops(SaveState& saves);
// Once per frame tick while a slot name is typed: shows the text, and when the input ends
// stores the name and hands the result to the waiting process.
void slot_edit_tick(SaveState& saves);

}  // namespace vexa::engine
