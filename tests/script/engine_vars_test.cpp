// Engine variables: typed access, reset defaults, change actions, the saved form and the
// palette transform.
#include <cmath>

#include "fixture.h"

namespace vexa::script::test {
namespace {

TEST_F(ScriptTest, EngineVariablesByScript) {
  // Names are matched without regard to case, as TEXT_SPEED and text_speed show. Reading a string
  // variable or an unknown name as an integer gives 0.
  load("menu", "push \"escape_scr\"\npush \"menu\"\nOP_SET_INTERNAL_STRING\n"
               "push \"TEXT_SPEED\"\npush 40\nOP_SET_INTERNAL_INT\n"
               "push \"text_speed\"\nOP_GET_INTERNAL_INT\nset \"speed\"\n"
               "push \"escape_scr\"\nOP_GET_INTERNAL_INT\nset \"wrong\"\n"
               "push \"gamma\"\npush \"dark\"\nOP_SET_INTERNAL_STRING\n"
               "push \"no_such\"\nOP_GET_INTERNAL_INT\nset \"unknown\"\n"
               "push \"tell_volume\"\npush -1\nOP_SET_INTERNAL_STRING\n"
               "end\n");
  EXPECT_STREQ(get_engine_string(*state_, "escape_scr"), "menu");
  EXPECT_EQ(var("speed"), 40);
  EXPECT_EQ(var("wrong"), 0);
  EXPECT_EQ(var("unknown"), 0);
  EXPECT_EQ(get_engine_int(*state_, "tell_volume"), 80);  // reset through a missing value
  // Both counts are exactly one. The unknown name does not log the type message, and passing -1 to
  // the integer tell_volume resets it without being treated as a string of the wrong type.
  EXPECT_EQ(log_count("Attempt to get non-integer variable to integer\n"), 1);
  EXPECT_EQ(log_count("Attempt to set non-string variable to string\n"), 1);
}

TEST_F(ScriptTest, ResetDefaults) {
  set_engine_string(*state_, "inventory_scr", "inv");
  // inventory_scr has no reset default, so the call leaves it alone. tell_volume has one, and it
  // differs from the starting value: 100 at first, 80 after a reset.
  reset_engine_variable(*state_, "inventory_scr");
  EXPECT_STREQ(get_engine_string(*state_, "inventory_scr"), "inv");
  EXPECT_EQ(get_engine_int(*state_, "tell_volume"), 100);
  reset_engine_variable(*state_, "tell_volume");
  EXPECT_EQ(get_engine_int(*state_, "tell_volume"), 80);
  set_engine_int(*state_, "escape_scr", 3);
  EXPECT_EQ(log_count("Attempt to set non-integer variable to integer\n"), 1);
}

TEST_F(ScriptTest, ChangeActionsRun) {
  int palette = 0;
  std::string region;
  engine_host_.on_palette_changed = [&] { ++palette; };
  engine_host_.on_reload_inventory_region = [&](const char* name) { region = name; };
  set_engine_int(*state_, "gfx_bright", 60);
  reset_engine_variable(*state_, "gfx_contrast");
  set_engine_string(*state_, "inv_region", "bag");
  // One call comes from setting gfx_bright and one from resetting gfx_contrast, so a reset runs
  // the change action just as an assignment does.
  EXPECT_EQ(palette, 2);
  EXPECT_EQ(region, "bag");
}

TEST_F(ScriptTest, SavedFormRoundTripsAndShortRecordsReset) {
  set_engine_string(*state_, "inventory_scr", "inv");
  set_engine_int(*state_, "sound_volume", 33);
  set_engine_int(*state_, "gamma", 12);
  set_engine_int(*state_, "screen_curtain", 7);
  const std::vector<std::uint8_t> saved = encode_engine_vars(state_->engine);

  auto fresh = make_script_state();
  // The last argument says whether a record was found. The call with a null pointer further down
  // passes false.
  decode_engine_vars(*fresh, saved.data(), saved.size(), true);
  EXPECT_STREQ(get_engine_string(*fresh, "inventory_scr"), "inv");
  EXPECT_EQ(get_engine_int(*fresh, "sound_volume"), 33);
  EXPECT_EQ(get_engine_int(*fresh, "gamma"), 12);
  EXPECT_EQ(get_engine_int(*fresh, "screen_curtain"), 1);  // curtain amounts start over

  // Only the first five variables: the rest with a reset default get it, the others stay.
  std::size_t five = 0;
  // Walks the saved bytes to find where the sixth variable starts. A string is a length byte
  // followed by that many bytes, and any other type takes four. Since saved[five] is read as a
  // length, five must stand exactly at the start of a variable on each pass.
  for (int i = 0; i < 5; ++i) five += kEngineVarTable[i].type == EngineVarType::kString ? 1 + saved[five] : 4;
  // Both values differ from what a reset would give, which makes the outcome visible: text_speed
  // has a default and goes from 10 to 70, while scroll_factor has none and keeps its 9.
  set_engine_int(*state_, "text_speed", 10);
  set_engine_int(*state_, "scroll_factor", 9);
  decode_engine_vars(*state_, saved.data(), five, true);
  EXPECT_EQ(get_engine_int(*state_, "sound_volume"), 100);
  EXPECT_EQ(get_engine_int(*state_, "text_speed"), 70);
  EXPECT_EQ(get_engine_int(*state_, "scroll_factor"), 9);
  EXPECT_STREQ(get_engine_string(*state_, "inventory_scr"), "inv");

  // A missing record changes nothing.
  decode_engine_vars(*state_, nullptr, 0, false);
  EXPECT_EQ(log_count("Cannot load internal names.\n"), 1);
  EXPECT_EQ(get_engine_int(*state_, "scroll_factor"), 9);
}

TEST_F(ScriptTest, SavedStringsLongerThanAnIdentAreCut) {
  std::vector<std::uint8_t> record;
  const std::string long_name(60, 'q');
  // The length counts the closing NUL, so the byte is 61 for 60 letters.
  record.push_back(static_cast<std::uint8_t>(long_name.size() + 1));
  record.insert(record.end(), long_name.begin(), long_name.end());
  record.push_back(0);
  record.push_back(200);  // a string claiming more bytes than the record holds
  record.push_back('x');
  decode_engine_vars(*state_, record.data(), record.size(), true);
  // An ident keeps 31 characters, and the rest of the name is dropped.
  EXPECT_EQ(std::string(get_engine_string(*state_, "inventory_scr")), std::string(31, 'q'));
  // The second string claims 200 bytes where one is left, so its "x" is not taken over.
  EXPECT_STREQ(get_engine_string(*state_, "escape_scr"), "none");
}

TEST(AdjustPalette, BrightnessAndContrast) {
  std::uint8_t palette[768], out[768];
  // 37 is odd, so the products run through all 256 byte values before repeating, and the 768
  // entries hold each value three times.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>((i * 37) % 256);
  // 50 is the neutral setting for both brightness and contrast, so the palette must come back
  // unchanged.
  adjust_palette(out, palette, 50, 50, true);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(out[i], palette[i]) << i;
  adjust_palette(out, palette, 100, 50, true);
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* c = palette + i * 3;
    const int max = std::max({c[0], c[1], c[2]});
    // Brightness 100 doubles the largest channel of a colour, capped at 255. Colour 0 is (0, 37,
    // 74) and reaches 148, while colour 1 is (111, 148, 185) and stops at 255 instead of 370. A
    // difference of one is allowed for rounding.
    const int expected = std::min(255, 2 * max);
    EXPECT_NEAR(std::max({out[i * 3], out[i * 3 + 1], out[i * 3 + 2]}), expected, 1) << i;
  }
  // With the last argument false the settings are ignored and the palette is copied. out still
  // holds the brightened colours here, so a call that wrote nothing would fail the check.
  adjust_palette(out, palette, 100, 80, false);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(out[i], palette[i]);
}

}  // namespace
}  // namespace vexa::script::test
