// Patch records: their stored form and its refusals, changes to screens that are not loaded,
// object overrides, and the refusal of patch changes while a patch is being applied.
#include "fixture.h"

namespace vexa::world::test {
namespace {

// Tests of how patches keep changes to screens and objects between visits. Most tests register
// script records, move between the hall and the yard with go(), and then compare the stored patch
// (entries_text) or the live screen (objects_text) with a short "name:count" text. Leaving a
// screen writes its patch and entering it again applies that patch, so the order of the go() calls
// is part of each test. Object scripts report back through variables read with var(), and refusals
// are checked by counting exact log messages.
class PatchTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* name : {"apple", "bread"}) add_plain(name);
    add_record("hall", ".class screen\nend\n");
    // Both screens start empty and without an init handler. Tests that need a hall with an init
    // handler register it again under the same name before the first go("hall").
    add_record("yard", ".class screen\nend\n");
  }
};

TEST_F(PatchTest, ScreenRecordRoundTripsAndBadRecordsAreRefused) {
  ScreenPatch p;
  p.visited = 1;
  std::strcpy(p.region, "walk");
  std::strcpy(p.previous, "yard");
  p.load_mode = 1;
  p.char_x = -7;
  p.char_dir = 12;
  p.palette[767] = 9;
  std::strcpy(p.cursor, "hand.pcx");
  p.entries.push_back({3, "apple"});
  p.entries.push_back({-1, "bread"});
  std::vector<std::uint8_t> bytes = encode_screen_patch(p);
  // A record is a header of 889 bytes followed by 34 bytes for each entry, so two entries give 889
  // + 68 = 957 bytes.
  ASSERT_EQ(bytes.size(), 889u + 2 * 34u);
  EXPECT_EQ(bytes[85], 2);  // the entry count
  // The first entry starts right behind the header and begins with its count, low byte first.
  EXPECT_EQ(bytes[889], 3);
  ScreenPatch back;
  std::string error;
  ASSERT_TRUE(decode_screen_patch(bytes.data(), bytes.size(), back, error)) << error;
  EXPECT_STREQ(back.cursor, "hand.pcx");
  EXPECT_EQ(back.char_x, -7);
  EXPECT_EQ(back.palette[767], 9);
  EXPECT_EQ(entries_text(back), "apple:3 bread:-1");

  // Each row cuts the good record to size bytes and overwrites its entry count. A count of 3 needs
  // 889 + 102 = 991 bytes where only 957 exist. A count of -1 would need just 855, so a plain
  // length check would let it through, and the huge count times 34 does not fit in 32 bits.
  struct Bad {
    const char* what;
    std::size_t size;
    std::int32_t count;
  } bad[] = {
      {"shorter than its header", 888, 0},
      {"count past the end", bytes.size(), 3},
      {"negative count", bytes.size(), -1},
      {"huge count", bytes.size(), 0x7fffffff},
  };
  for (const Bad& b : bad) {
    std::vector<std::uint8_t> broken(bytes.begin(), bytes.begin() + static_cast<long>(b.size));
    // The count fills bytes 85 to 88, so the copy needs at least 89 bytes to stay inside the
    // vector.
    if (broken.size() > 88) std::memcpy(&broken[85], &b.count, 4);
    EXPECT_FALSE(decode_screen_patch(broken.data(), broken.size(), back, error)) << b.what;
  }
  std::vector<std::uint8_t> object_bytes = encode_object_patch(ObjectPatch{});
  ObjectPatch object;
  // 65 is one byte less than the 66 that a stored object patch takes.
  EXPECT_FALSE(decode_object_patch(object_bytes.data(), 65, object, error));
}

TEST_F(PatchTest, ShortStoredRecordIsIgnoredWithAMessage) {
  patch_.records["hall"] = std::vector<std::uint8_t>(100, 1);
  go("hall");
  EXPECT_EQ(log_count("Ignoring screen patch hall: record of 100 bytes is shorter than its header\n"), 1);
  EXPECT_EQ(objects_text(), "");
  go("yard");  // writing replaces the broken record with a sound one
  EXPECT_EQ(patch_of("hall").visited, 1);
}

TEST_F(PatchTest, ChangesToAScreenThatIsNotLoadedApplyOnItsNextVisit) {
  // The init handler gives the hall one bread, so leaving it for the yard stores a patch that
  // already lists an object.
  add_record("hall", ".class screen\non init\n  push \"bread\"\n  OP_ADD_OBJECT\nend\nend\n");
  go("hall");
  go("yard");
  add_object_to_screen_patch(*world_, "apple", "hall");
  add_object_to_screen_patch(*world_, "apple", "hall");
  // This takes the stored bread from 1 to 0, and an entry that reaches zero is dropped from the
  // list instead of staying as "bread:0".
  remove_object_from_screen_patch(*world_, "bread", "hall", false);
  remove_object_from_screen_patch(*world_, "candle", "hall", true);  // not listed: nothing
  EXPECT_EQ(entries_text(patch_of("hall")), "apple:2");
  EXPECT_TRUE(object_in_screen_patch(*world_, "APPLE", "hall"));
  EXPECT_FALSE(object_in_screen_patch(*world_, "bread", "hall"));
  // Bread is no longer listed, and with false as the last argument the removal is recorded as -1.
  // With true, as for the candle above, an unlisted name leaves the patch unchanged.
  remove_object_from_screen_patch(*world_, "bread", "hall", false);
  EXPECT_EQ(entries_text(patch_of("hall")), "apple:2 bread:-1");
  go("hall");
  EXPECT_EQ(objects_text(), "apple:2");
}

TEST_F(PatchTest, ObjectsPutBackByThePatchDoNotRunTheirInitAgain) {
  // The lamp's init handler adds the bread; run again on a return it would add a second one.
  add_record("lamp", "on init\n  push \"lamp_inits\"\n  OP_POSTINC\n  OP_POP\n"
                     "  push \"bread\"\n  OP_ADD_OBJECT\nend\nend\n");
  add_record("hall", ".class screen\non init\n  push \"lamp\"\n  OP_ADD_OBJECT\nend\nend\n");
  go("hall");
  EXPECT_EQ(var("lamp_inits"), 1);
  EXPECT_EQ(objects_text(), "lamp:1 bread:1");
  // The first round restores the patch written after a normal visit; the second restores one
  // written by a screen that was itself rebuilt from a patch.
  for (int visit = 0; visit < 2; ++visit) {
    go("yard");
    go("hall");
  }
  EXPECT_EQ(var("lamp_inits"), 1);
  EXPECT_EQ(objects_text(), "lamp:1 bread:1");
}

TEST_F(PatchTest, OverrideOnlyRecordCountsAsAFirstVisit) {
  regions_.records["path"] = region_to_record(make_region({{{0, 0}, {0, 9}, {9, 9}, {9, 0}}}, 4, 4), "path");
  add_record("hall", ".class screen\non init\n  push 1\n  set \"hall_init\"\nend\nend\n");
  EXPECT_EQ(set_screen_region_patch(*world_, "hall", "path"), 1);
  // Starts as false so that the check below fails if the call leaves it untouched.
  bool first = false;
  EXPECT_TRUE(screen_patch_state(*world_, "hall", first));
  EXPECT_TRUE(first);
  go("hall");
  EXPECT_EQ(var("hall_init"), 1);
  ASSERT_NE(screen().walk_region, nullptr);
  // The hall's script names no region, so anchor 4 can only come from the overriding "path"
  // record.
  EXPECT_EQ(screen().walk_region->anchor_x, 4);
}

TEST_F(PatchTest, ObjectOverridesAreAppliedWhenItIsLoaded) {
  texts_.put("apple_text", "A red apple");
  regions_.records["apple_area"] = region_to_record(make_region({{{0, 0}, {0, 9}, {9, 9}, {9, 0}}}, 4, 4), "a");
  set_object_text_patch(*world_, "apple", "apple_text");
  set_object_region_patch(*world_, "apple", "apple_area");
  set_object_depth_patch(*world_, "apple", 33);
  // The three setters share one record: each keeps what the earlier ones stored, and the size
  // stays at 66 bytes.
  EXPECT_EQ(patch_.records["apple"].size(), 66u);
  go("hall");
  GameObject* apple = add_object(*world_, "apple", screen(), 1, 1);
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(apple->text, nullptr);
  EXPECT_STREQ(apple->text, "A red apple");
  EXPECT_NE(apple->region, nullptr);
  EXPECT_EQ(apple->depth, 33);

  // The name is stored without complaint; the failed lookup shows only when the object is loaded,
  // which still succeeds but without a text.
  set_object_text_patch(*world_, "bread", "missing_text");
  GameObject* bread = add_object(*world_, "bread", screen(), 1, 1);
  ASSERT_NE(bread, nullptr);
  EXPECT_EQ(bread->text, nullptr);
  EXPECT_EQ(log_count("Cannot find text name missing_text in object bread.\n"), 1);
  EXPECT_EQ(set_object_region(*world_, *bread, "nowhere"), -1);
  EXPECT_EQ(log_count("Cannot find region name nowhere in object bread.\n"), 1);
}

TEST_F(PatchTest, WithoutPatchDatabaseNothingIsWritten) {
  // With the closed database in place, visits go on as usual, but leaving the hall stores nothing
  // and a patch change returns 0.
  world_->data.patch = &world_->data.closed;
  go("hall");
  go("yard");
  EXPECT_EQ(add_object_to_screen_patch(*world_, "apple", "hall"), 0);
  EXPECT_TRUE(patch_.records.empty());
  clear_patch(*world_, "hall");
}

TEST_F(PatchTest, ScriptsCannotChangeAnotherScreensPatchWhileOneIsApplied) {
  // "spy" is listed in the hall's patch; its main code tries to change the yard's patch.
  add_record("spy",
             "push \"yard\"\npush \"apple\"\nOP_ADD_TO_SCREEN\n"
             "push -1\npush \"apple\"\nOP_IN_SCREEN\nset \"seen\"\nend\n");
  // The hall has not been visited yet, so this call creates its patch, and the spy is placed by
  // the patching step of the next go().
  add_object_to_screen_patch(*world_, "spy", "hall");
  go("hall");
  EXPECT_EQ(objects_text(), "spy:1");
  // Both instructions are refused, the query as well as the change, which gives two messages; the
  // refused query yields -1 rather than 0 or 1.
  EXPECT_EQ(log_count("Attempt to change screen patch (hall) in patching process in spy\n"), 2);
  EXPECT_EQ(var("seen"), -1);
  EXPECT_FALSE(object_in_screen_patch(*world_, "apple", "yard"));
}

TEST_F(PatchTest, InstructionsNamingOtherScreens) {
  script::set_engine_string(*script_, "inventory_scr", "inv");
  // Only bread is in the inventory. A query naming the screen set as inventory_scr is answered by
  // this callback and not by a patch.
  player_.on_in_inventory = [](const char* name) { return std::strcmp(name, "bread") == 0; };
  world_->interaction = &player_;
  add_record("clerk",
             "push \"yard\"\npush \"apple\"\nOP_ADD_TO_SCREEN\n"
             "push \"attic\"\npush \"apple\"\nOP_ADD_TO_SCREEN\n"
             "push \"yard\"\npush \"apple\"\nOP_IN_SCREEN\nset \"in_yard\"\n"
             "push \"inv\"\npush \"bread\"\nOP_IN_SCREEN\nset \"in_inv\"\n"
             "push \"yard\"\npush \"bread\"\nOP_REMOVE_FROM_SCREEN\n"
             "push -1\npush \"apple\"\nOP_ADD_TO_SCREEN\n"
             "push -1\npush \"apple\"\nOP_IN_SCREEN\nset \"here\"\n"
             "end\n");
  go("hall");
  // Adding the clerk runs its main code at once, outside any patching, so the same instructions
  // work here. A screen given as -1 means the current one, the hall.
  add_object(*world_, "clerk", screen(), 1, 1);
  EXPECT_EQ(log_count("Screen attic does not exist.\n"), 1);
  EXPECT_EQ(var("in_yard"), 1);
  EXPECT_EQ(var("in_inv"), 1);
  EXPECT_EQ(var("here"), 1);
  // The yard was never loaded, so both changes went to its patch: apple was added once, and bread,
  // which was not listed, became -1.
  EXPECT_EQ(entries_text(patch_of("yard")), "apple:1 bread:-1");
  EXPECT_EQ(objects_text(), "clerk:1 apple:1");
}

}  // namespace
}  // namespace vexa::world::test
