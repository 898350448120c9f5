// Dialogs: definition errors with their line numbers, the reader of command lines and text
// blocks, sound definitions and speakers, a whole dialog answered item by item by a driver,
// its end that resumes the owner, and the refusals of start_dialog.
#include <climits>

#include "texts_fixture.h"

namespace vexa::interaction::test {
namespace {

using script::kVarDialogVar;

constexpr const char* kRunDialog = "push \"driver\"\npush \"dlg\"\npush \"def\"\nOP_RUN_DIALOG\npush 1\nset \"done\"\nend\n";

class DialogTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    add_plain("driver");
  }
  std::int32_t& dialog_var() { return script_->engine.ints[kVarDialogVar]; }
};

TEST_F(DialogTest, DefinitionErrorsNameTheLineAndTheReason) {
  struct Case {
    const char* definition;
    const char* logged;
  } cases[] = {
      {"greet = 3\nx = 0", "Error on line no.2 of dialog def (low value)."},
      {"x 5", "Error on line no.1 of dialog def (missing '=')."},
      {"a = 1\n\nb = 2", "Error on line no.2 of dialog def (missing '=')."},
      {"a = 1\nA = 2", "Error on line no.2 of dialog def (already defined)."},
      {"a =", "Error on line no.1 of dialog def (missing value)."},
      {"abcdefghijklmnopqrstuvwxyz789012 = 1", "Error on line no.1 of dialog def (too long identifier)."},
  };
  texts_.put("dlg", "@a\n");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    texts_.put("def", c.definition);
    run_object(("o" + std::to_string(n++)).c_str(), kRunDialog);
    EXPECT_EQ(log_count(c.logged), 1);
    EXPECT_FALSE(dialog_running(texts.dialog));
  }
  // C notation, a final line break, and a number too large for 32 bits that must not wrap.
  texts_.put("def", "greet = 0x10\nbye = 010\nhuge = 77777777777777777777\n");
  run_object("good", kRunDialog);
  EXPECT_TRUE(dialog_running(texts.dialog));
  EXPECT_EQ(core::definition_value(texts.dialog.names, "GREET"), 16);
  EXPECT_EQ(core::definition_value(texts.dialog.names, "bye"), 8);
  EXPECT_EQ(core::definition_value(texts.dialog.names, "huge"), INT_MAX);
}

TEST_F(DialogTest, CommandLinesAndTextBlocksFollowTheirLineRules) {
  std::string command;
  const std::string text = "@Greet  \r\nnext";
  EXPECT_EQ(read_command(text, 0, command), 10u);
  EXPECT_EQ(command, "Greet");
  struct Case {
    const char* block;
    const char* read;
  } cases[] = {
      {"Hello\r\n world\r\n", "Hello\r\nworld"},  // one space after a break is dropped
      {"  Hi\n  there\n@x", "Hi\n there"},          // a second one is kept; "@" ends the block
      {"Line\n\r", "Line\n"},                       // a final LF, then a final CR, go
      {"Solo", "Solo"},
  };
  for (const Case& c : cases) {
    std::string block;
    read_text_block(c.block, 0, block);
    EXPECT_EQ(block, c.read) << c.block;
  }
}

TEST_F(DialogTest, SoundDefinitionsNameSamplesAndSpeakersArePrefixes) {
  DialogState& d = texts.dialog;
  ASSERT_TRUE(parse_sound_definition(d, "sound(Anna, anna007, 2)"));
  const DialogSound& anna = d.sounds[kDialogSounds - 1];  // the last free slot is taken first
  EXPECT_STREQ(anna.name, "Anna");
  EXPECT_STREQ(anna.prefix, "anna");
  EXPECT_EQ(anna.number, 7);
  EXPECT_EQ(anna.digits, 3);
  EXPECT_EQ(anna.step, 2);
  ASSERT_TRUE(parse_sound_definition(d, "sound( Bob ,bob9)"));
  EXPECT_EQ(d.sounds[kDialogSounds - 2].step, 0);
  ASSERT_TRUE(parse_sound_definition(d, "sound(ANNA, a08, 1)"));  // redefines the same speaker
  EXPECT_STREQ(d.sounds[kDialogSounds - 1].prefix, "a");
  EXPECT_EQ(d.sounds[kDialogSounds - 1].number, 8);  // leading zeros are not octal
  for (const char* bad : {"sound(Anna anna1)", "sound(Anna, a1, x)", "sound(Anna, a1", "sound(, a1)",
                          "sound(Anna, abcdefghijklmnopqrstuvwxyz0123456789)"})
    EXPECT_FALSE(parse_sound_definition(d, bad)) << bad;

  EXPECT_EQ(speaker_of(d, "Anna_angry"), kDialogSounds - 1);
  EXPECT_EQ(speaker_of(d, "anna talks"), kDialogSounds - 1);
  EXPECT_EQ(speaker_of(d, "Annabel"), -1);
  EXPECT_EQ(speaker_of(d, "Bob"), kDialogSounds - 2);

  for (int i = 2; i < kDialogSounds; ++i)
    ASSERT_TRUE(parse_sound_definition(d, ("sound(s" + std::to_string(i) + ", x1)").c_str()));
  EXPECT_FALSE(parse_sound_definition(d, "sound(extra, x1)"));  // every slot in use
}

TEST_F(DialogTest, DriverSeesEveryItemInOrderAndTheOwnerResumesAtTheEnd) {
  texts_.put("def", "anna = 1\nvybervarianty = 2\nanna_angry = 3\nvarianta = 4\n");
  texts_.put("dlg",
             "@sound(Anna, anna007, 2)\n@Anna\nHello.\n@vybervarianty\nFirst\n@Anna_angry\n No.\n"
             "@unknown\n@varianta\nYes.\n@@ignored\n@\n");
  run_object("owner", kRunDialog);
  ASSERT_TRUE(dialog_running(texts.dialog));
  EXPECT_NE(object("driver"), nullptr);  // added for the dialog by the request
  EXPECT_EQ(dialog_var(), kDialogStarted);
  EXPECT_EQ(var("done"), -999999);

  std::vector<std::string> seen;
  for (int frame = 0; frame < 40 && dialog_var() != kDialogEnded; ++frame) {
    if (dialog_var() != kDialogReady) dialog_var() = kDialogReady;  // the driver answers
    dialog_step(texts.dialog, *script_);
    if (dialog_var() == kDialogSpeak) {
      seen.push_back("say " + texts.dialog.line + " " + texts.dialog.sample);
      // The line is the spoken text's default text.
      run_object(("say" + std::to_string(frame)).c_str(), "push -1\npush -1\nOP_TELL\nend\n");
      ASSERT_NE(item("Tell text"), nullptr);
      EXPECT_EQ(item("Tell text")->picture.width, static_cast<int>(texts.dialog.line.size()) * 8);
      end_text(texts);
    } else if (dialog_var() > 0) {
      seen.push_back(std::to_string(dialog_var()));
    }
  }
  const std::vector<std::string> expected = {"1", "say Hello. anna007.ogg", "2", "say First anna009.ogg",
                                             "3", "say No. anna011.ogg",    "4", "say Yes. "};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(log_count("Unknown dialog definition string: unknown\n"), 1);
  EXPECT_EQ(dialog_var(), kDialogEnded);
  EXPECT_FALSE(dialog_running(texts.dialog));
  tick();
  EXPECT_EQ(var("done"), 1);
}

TEST_F(DialogTest, StartIsRefusedWithAMessageNamingWhatIsWrong) {
  texts_.put("def", "a = 1\n");
  run_object("o1", "push \"driver\"\npush \"nodlg\"\npush \"def\"\nOP_RUN_DIALOG\npush 1\nset \"went_on\"\nend\n");
  EXPECT_EQ(log_count("Cannot find text name nodlg in o1.\n"), 1);
  EXPECT_EQ(var("went_on"), 1);

  texts_.put("dlg", "@a\n");
  run_object("o2", "push \"ghost\"\npush \"dlg\"\npush \"def\"\nOP_RUN_DIALOG\nend\n");
  EXPECT_EQ(log_count("Cannot find object ghost for dialog in o2.\n"), 1);

  texts_.put("dlg", std::string(kDialogTextMax + 1, 'x'));  // never cut: refused whole
  run_object("o3", kRunDialog);
  EXPECT_EQ(log_count("Text dlg in o3 is too long (16001 bytes, at most 16000).\n"), 1);
  EXPECT_FALSE(dialog_running(texts.dialog));

  texts_.put("dlg", "@a\n");
  run_object("o4", kRunDialog);
  ASSERT_TRUE(dialog_running(texts.dialog));
  run_object("o5", kRunDialog);
  EXPECT_EQ(log_count("Cannot start run_dialog in o5.\n"), 1);

  // A screen change forgets the dialog without waking its owner; a driver sees the end.
  drop_dialog(texts.dialog, *script_);
  EXPECT_FALSE(dialog_running(texts.dialog));
  EXPECT_EQ(dialog_var(), kDialogEnded);
  EXPECT_EQ(object("o4") ? 1 : 0, 1);
  texts_.put("dlg", "@a\n");
  run_object("o6", kRunDialog);
  ASSERT_TRUE(dialog_running(texts.dialog));

  // A dialog that ends right after a command ends in the step after the driver answers.
  dialog_var() = kDialogReady;
  dialog_step(texts.dialog, *script_);
  EXPECT_EQ(dialog_var(), 1);
  dialog_var() = kDialogReady;
  dialog_step(texts.dialog, *script_);
  EXPECT_EQ(dialog_var(), kDialogEnded);
}

}  // namespace
}  // namespace vexa::interaction::test
