// Character files: the definition file's names, compiling it into a character file of frame
// offsets and crops, saving, loading (with the frames' pixels decoded from the animation
// files) and the joke animations read one at a time into the table's spare slot.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "core/config.h"
#include "core/le_bytes.h"
#include "core/log.h"
#include "world/character.h"

namespace vexa::world {

namespace {

// Table entries that the definition left blank count the same as ones marked "unused" in any
// letter case, so compile_character skips both.
bool unused_name(const char* name) { return !name[0] || strcasecmp(name, "unused") == 0; }

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// True when an entry of a direction the character walks in had no block in its file. An
// eight-direction character walks in the even directions only; a block the file had leaves its
// name in the entry, even when it was "unused" or its frames failed to load.
bool lacks_used_direction(const Character& c) {
  // Entries from 16 * K up are left out because they belong to no walking direction, and the table
  // may be shorter than that after unload_character. With K = 5, index 37 is direction 37 / 5 = 7,
  // which only a sixteen-direction character uses.
  const int entries = std::min(16 * c.K, static_cast<int>(c.table.size()));
  for (int index = 0; index < entries; ++index) {
    const int direction = index / c.K;
    if (c.direction_count != 16 && direction % 2 == 1) continue;
    if (!c.table[static_cast<std::size_t>(index)].name[0]) return true;
  }
  return false;
}

// The header is two 16-bit numbers (frame count, step) and a zero-padded name, so the name field
// has 32 bytes with K = 5 and 16 with K = 1.
int header_size(int K) { return K == 5 ? kCharHeaderLong : kCharHeaderShort; }

// The steady clock keeps a measured load time from jumping when the system time is changed.
long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Only the low 16 bits are kept, little-endian. A negative offset survives the round trip: -3 is
// stored as 0xFFFD and read_i16 gives -3 again.
void put_i16(std::vector<std::uint8_t>& out, int v) {
  std::uint8_t b[2];
  core::write_u16(b, static_cast<std::uint16_t>(v));
  out.insert(out.end(), b, b + 2);
}
void put_i32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint8_t b[4];
  core::write_u32(b, static_cast<std::uint32_t>(v));
  out.insert(out.end(), b, b + 4);
}
// The 29-byte picture descriptor; its pointer fields carry no meaning in the file.
void put_descriptor(std::vector<std::uint8_t>& out, int w, int h, int depth, int x, int y, int kind) {
  // The field order is the file format: six 32-bit values put `kind` at byte 24, and the last four
  // bytes bring the total to 24 + 1 + 4 = 29. get_descriptor relies on these positions.
  put_i32(out, w);
  put_i32(out, h);
  put_i32(out, depth);
  put_i32(out, x);
  put_i32(out, y);
  put_i32(out, 0);
  out.push_back(static_cast<std::uint8_t>(kind));
  put_i32(out, 0);
}

struct Descriptor {
  std::int32_t w, h, depth, x, y, kind;
};
// `p` must have 29 readable bytes. Bytes 20 to 23 and 25 to 28 are the pointer fields and are
// skipped.
Descriptor get_descriptor(const std::uint8_t* p) {
  return {core::read_i32(p), core::read_i32(p + 4), core::read_i32(p + 8), core::read_i32(p + 12),
          core::read_i32(p + 16), p[24]};
}

// Sizes a frame record may claim before it is taken for a lie.
constexpr int kMaxFrameSide = 8192;

// The right and bottom edges are tested by subtraction, because x + w from a damaged file could
// overflow. In a frame 100 wide, a picture 40 wide may start at x = 60 at most. The side limits
// come first, so the subtraction itself works on small values.
bool sane_rect(const Descriptor& d, int frame_w, int frame_h) {
  return d.w >= 0 && d.h >= 0 && d.w <= kMaxFrameSide && d.h <= kMaxFrameSide && d.x >= 0 && d.y >= 0 &&
         d.x <= frame_w - d.w && d.y <= frame_h - d.h;
}

// Reads one block into table entry `target` (-1: the block's own index) with the animation
// header of a K-kinds character.
bool read_block_into(CharacterState& cs, Character& c, ChrReader& r, int target, bool pixels) {
  // The block head is a 32-bit size and a 16-bit table index; the size covers the header and the
  // frame records but not these six bytes.
  if (!r.left(kCharBlockHeadSize)) return false;
  std::int32_t size = core::read_i32(r.data + r.pos);
  std::int16_t index = core::read_i16(r.data + r.pos + 4);
  r.pos += kCharBlockHeadSize;
  // A marker in the index field is not a block. It switches the character to the five-kind layout
  // and the next head follows at once, which is why the header size is worked out only after this
  // loop.
  while (index == static_cast<std::int16_t>(kMarker16) || index == static_cast<std::int16_t>(kMarker8)) {
    c.K = 5;
    c.direction_count = index == static_cast<std::int16_t>(kMarker16) ? 16 : 8;
    if (!r.left(kCharBlockHeadSize)) {
      core::log_printf(2, "Unexpected end of file reading character %s file number %i\n", c.file_name, 0);
      return false;
    }
    size = core::read_i32(r.data + r.pos);
    index = core::read_i16(r.data + r.pos + 4);
    r.pos += kCharBlockHeadSize;
  }
  const int hs = header_size(c.K);
  const std::size_t block_start = r.pos;
  // A block whose size runs past the file is cut short: nothing of it is read.
  if (size < hs || !r.left(static_cast<std::size_t>(size))) {
    core::log_printf(2, "Unexpected end of file reading character %s file number %i\n", c.file_name, index);
    r.pos = r.size;
    return false;
  }
  // A block read by its own index may not land in the joke slot or beyond it: with K = 5 index 80
  // is refused, with K = 1 everything from 16 up. Only a caller that passes `target` can fill the
  // joke slot.
  const int slot = target >= 0 ? target : index;
  if (slot < 0 || slot >= static_cast<int>(c.table.size()) || (target < 0 && slot >= 16 * c.K)) {
    core::log_printf(2, "Animation index %d outside the table of character %s\n", index, c.file_name);
    r.pos = block_start + size;
    return false;
  }
  CharAnimation& a = c.table[slot];
  // The first block for an entry wins and a duplicate is skipped whole. Whoever wants to replace
  // an entry has to free its frames first, as load_joke does.
  if (a.used()) {
    core::log_printf(3, "Attempt to set direction %i which has been already set while loading character %s\n", slot,
                     c.file_name);
    r.pos = block_start + size;
    return false;
  }
  const std::uint8_t* h = r.data + r.pos;
  int count = core::read_i16(h);
  int step = core::read_i16(h + 2);
  char name[kNameSize] = {};
  // The copy stops one byte short of the zeroed buffer's end, so the name is terminated even when
  // the field in the file is full.
  std::memcpy(name, h + 4, static_cast<std::size_t>(std::min(hs - 4, kNameSize - 1)));
  r.pos = block_start + size;  // whatever happens below, the next block starts here
  // An unused block succeeds without frames. Its name is still stored, so that
  // lacks_used_direction sees the entry as covered by the file.
  if (strcasecmp(name, "unused") == 0) {
    free_animation_frames(a);
    copy_name_field(a.name, name);
    return true;
  }
  if (!name[0] || count <= 0) {
    core::log_printf(2, "Loading bad character animation file %s.\n", name);
    return false;
  }
  // This check is what keeps the record loop inside the block, since `size` was already tested
  // against the file. Eight frames with K = 5 need 62 * 8 + 36 = 532 bytes.
  if (size != kCharFrameRecordSize * count + hs) {
    core::log_printf(2, "Block of %s in character %s holds %d bytes, not the %d of its %d frames\n", name,
                     c.file_name, size, kCharFrameRecordSize * count + hs, count);
    return false;
  }
  // The name is set before any picture is opened and free_animation_frames leaves it alone, so an
  // entry whose sequence fails to open still counts as present.
  copy_name_field(a.name, name);
  a.frame_count = count;
  a.step = step;
  a.frames.assign(static_cast<std::size_t>(count), CharFrame{});
  bool ok = true;
  bool sequence = false;
  if (pixels) {
    // A missing palette is not an error: the colours become zero and the frames are still read.
    if (!cs.media || !cs.media->read_palette(name, a.palette)) std::memset(a.palette, 0, sizeof a.palette);
    int delay = 0;
    if (!cs.media || !cs.media->open_sequence(name, delay)) {
      core::log_printf(2, "Cannot open sequence of %s character from %s\n", c.file_name, name);
      free_animation_frames(a);
      return false;
    }
    sequence = true;
    // The delay belongs to the file opened last, so loading a joke replaces the value left by the
    // walk animations.
    c.file_delay = delay;
    c.delay_count = 0;
  }
  const std::uint8_t* rec = h + hs;
  for (int j = 0; j < count; ++j, rec += kCharFrameRecordSize) {
    CharFrame& f = a.frames[static_cast<std::size_t>(j)];
    f.offset_x = core::read_i16(rec);
    f.offset_y = core::read_i16(rec + 2);
    f.walk_sound = -1;
    // A record is two 16-bit offsets and two descriptors: picture at byte 4, crop at byte 33, end
    // at byte 33 + 29 = 62.
    Descriptor p = get_descriptor(rec + 4), k = get_descriptor(rec + 4 + kCharDescriptorSize);
    f.picture.width = p.w;
    f.picture.height = p.h;
    f.picture.depth = p.depth;
    f.picture.x = p.x;
    f.picture.y = p.y;
    f.picture.kind = 0;
    f.crop = {k.x, k.y, k.w, k.h};
    if (!pixels) continue;
    CharPixels frame;
    // A frame that cannot be read gets an empty picture and the loop goes on, so the later records
    // still meet their own frames. The block as a whole then reports failure.
    if (!cs.media->next_frame(frame) || !frame.pixels) {
      core::log_printf(2, "Cannot read %i. frame of %s character from %s\n", j, c.file_name, name);
      ok = false;
      f.picture.width = f.picture.height = 0;
      continue;
    }
    // The rectangle comes from the character file and the frame from the animation file, so the
    // two may disagree. The row copy below depends on this test to stay inside the decoded frame.
    if (!sane_rect(p, frame.width, frame.height)) {
      core::log_printf(2, "Frame %i of %s in character %s lies outside its %dx%d picture\n", j, name, c.file_name,
                       frame.width, frame.height);
      ok = false;
      f.picture.width = f.picture.height = 0;
      continue;
    }
    const int bpp = frame.depth / 8;
    // Only the picture rectangle is kept from the full frame, packed without padding between rows.
    // A 40-pixel row takes 40 bytes at depth 8 and 80 at depth 16, while the source advances by
    // `pitch`.
    const std::size_t row = static_cast<std::size_t>(p.w) * bpp;
    const std::size_t bytes = row * p.h;
    f.picture.depth = frame.depth;
    // This points into the table entry itself, so the table must not be resized or moved while its
    // frames are in use.
    f.picture.palette = frame.depth == 8 ? a.palette : nullptr;
    if (bytes) {
      f.picture.pixels = static_cast<std::uint8_t*>(std::malloc(bytes));
      for (int y = 0; y < p.h; ++y)
        std::memcpy(f.picture.pixels + row * y,
                    frame.pixels + static_cast<std::size_t>(p.y + y) * frame.pitch + static_cast<std::size_t>(p.x) * bpp,
                    row);
    }
    // The crop must lie inside the picture, or the anchor would point outside it.
    if (f.crop.x < 0 || f.crop.y < 0 || f.crop.w < 0 || f.crop.h < 0 || f.crop.x > p.w - f.crop.w ||
        f.crop.y > p.h - f.crop.h)
      f.crop = {0, 0, p.w, p.h};
    c.total_size += static_cast<std::int32_t>(bytes);
  }
  if (sequence) cs.media->close_sequence();
  return ok;
}

}  // namespace

// unload_character does not touch the script object, so its code is freed separately.
CharacterState::~CharacterState() {
  unload_character(main);
  script::free_object_code(main.object.script);
}

// The fallback object lives in the state and its methods do nothing, so callers can use the result
// without a null test.
CharacterServices& services(CharacterState& cs) { return cs.services ? *cs.services : cs.no_services; }

// The slot follows the last walking entry: 80 with K = 5, the end of the 81-entry table, and 16
// with K = 1. It moves when K changes, so it has to be taken while the character's own K is set.
int joke_slot(const Character& c) { return 16 * c.K; }

const CharAnimation* animation_of(const Character& c, int direction, int kind) {
  // Direction 16 with kind 0 gives the joke slot, and kNoDirection gives a negative index and so
  // null. `kind` is not checked against K: a kind of K or more would land in the next direction's
  // entries.
  int index = direction * c.K + kind;
  if (index < 0 || index >= static_cast<int>(c.table.size())) return nullptr;
  return &c.table[static_cast<std::size_t>(index)];
}

// The pixels are malloc'd and have to be freed before the frames are dropped. An empty frame list
// makes used() false, so the entry can be filled again; its name and palette stay.
void free_animation_frames(CharAnimation& a) {
  for (CharFrame& f : a.frames) std::free(f.picture.pixels);
  a.frames.clear();
  a.frame_count = 0;
  a.step = 0;
}

void reset_character(Character& c) {
  // The frames' pixels are released by hand before the object is destroyed and built anew in
  // place, which brings every field back to its default.
  for (CharAnimation& a : c.table) free_animation_frames(a);
  c.~Character();
  new (&c) Character();
  c.K = 1;
  c.direction_count = 8;
  // The table gets its full size at once, because K may rise from 1 to 5 while a file is being
  // read and the entries must not move then.
  c.table.resize(kCharTableCapacity);
}

// The table is left with no entries, so animation_of returns null for everything and read_block
// refuses blocks until reset_character has run.
void unload_character(Character& c) {
  for (CharAnimation& a : c.table) free_animation_frames(a);
  c.table.clear();
  c.table.shrink_to_fit();
  if (c.region) free_region(c.region);
  c.region = nullptr;
  c.loaded = 0;
}

bool read_definition(Character& c, const std::vector<std::uint8_t>& text, bool jokes, std::vector<int>* lines,
                     int* bad_line) {
  // Outside the joke case the table must already have its size from reset_character, since the
  // loop stores at most as many names as there are entries.
  if (jokes) c.table.assign(kJokeTableCapacity, CharAnimation{});
  if (lines) lines->clear();
  int count = 0, line_number = 0;
  bool marker = false;
  std::size_t pos = 0;
  while (pos < text.size() && count < static_cast<int>(c.table.size())) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n') ++end;
    char line[kDefLineMax + 1];
    std::size_t n = std::min<std::size_t>(end - pos, kDefLineMax);
    std::memcpy(line, text.data() + pos, n);
    line[n] = '\0';
    // This steps over the line feed. After a last line without one it lands past the end, which
    // also ends the loop, and a closing line feed adds no empty entry.
    pos = end + 1;
    ++line_number;
    core::squeeze_line(line);
    // A marker line takes no table entry, but it raises the name limit only for the lines after
    // it, so it belongs before the names.
    if (std::strcmp(line, "#vardo") == 0 || std::strcmp(line, "#osm") == 0) {
      c.K = 5;
      c.direction_count = line[1] == 'v' ? 16 : 8;
      marker = true;
      continue;
    }
    // The limits match the name fields of the file header less the closing zero: 31 of 32 bytes
    // with K = 5, 15 of 16 with K = 1.
    const int max = marker ? kLongNameMax : kShortNameMax;
    if (static_cast<int>(std::strlen(line)) > max) {
      core::log_printf(0, "Filename '%s' is too long. Maximum is %d.\n", line, max);
      if (bad_line) *bad_line = line_number;
      return false;
    }
    // Only entries are recorded, so lines[i] belongs to table entry i. A blank line is an entry
    // too: it holds its direction's place with an empty name.
    if (lines) lines->push_back(line_number);
    copy_name_field(c.table[static_cast<std::size_t>(count++)].name, line);
  }
  if (jokes) {
    if (count == 0) {
      core::log_printf(0, "None animation file defined in jokes.def\n");
      return false;
    }
    return true;
  }
  // A walking character needs a line for each of its entries, 16 with K = 1 or 80 with K = 5, with
  // blank or "unused" lines filling the gaps.
  if (count != 16 * c.K) {
    core::log_printf(0, "Different number of character animations.\n");
    return false;
  }
  return true;
}

int compile_character(CharacterState& cs, Character& c, const char* chr, const char* def) {
  core::log_printf(4, "Start of creating character %s.\n", chr);
  reset_character(c);
  copy_name_field(c.name, chr);
  copy_name_field(c.file_name, chr);
  std::vector<std::uint8_t> text;
  if (!cs.media || !cs.media->read_file(def, text)) {
    core::log_printf(0, "Cannot open character def file %s\n", def);
    return 1;
  }
  // Only the last part of the path is compared, in any letter case, so a joke definition may lie
  // in any directory.
  const bool jokes = strcasecmp(base_name(def), kJokeDef) == 0;
  if (!read_definition(c, text, jokes)) return 1;
  bool failed = false;
  for (CharAnimation& a : c.table) {
    if (unused_name(a.name)) continue;
    int count = cs.media->frame_count(a.name);
    // An unreadable count does not stop the compile: the entry gets eight frames, the file is
    // still written, and `failed` makes the result 1.
    if (count <= 0) {
      count = 8;
      core::log_printf(2, "Cannot read frames count of %s character from %s\n", chr, a.name);
      core::log_printf(2, "Setting to default %i.\n", count);
      failed = true;
    }
    if (!cs.media->read_palette(a.name, a.palette)) std::memset(a.palette, 0, sizeof a.palette);
    a.frame_count = count;
    a.step = kCompiledStep;
    a.frames.assign(static_cast<std::size_t>(count), CharFrame{});
    int delay = 0;
    const bool open = cs.media->open_sequence(a.name, delay);
    int ref_x = 0, ref_y = 0;
    for (int j = 0; j < count; ++j) {
      CharFrame& f = a.frames[static_cast<std::size_t>(j)];
      CharPixels frame;
      if (!open || !cs.media->next_frame(frame) || !frame.pixels) {
        core::log_printf(2, "Cannot read %i. frame of %s character from %s\n", j, chr, a.name);
        failed = true;
        continue;
      }
      CharRect box = cs.media->opaque_box(frame);
      f.picture.width = box.w;
      f.picture.height = box.h;
      f.picture.depth = frame.depth;
      f.picture.x = box.x;
      f.picture.y = box.y;
      // K = 5 walks by the feet (bottom centre); K = 1 and jokes keep the frames registered by
      // the top-left corner of their crops.
      int ax = box.x, ay = box.y;
      // The first frame's anchor is the reference for the rest. With boxes (100, 50, 40, 120) and
      // (104, 52, 40, 120) the feet are at (120, 170) and (124, 172), so the second frame's offset
      // is (4, 2).
      if (c.K == 5 && !jokes) {
        ax = box.x + box.w / 2;
        ay = box.y + box.h;
      }
      if (j == 0) {
        ref_x = ax;
        ref_y = ay;
      }
      f.offset_x = static_cast<std::int16_t>(ax - ref_x);
      f.offset_y = static_cast<std::int16_t>(ay - ref_y);
      // The picture was just set to the box, so the crop starts at (0, 0) and covers all of it.
      // Crops are relative to the picture, not to the full frame.
      f.crop = {box.x - f.picture.x, box.y - f.picture.y, box.w, box.h};
      c.total_size += box.w * box.h;
    }
    if (open) cs.media->close_sequence();
  }
  core::log_printf(4, "End of creating character %s.\n", chr);
  core::log_printf(4, "Character size=%d.\n", c.total_size);
  int saved = save_character(cs, c, chr);
  return failed || saved ? 1 : 0;
}

int save_character(CharacterState&, Character& c, const char* chr) {
  std::vector<std::uint8_t> out;
  // The marker head has size 0 and has to come first, because the reader needs K to know the
  // header size of the blocks that follow.
  if (c.K == 5) {
    put_i32(out, 0);
    put_i16(out, c.direction_count == 16 ? kMarker16 : kMarker8);
  }
  const int hs = header_size(c.K);
  for (std::size_t i = 0; i < c.table.size(); ++i) {
    const CharAnimation& a = c.table[i];
    // Entries without frames are left out, which is why each block carries its index. Walking the
    // table in order also leaves the indexes ascending, which load_joke's search relies on.
    if (!a.used()) continue;
    put_i32(out, kCharFrameRecordSize * static_cast<int>(a.frames.size()) + hs);
    put_i16(out, static_cast<int>(i));
    put_i16(out, static_cast<int>(a.frames.size()));
    put_i16(out, a.step);
    std::uint8_t name[kCharHeaderLong - 4] = {};
    // At most hs - 5 characters are copied into the zeroed field, so at least one zero always
    // follows the name.
    std::memcpy(name, a.name, std::min<std::size_t>(std::strlen(a.name), static_cast<std::size_t>(hs - 5)));
    out.insert(out.end(), name, name + hs - 4);
    for (const CharFrame& f : a.frames) {
      put_i16(out, f.offset_x);
      put_i16(out, f.offset_y);
      put_descriptor(out, f.picture.width, f.picture.height, f.picture.depth, f.picture.x, f.picture.y, 0);
      put_descriptor(out, f.crop.w, f.crop.h, f.picture.depth, f.crop.x, f.crop.y, 0);
    }
  }
  // Written beside the target and renamed over it, so that a failed write keeps the old file.
  std::string temp = std::string(chr) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    core::log_printf(2, "Cannot create file %s for save character\n", chr);
    return 1;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose can report a failed write of buffered data, so its result counts too. It stands before
  // `ok` so that the file is closed even after a short write.
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), chr) != 0) {
    std::remove(temp.c_str());
    core::log_printf(2, "Cannot create file %s for save character\n", chr);
    return 1;
  }
  core::log_printf(4, "Character %s has been saved.\n", chr);
  return 0;
}

bool read_block(CharacterState& cs, Character& c, ChrReader& r, bool joke, bool pixels) {
  return read_block_into(cs, c, r, joke ? joke_slot(c) : -1, pixels);
}

int load_character(CharacterState& cs, Character& c, const char* chr) {
  // The result is 1 only when the file itself cannot be read. A refused block ends the reading,
  // and the entries filled so far stay in use.
  const long long start = now_ms();
  if (c.loaded) unload_character(c);
  // The show and enable counters belong to the scripts, not to the file.
  const int shown = c.shown, enabled = c.enabled;
  reset_character(c);
  c.shown = shown;
  c.enabled = enabled;
  copy_name_field(c.file_name, chr);
  core::log_printf(4, "Start of loading character %s \n", chr);
  std::vector<std::uint8_t> data;
  if (!cs.media || !cs.media->read_file(chr, data)) {
    core::log_printf(2, "Cannot open file for load character %s \n", chr);
    return 1;
  }
  ChrReader r{data.data(), data.size(), 0};
  // The first block is read ahead of the loop because a marker in front of it may change K, and K
  // sets the loop's bound: 16 blocks or 80.
  if (read_block(cs, c, r, false)) {
    for (int i = 1; i < 16 * c.K; ++i) {
      if (r.pos >= r.size) {
        // The file ends cleanly after its last block: short only when a direction the
        // character walks in got no block (unused ones are never written).
        if (lacks_used_direction(c))
          core::log_printf(2, "Unexpected end of file reading character %s file number %i\n", chr, i);
        break;
      }
      if (!read_block(cs, c, r, false)) break;
    }
  }
  const long long total = now_ms() - start;
  core::log_printf(4, "End of loading character %s (total time=%d, crop time=%d)\n", chr, static_cast<int>(total), 0);
  core::log_printf(4, "Character size=%d.\n", c.total_size);
  c.loaded = 1;
  return 0;
}

bool load_joke(CharacterState& cs, Character& c, int number) {
  std::vector<std::uint8_t> data;
  if (!cs.media || !cs.media->read_file(cs.joke_file, data)) {
    core::log_printf(2, "Cannot open file %s for joking. \n", kJokeFile);
    return false;
  }
  c.frame = 0;
  // The joke file keeps its own header size; the character's layout stays as loaded.
  const int own_k = c.K, own_dirs = c.direction_count;
  // The slot is taken with the character's own K before it is lowered for the joke file. For a
  // character with K = 5 the joke goes into entry 80 although its header may be the short one.
  const int slot = joke_slot(c);
  c.K = 1;
  ChrReader r{data.data(), data.size(), 0};
  bool found = false;
  while (r.left(kCharBlockHeadSize)) {
    // The head is only looked at here and the position stays on it, so that read_block_into can
    // read the matching block from its start.
    std::int32_t size = core::read_i32(r.data + r.pos);
    std::int16_t index = core::read_i16(r.data + r.pos + 4);
    if (index == number) {
      found = true;
      break;
    }
    if (index == static_cast<std::int16_t>(kMarker16) || index == static_cast<std::int16_t>(kMarker8)) {
      // The marker is skipped here and read_block_into will not meet it, so the longer header has
      // to be set now.
      c.K = 5;
      r.pos += kCharBlockHeadSize;
      continue;
    }
    // Indexes ascend in the file, so a larger one means the joke is not there. The size test keeps
    // the next step inside the data.
    if (index > number || size < 0 || !r.left(kCharBlockHeadSize + static_cast<std::size_t>(size))) break;
    r.pos += kCharBlockHeadSize + static_cast<std::size_t>(size);
  }
  // The previous joke has to go first, because read_block_into refuses an entry that still has
  // frames. It is gone even when the new one is not found.
  if (slot < static_cast<int>(c.table.size())) free_animation_frames(c.table[static_cast<std::size_t>(slot)]);
  bool ok = found && slot < static_cast<int>(c.table.size()) && read_block_into(cs, c, r, slot, true);
  // Both values are put back whatever the outcome, since animation_of and joke_slot index the
  // walking table through K.
  c.K = own_k;
  c.direction_count = own_dirs;
  if (!ok) core::log_printf(2, "Cannot play joking animation file %d.\n", number);
  return ok;
}

}  // namespace vexa::world
