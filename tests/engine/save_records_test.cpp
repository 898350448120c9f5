// The engine's records in a save file byte by byte, the checks that refuse broken ones, the
// thumbnail, and savnames.txt with the texts slot_name shows.
#include "save_fixture.h"

#include "core/le_bytes.h"

namespace vexa::engine::test {
namespace {

// Pins the byte layout of both records with literal offsets, so a change that the encoder and
// decoder share still fails here.
TEST(SaveRecords, CharacterAndScreenLayouts) {
  CharacterRecord c;
  std::strcpy(c.object, "hero");
  std::strcpy(c.file, "hero_chr");
  std::strcpy(c.name, "Hero");
  c.x = 320;
  c.y = -2;
  c.direction = 12;
  c.shown = 1;
  c.enabled = 1;
  std::vector<std::uint8_t> bytes = encode_character_record(c);
  ASSERT_EQ(bytes.size(), 106u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "hero");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 32)), "hero_chr");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 64)), "Hero");
  // Three 32-byte name fields fill bytes 0 to 95. Five little-endian 16-bit values follow, which
  // gives 106 bytes: 320 is 0x0140 and becomes 40 01, and -2 becomes FE FF.
  const std::vector<std::uint8_t> tail(bytes.begin() + 96, bytes.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{0x40, 0x01, 0xFE, 0xFF, 12, 0, 1, 0, 1, 0}));
  CharacterRecord back;
  ASSERT_TRUE(decode_character_record(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.y, -2);
  EXPECT_STREQ(back.file, "hero_chr");
  EXPECT_FALSE(decode_character_record(bytes.data(), 105, back));

  ScreenRecord s;
  std::strcpy(s.screen, "garden");
  s.palette[0] = 1;
  s.palette[767] = 255;
  bytes = encode_screen_record(s);
  // 32 bytes of name and 768 of palette, so palette[0] lands at byte 32 and palette[767] at byte
  // 799.
  ASSERT_EQ(bytes.size(), 800u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "garden");
  EXPECT_EQ(bytes[32], 1);
  EXPECT_EQ(bytes[799], 255);
  // The vector holds 800 bytes, so the decoder must refuse on the stated length before it reads
  // that far.
  EXPECT_FALSE(decode_screen_record(bytes.data(), 801, s));
}

TEST(SaveRecords, VariablesRecordAndItsCountChecks) {
  auto vars = std::make_unique<script::VarTable>();
  script::set_var_by_index(*vars, script::add_var(*vars, "zeta"), -5);
  script::set_var_by_index(*vars, script::add_var(*vars, "alpha"), 7);
  std::vector<std::uint8_t> bytes = encode_variables_record(*vars);
  // A four-byte count, then 36 bytes per variable: a 32-byte name field and a 32-bit value. The
  // second entry therefore starts at byte 40.
  ASSERT_EQ(bytes.size(), 4u + 2 * 36u);
  EXPECT_EQ(core::read_i32(bytes.data()), 2);
  // Storage order, not name order.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 4), "zeta");
  EXPECT_EQ(core::read_i32(bytes.data() + 4 + 32), -5);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 40), "alpha");
  std::int32_t count = 0;
  EXPECT_TRUE(check_variables_record(bytes.data(), bytes.size(), count));
  EXPECT_EQ(count, 2);
  // The intact record is 76 bytes. A count of 3 would need 112, a count of 1 needs 40 and leaves
  // 36 over, and three bytes cannot hold the count itself.
  const struct {
    const char* what;
    std::int32_t n;
    std::size_t size;
  } bad[] = {{"count past the end", 3, bytes.size()}, {"negative count", -1, bytes.size()},
             {"bytes after the entries", 1, bytes.size()}, {"no count", 0, 3}};
  for (const auto& b : bad) {
    std::vector<std::uint8_t> broken = bytes;
    core::write_u32(broken.data(), static_cast<std::uint32_t>(b.n));
    EXPECT_FALSE(check_variables_record(broken.data(), b.size, count)) << b.what;
  }
}

TEST(SaveRecords, ThumbnailAndTime) {
  // A 640 x 480 frame, left half red and right half blue, becomes 160 x 120 of the same.
  std::vector<std::uint8_t> frame(640 * 480 * 3, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame[(y * 640 + x) * 3 + (x < 320 ? 0 : 2)] = 200;
  Thumbnail t = make_thumbnail(frame, 640, 480);
  ASSERT_EQ(t.width, 160);
  ASSERT_EQ(t.height, 120);
  EXPECT_EQ(t.rgb[0], 200);
  // The bottom right pixel; its blue byte proves that rows and columns were both scaled to the far
  // edge.
  EXPECT_EQ(t.rgb[(119 * 160 + 159) * 3 + 2], 200);
  EXPECT_EQ(t.rgb[(119 * 160 + 159) * 3 + 0], 0);
  // A wide frame keeps its shape; a small one is not blown up.
  EXPECT_EQ(make_thumbnail(std::vector<std::uint8_t>(1024 * 256 * 3), 1024, 256).height, 40);
  EXPECT_EQ(make_thumbnail(std::vector<std::uint8_t>(20 * 10 * 3), 20, 10).width, 20);
  std::vector<std::uint8_t> bytes = encode_thumbnail(t);
  // The header takes four bytes and starts with the 16-bit width; three bytes per pixel follow.
  ASSERT_EQ(bytes.size(), 4u + 160 * 120 * 3);
  Thumbnail back;
  ASSERT_TRUE(decode_thumbnail(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.rgb, t.rgb);
  EXPECT_FALSE(decode_thumbnail(bytes.data(), bytes.size() - 1, back));
  // A zero width is refused even though the record has its full length again.
  core::write_u16(bytes.data(), 0);
  EXPECT_FALSE(decode_thumbnail(bytes.data(), bytes.size(), back));

  // The value needs more than 32 bits, so a time cut to 32 bits would lose the fifth byte, 0x01.
  bytes = encode_time_record(0x123456789LL);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0}));
  std::int64_t seconds = 0;
  ASSERT_TRUE(decode_time_record(bytes.data(), bytes.size(), seconds));
  EXPECT_EQ(seconds, 0x123456789LL);
}

TEST(SaveRecords, DatabaseImageChecks) {
  // The names are given out of index order. Plain byte order would keep "Zed" first, since 'Z' is
  // below 'a', so finding "apple" first shows that the index ignores case.
  std::vector<storage::ImageRecord> records(2);
  std::strcpy(records[0].name, "Zed");
  records[0].bytes = {1, 2, 3};
  std::strcpy(records[1].name, "apple");
  std::vector<std::uint8_t> image = storage::build_db_image(records, 1);
  // A 20-byte header, 40 bytes per index slot, then the data. A slot holds the offset, a 32-byte
  // name and the length, so the second slot has its offset at byte 60 and its length at byte 96.
  ASSERT_EQ(image.size(), 20u + 2 * 40u + 3u);
  EXPECT_EQ(core::read_i32(image.data()), 666);
  EXPECT_EQ(core::read_i32(image.data() + 16), 31);
  EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 24), "apple");  // index order
  storage::DbImage read;
  std::string error;
  ASSERT_TRUE(storage::read_db_image(image.data(), image.size(), read, error)) << error;
  ASSERT_NE(storage::find_image_slot(read, "ZED"), nullptr);
  // Slot offsets count from the start of the image, and +2 reaches the last of the three data
  // bytes.
  EXPECT_EQ(image[storage::find_image_slot(read, "zed")->offset + 2], 3);

  // Each case overwrites one 32-bit field at "at"; a size of 0 means the whole image. The two
  // cases that write 666 at byte 0 change nothing there and test the length alone. 0x7A7A7A is
  // stored as "zzz", which puts the first name after "Zed".
  const struct {
    const char* what;
    std::size_t at;
    std::int32_t value;
    std::size_t size;
  } bad[] = {
      {"short header", 0, 666, 19},        {"wrong magic", 0, 667, 0},
      {"older layout", 16, 30, 0},         {"count above capacity", 12, 3, 0},
      {"index past the end", 8, 1000, 0},  {"record past the end", 60 + 36, 4, 0},
      {"negative offset", 60, -1, 0},      {"unsorted", 24, 0x7A7A7A, 0},
      {"truncated data", 0, 666, image.size() - 1},
  };
  for (const auto& b : bad) {
    std::vector<std::uint8_t> broken = image;
    core::write_u32(broken.data() + b.at, static_cast<std::uint32_t>(b.value));
    EXPECT_FALSE(storage::read_db_image(broken.data(), b.size ? b.size : broken.size(), read, error)) << b.what;
  }
}

class SlotNames : public SaveTest {};

TEST_F(SlotNames, FileLayoutAndTheFreeSlotText) {
  EXPECT_FALSE(exists(kSlotNamesFile));  // missing: every slot is free until the next write
  ASSERT_TRUE(set_slot_name(*saves_, 0, "In the garden"));
  // Slot 98 is the last of the 99, so the next call with 99 must fail.
  ASSERT_TRUE(set_slot_name(*saves_, 98, std::string(60, 'x').c_str()));  // cut to 50
  EXPECT_FALSE(set_slot_name(*saves_, 99, "nowhere"));
  ASSERT_TRUE(write_slot_names(*saves_));
  std::vector<std::uint8_t> bytes = bytes_of(kSlotNamesFile);
  // Each slot takes 51 bytes, room for 50 characters and the NUL, so slot n starts at n * 51.
  ASSERT_EQ(bytes.size(), 99u * 51u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "In the garden");
  const std::vector<std::uint8_t> free_text = {0x56, 0x6F, 0x6C, 0x6E, 0xA0, 0x20, 0x70, 0x6F, 0x7A, 0x69, 0x63, 0x65, 0};
  // Slot 1 was never named, yet its place in the file holds the free-slot text with its NUL.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 51, bytes.begin() + 64), free_text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 98 * 51)), std::string(50, 'x'));
  EXPECT_FALSE(exists(std::string(kSlotNamesFile) + ".new"));

  // A second state on the same folder starts without the names set above, so what it shows came
  // from the file.
  SaveState other;
  other.folder = saves_->folder;
  read_slot_names(other);
  EXPECT_STREQ(other.names[0], "In the garden");
  EXPECT_STREQ(other.names[1], kFreeSlotText);

  SaveState unread;  // names never read are never written
  unread.folder = saves_->folder;
  EXPECT_FALSE(write_slot_names(unread));
}

TEST_F(SlotNames, WhatSlotNameShows) {
  set_slot_name(*saves_, 1, "Kitchen");
  // One byte is no valid save, so the file's presence is enough for slot_name to show "save.2".
  write_file("save.2", {1});
  // With mode 0 an unnamed slot shows its save file's name if there is one, otherwise the free
  // text for the charset. The order matters: slot 2 is asked again after its mode 1 call and must
  // still give "save.2", so that call left nothing that counts as a name.
  const struct {
    int slot, mode, charset;
    const char* shown;  // nullptr: none
  } cases[] = {
      {120, 0, 1250, nullptr}, {-1, 0, 1250, nullptr}, {1, 0, 1250, "Kitchen"},
      {2, 0, 1250, "save.2"},  {2, 1, 1250, kFreeSlotText}, {3, 0, 1250, kFreeSlotText},
      {3, 0, 0, "Empty slot"}, {2, 0, 0, "save.2"},
  };
  for (const auto& c : cases) {
    saves_->charset = c.charset;
    const char* shown = slot_name(*saves_, c.slot, c.mode);
    SCOPED_TRACE(std::to_string(c.slot) + " mode " + std::to_string(c.mode));
    if (!c.shown) EXPECT_EQ(shown, nullptr);
    else EXPECT_STREQ(shown, c.shown);
  }
  // Mode 1 without the code page stores "Empty slot", which then shows in every mode.
  saves_->charset = 0;
  EXPECT_STREQ(slot_name(*saves_, 4, 1), "Empty slot");
  EXPECT_STREQ(saves_->names[4], "Empty slot");
  saves_->charset = 1250;
  // The stored text now counts as a name: slot 3, with nothing stored, showed the free-slot text
  // under this same charset.
  EXPECT_STREQ(slot_name(*saves_, 4, 0), "Empty slot");
}

TEST_F(SlotNames, ABrokenFileKeepsWhatItHoldsWhole) {
  // 2 * 51 + 10 = 112 bytes. The last byte of each whole entry is 'a' too, so the reader has to
  // end the name itself after 50 characters. The ten bytes left over are dropped and slot 2 stays
  // free.
  std::vector<std::uint8_t> bytes(51 * 2 + 10, 'a');  // two whole entries without their NUL
  write_file(kSlotNamesFile, bytes);
  read_slot_names(*saves_);
  EXPECT_EQ(std::string(saves_->names[0]), std::string(50, 'a'));
  EXPECT_EQ(std::string(saves_->names[1]), std::string(50, 'a'));
  EXPECT_STREQ(saves_->names[2], kFreeSlotText);
  EXPECT_TRUE(log_.has("holds 112 bytes instead of 5049"));
}

}  // namespace
}  // namespace vexa::engine::test
