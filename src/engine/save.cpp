// Saving the game into "save.N" (every record of patch.adb and the engine's records) and
// loading it back: the file is checked whole before anything changes, and patch.adb is
// replaced in one rename, never left half copied.
#include "engine/save.h"

#include <ctime>
#include <cstring>

#include "core/log.h"
#include "core/le_bytes.h"
#include "platform/platform.h"
#include "world/patch.h"

namespace vexa::engine {

namespace {

// The records the engine writes itself; a patch database copied from a save holds them too.
constexpr const char* kEngineRecords[] = {kVersionRecord, kCharacterRecord, kScreenRecord, kVariablesRecord,
                                          kMusicRecord,   kEngineVarsRecord, kInventoryRecord, kThumbnailRecord,
                                          kTimeRecord};
// The ones a save drops from patch.adb before copying it.
constexpr const char* kDroppedRecords[] = {kCharacterRecord, kScreenRecord, kVariablesRecord, kEngineVarsRecord,
                                           kInventoryRecord};

// Matches a name against the engine's own keys. collect_patch skips these, since save_game adds a
// fresh copy of each one it can fill; copying the old one too would put the same name into the
// image twice.
bool engine_record(const char* name) {
  for (const char* key : kEngineRecords)
    if (storage::name_equal(key, name)) return true;
  return false;
}

// Without a character port the kept record stands in, so what load_game stored there goes back out
// unchanged with the next save.
SaveCharacterPort& character_of(SaveState& s) { return s.character ? *s.character : s.kept_character; }
SaveInventoryPort& inventory_of(SaveState& s) { return s.inventory ? *s.inventory : s.kept_inventory; }

bool object_held(const world::WorldState& w) { return w.cursor && w.cursor->held_object(); }

// Takes the bytes by value so that callers can move a finished buffer in without a copy.
void add_record(std::vector<storage::ImageRecord>& records, const char* name, std::vector<std::uint8_t> bytes) {
  storage::ImageRecord r;
  storage::copy_name(r.name, name);
  r.bytes = std::move(bytes);
  records.push_back(std::move(r));
}

// A store that only receives one record, for the subsystems that write their own.
class CaptureStore final : public world::RecordStore {
 public:
  // Holds only a reference: the vector must outlive the store. The record name is ignored both
  // ways, so one store serves exactly one record.
  explicit CaptureStore(std::vector<std::uint8_t>& into) : into_(into) {}
  bool open() const override { return true; }
  bool fetch(const char*, std::vector<std::uint8_t>& out) override {
    out = into_;
    return true;
  }
  bool store(const char*, const std::vector<std::uint8_t>& record) override {
    into_ = record;
    return true;
  }

 private:
  std::vector<std::uint8_t>& into_;
};

// Leaves screens entered fresh (menus, one opened from another) so that the game is saved where
// it is played. A screen loaded in place of another may reuse its memory: the load count tells
// whether a screen was left.
void leave_fresh_screens(world::WorldState& w) {
  // A waiting screen change is carried out first, so that the loop judges the screen the game was
  // about to show.
  if (w.screen_pending) world::perform_screen_change(w);
  for (int i = 0; i < world::kMaxLoadsPerChange && w.screen && w.screen->load_mode != 0; ++i) {
    const auto before = w.screen_serial;
    world::back_to_game(w);
    if (w.screen_serial == before) break;  // no way back: save here
  }
}

bool collect_patch(storage::DbFile& patch, std::vector<storage::ImageRecord>& records) {
  for (std::uint32_t i = 0; i < patch.count; ++i) {
    const storage::DbSlot& slot = patch.index[i];
    // After a load patch.adb is a byte copy of the save file, engine records included, so a second
    // save would otherwise carry the old ones along.
    if (engine_record(slot.name)) continue;
    storage::ImageRecord r;
    std::memcpy(r.name, slot.name, sizeof r.name);
    r.name[storage::kNameLength] = '\0';
    // One unreadable record fails the whole save. That happens before the slot's file is written,
    // so the old save stays.
    if (!storage::db_read_record(patch, r.name, r.bytes)) {
      core::log_printf(1, "Cannot save game: record %s of %s cannot be read.\n", r.name, patch.path.c_str());
      return false;
    }
    records.push_back(std::move(r));
  }
  return true;
}

// The game's picture for a thumbnail: drawn anew without the pointer and the hover label when
// the drawing parts are there, else the shown frame as it is.
Thumbnail shown_frame(SaveState& s) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  if (!s.platform) return {};
  const bool still = s.world && s.compositor && s.graphics &&
                     draw_game_still(*s.world, *s.compositor, *s.graphics, *s.platform, rgb, w, h);
  // The empty thumbnail returned here has width 0, which save_game takes as "write no thumbnail
  // record".
  if (!still && !s.platform->read_frame(rgb, w, h)) return {};
  return make_thumbnail(rgb, w, h);
}

// Plays the saved music through the same record interface a database offers, with the bytes coming
// from memory. It uses s.world unchecked, so the caller must have one.
void load_saved_music(SaveState& s, SaveContents& saved) {
  if (!s.animation) return;
  CaptureStore store(saved.music);
  world::load_music(*s.animation, *s.world, store, kMusicRecord);
}

}  // namespace

void keep_game_frame(SaveState& s) {
  const world::WorldState* w = s.world;
  if (!w || !w->screen_pending || !w->screen) return;
  // Only a fresh entry over a screen with load mode 0 counts. A menu opened from another menu
  // leaves the kept frame alone, so it still shows the game.
  if (w->entry_mode != world::kEntryFresh || w->screen->load_mode != 0) return;
  s.game_frame = shown_frame(s);
}

int save_game(SaveState& s, int slot) {
  if (!s.world || !s.data) return 0;
  world::WorldState& w = *s.world;
  if (object_held(w)) return 0;
  if (slot < 0 || slot >= kSaveSlots) {
    core::log_printf(1, "Cannot save game: slot %d is not one of 0..%d.\n", slot, kSaveSlots - 1);
    return 0;
  }
  if (!s.data->patch) {
    core::log_printf(1, "Cannot save game: %s is not open.\n", storage::kPatchFileName);
    return 0;
  }
  // Must be read before leave_fresh_screens, which replaces the very screen it asks about.
  const bool from_menu = w.screen && w.screen->load_mode != 0;
  leave_fresh_screens(w);
  if (!w.screen) {
    core::log_printf(1, "Cannot save game: there is no screen.\n");
    return 0;
  }
  // Both screens put their changes into patch.adb before collect_patch reads it; done later, those
  // changes would be missing from the save.
  inventory_of(s).write_second_screen_patch();
  world::write_screen_patch(w, *w.screen);
  storage::DbFile& patch = *s.data->patch;
  for (const char* key : kDroppedRecords) storage::db_delete(patch, key);

  std::vector<storage::ImageRecord> records;
  records.reserve(patch.count + std::size(kEngineRecords));
  if (!collect_patch(patch, records)) return 0;
  // Four bytes, the exact length read_save_contents asks for before it compares the number.
  std::vector<std::uint8_t> version(4);
  core::write_u32(version.data(), kSaveVersion);
  add_record(records, kVersionRecord, std::move(version));
  add_record(records, kCharacterRecord, encode_character_record(character_of(s).save_character()));
  ScreenRecord screen;
  world::copy_name_field(screen.screen, w.screen->name);
  std::memcpy(screen.palette, w.palette, world::kPaletteSize);
  add_record(records, kScreenRecord, encode_screen_record(screen));
  if (w.script) add_record(records, kVariablesRecord, encode_variables_record(w.script->vars));
  // Starts as zeros of the full size, because loading refuses a music record of any other length,
  // and without an animation state nothing else fills it.
  std::vector<std::uint8_t> music(world::kMusicRecordSize, 0);
  if (s.animation) {
    CaptureStore store(music);
    world::save_music(*s.animation, w, store, kMusicRecord);
  }
  add_record(records, kMusicRecord, std::move(music));
  if (w.script)
    add_record(records, kEngineVarsRecord, script::encode_engine_vars(script::settled_engine_vars(*w.script)));
  std::vector<std::uint8_t> inventory = inventory_of(s).save_inventory();
  // Pads or cuts whatever the port returned to the one length that loading accepts.
  inventory.resize(kInventoryRecordSize, 0);
  add_record(records, kInventoryRecord, std::move(inventory));
  // A save made from a menu uses the frame kept before the menu opened. If none was kept, or the
  // game was on screen anyway, the picture is taken now, after the menus were left.
  Thumbnail thumbnail = from_menu && s.game_frame.width > 0 ? s.game_frame : shown_frame(s);
  if (thumbnail.width > 0) add_record(records, kThumbnailRecord, encode_thumbnail(thumbnail));
  add_record(records, kTimeRecord, encode_time_record(s.fixed_time ? s.fixed_time : std::time(nullptr)));

  // The complete image exists in memory before the disk is touched, so a failure up to here cannot
  // harm the slot's old file.
  const std::vector<std::uint8_t> image = storage::build_db_image(std::move(records), patch.plain);
  std::string error;
  if (!replace_file(save_path(s, slot), image.data(), image.size(), error)) {
    core::log_printf(1, "Cannot save game into slot %d: %s; the old save is kept.\n", slot, error.c_str());
    return 0;
  }
  core::log_printf(2, "Game saved into %s.\n", save_path(s, slot).c_str());
  write_slot_names(s);
  return 1;
}

// Takes the bytes over into `out`, because out.vars points into them. A copied SaveContents would
// still point into the first one's buffer, so pass it by reference and leave `bytes` alone while
// vars is in use.
bool read_save_contents(std::vector<std::uint8_t> bytes, SaveContents& out, std::string& error) {
  out = SaveContents{};
  out.bytes = std::move(bytes);
  if (!storage::read_db_image(out.bytes.data(), out.bytes.size(), out.image, error)) return false;
  const std::uint8_t* base = out.bytes.data();
  auto record = [&](const char* name) { return storage::find_image_slot(out.image, name); };
  const storage::ImageSlot* version = record(kVersionRecord);
  // Checked ahead of the other records, so that a save of another version gets the version message
  // and not a complaint about some missing or odd-sized record.
  if (!version || version->length != 4 || core::read_i32(base + version->offset) != kSaveVersion) {
    error = kOlderVersionMessage;
    return false;
  }
  // A size of 0 accepts any length; it is used for the variables, whose length depends on their
  // count.
  auto required = [&](const char* name, std::size_t size) -> const storage::ImageSlot* {
    const storage::ImageSlot* r = record(name);
    if (!r) error = std::string("its record ") + name + " is missing";
    else if (size && r->length != size) error = std::string("its record ") + name + " has a wrong size";
    else return r;
    return nullptr;
  };
  // Each lookup runs only if the one before succeeded. The error therefore names the first bad
  // record, and a non-null `i` proves that all five were found.
  const storage::ImageSlot* c = required(kCharacterRecord, kCharacterRecordSize);
  const storage::ImageSlot* sc = c ? required(kScreenRecord, kScreenRecordSize) : nullptr;
  const storage::ImageSlot* v = sc ? required(kVariablesRecord, 0) : nullptr;
  const storage::ImageSlot* a = v ? required(kMusicRecord, world::kMusicRecordSize) : nullptr;
  const storage::ImageSlot* i = a ? required(kInventoryRecord, kInventoryRecordSize) : nullptr;
  if (!i) return false;
  // The record is the count followed by 36 bytes per entry: 2 variables need 4 + 2 * 36 = 76
  // bytes.
  if (!check_variables_record(base + v->offset, v->length, out.var_count)) {
    error = "its variable count does not match its record";
    return false;
  }
  decode_character_record(base + c->offset, c->length, out.character);
  decode_screen_record(base + sc->offset, sc->length, out.screen);
  if (!out.screen.screen[0]) {
    error = "it names no screen";
    return false;
  }
  out.vars = base + v->offset + 4;
  out.music.assign(base + a->offset, base + a->offset + a->length);
  out.inventory.assign(base + i->offset, base + i->offset + i->length);
  // This record may be absent. The flag carries that on to decode_engine_vars, which would
  // otherwise see only an empty vector.
  if (const storage::ImageSlot* d = record(kEngineVarsRecord)) {
    out.has_engine_vars = true;
    out.engine_vars.assign(base + d->offset, base + d->offset + d->length);
  }
  return true;
}

// Works in two halves. Up to replace_file it only reads and checks, and may return 0 at any point;
// once patch.adb is replaced there is no way back, and it ends in 1 or a fatal error. A new check
// that can refuse a save belongs in the first half.
int load_game(SaveState& s, int slot) {
  if (!s.world || !s.data) return 0;
  world::WorldState& w = *s.world;
  if (object_held(w)) return 0;
  if (slot < 0 || slot >= kSaveSlots) return 0;
  const std::string path = save_path(s, slot);
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!read_whole_file(path, bytes, kMaxSaveFileSize, error)) {
    core::log_printf(2, "Cannot load game: %s.\n", error.c_str());
    return 0;
  }
  SaveContents saved;
  if (!read_save_contents(std::move(bytes), saved, error)) {
    if (error == kOlderVersionMessage) core::log_printf(1, "%s\n", kOlderVersionMessage);
    else core::log_printf(1, "Saved game %s is refused: %s.\n", path.c_str(), error.c_str());
    return 0;
  }
  script::ScriptState* state = w.script;
  // load_screen needs this screen only after patch.adb is replaced, too late to refuse, so the
  // name is looked up now.
  if (state && !script::record_is_screen(*state, saved.screen.screen)) {
    core::log_printf(1, "Saved game %s is refused: its screen %s is not in this game.\n", path.c_str(),
                     saved.screen.screen);
    return 0;
  }
  // The new patch database is in place, complete, before the running game is touched.
  const std::string& patch_path = s.data->patch_path;
  if (!replace_file(patch_path, saved.bytes.data(), saved.bytes.size(), error)) {
    core::log_printf(1, "Cannot copy to file %s\n", patch_path.c_str());
    core::log_printf(1, "Saved game %s is not loaded: %s.\n", path.c_str(), error.c_str());
    return 0;
  }
  // Added while the old screen is still current and the old variables are still in the table.
  const char* done = state ? script::get_engine_string(*state, "done_resources") : nullptr;
  if (done && done[0] && w.screen) world::add_object(w, done, *w.screen, 1, 1);
  inventory_of(s).free_second_screen();
  if (s.data->patch) storage::db_close_discard(s.data->patch);
  s.data->patch = storage::db_open(patch_path.c_str(), storage::kPatchGrowth, 0);
  // The old database is gone by now, so there is no earlier state to return to.
  if (!s.data->patch) core::fatal_error("Cannot copy to file %s\n", patch_path.c_str());

  character_of(s).load_character(saved.character);
  std::memcpy(w.palette, saved.screen.palette, world::kPaletteSize);
  if (w.display) w.display->palette_to_send();
  if (state) {
    script::VarTable& vars = state->vars;
    // var_count was limited to the table size when the record was checked, so entries[i] stays
    // inside the table. Entry 2 starts at byte 72, its name first and its value after it.
    for (std::int32_t i = 0; i < saved.var_count; ++i) {
      const std::uint8_t* p = saved.vars + static_cast<std::size_t>(i) * kVarRecordEntrySize;
      std::memcpy(vars.entries[i].name, p, world::kNameSize);
      vars.entries[i].value = core::read_i32(p + world::kNameSize);
    }
    vars.count = saved.var_count;
    // The names were written straight into the entries, so the index still describes the old game
    // until it is rebuilt.
    script::rebuild_var_index(vars);
  }
  // Music needs a screen to play on: without one (a load before any screen) it starts once
  // the saved screen is there.
  const bool music_first = w.screen != nullptr;
  if (music_first) load_saved_music(s, saved);
  if (state)
    script::decode_engine_vars(*state, saved.engine_vars.data(), saved.engine_vars.size(), saved.has_engine_vars);
  // The port gets a bare pointer without a length; the size check in read_save_contents guarantees
  // the full record behind it.
  inventory_of(s).load_inventory(saved.inventory.data());
  const char* init = state ? script::get_engine_string(*state, "init_resources") : nullptr;
  if (init && init[0] && w.screen) world::add_object(w, init, *w.screen, 1, 1);

  if (w.screen) w.screen->load_mode = 0;
  // Drops a screen change asked for before the load; left pending, it would take the player away
  // from the loaded screen.
  w.screen_pending = false;
  w.pending_screen[0] = '\0';
  w.entry_mode = world::kEntryNormal;
  world::end_screen_processes(w);
  world::load_screen(w, saved.screen.screen, 0);
  if (!music_first) load_saved_music(s, saved);
  // Has to follow load_screen: a shown character is added to the current screen, which must
  // already be the saved one.
  character_of(s).place_character(saved.character);
  if (w.cursor) w.cursor->show_default();
  core::log_printf(2, "Game loaded from %s.\n", path.c_str());
  return 1;
}

}  // namespace vexa::engine
