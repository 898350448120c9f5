// Spoken texts and choice menus run from assembled objects: reading times, the end by time,
// click, speech and Escape, missing and empty texts, menus with masks, the highlight and the
// chosen option, font texts and their placement, and the talking main character.
#include "texts_fixture.h"

namespace vexa::interaction::test {
namespace {

using script::kVarTextSpeed;

const char* kTellHi = "push -1\npush \"t_hi\"\nOP_TELL\npush 1\nset \"after\"\nend\n";

TEST(ReadingTime, FollowsTheFactorTable) {
  struct Case {
    int length, speed, frames;
  } cases[] = {
      {10, 70, 20},    // short texts count as 20 characters: 20 x 40 / 41 + 1
      {100, 70, 98},   // 100 x 40 / 41 + 1
      {10, 100, 5},    // 20 x 10 / 41 + 1
      {10, 150, 5},    // above 100 reads as 100
      {30, 0, -241},   // below 10: negative, the text waits for a click
      {30, -1, -241},
  };
  for (const Case& c : cases) EXPECT_EQ(reading_time(c.length, c.speed), c.frames) << c.length << " " << c.speed;
}

TEST(LayoutText, ShowsTheMaskedOptionsAsNumberedLines) {
  struct Case {
    const char* text;
    std::int32_t mask;
    const char* lines;
    std::vector<int> options;
    int width, height;
  } cases[] = {
      {"Yes;No;Maybe", 5, "Yes\nMaybe", {0, 2}, 40, 32},
      {"Yes;No;Maybe", 0, "Yes\nNo\nMaybe", {0, 1, 2}, 40, 48},
      {"Go\nnorth;Stay", 0, "Go\nnorth\nStay", {0, 0, 1}, 40, 48},   // an option over two lines
      {"a;\r\nb;\nc", 0, "a\nb\nc", {0, 1, 2}, 8, 48},                // ";" and a line break are one separator
      {"a;b;c", 2, "b", {1}, 8, 16},
      {"a;b", static_cast<std::int32_t>(0x80000000u), "", {}, 0, 0},  // bit 31 shows nothing
      {";", 0, "", {0}, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    std::int8_t options[kMenuLines];
    std::memset(options, -1, sizeof options);
    LayoutSize size = layout_text(text.data(), 8, 16, options, c.mask);
    EXPECT_STREQ(text.c_str(), c.lines);
    for (std::size_t i = 0; i < c.options.size(); ++i) EXPECT_EQ(options[i], c.options[i]) << i;
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

class TellTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    texts_.put("t_hi", std::string("Hello, Al", 9) + std::string(1, '\0'));
    texts_.put("t_empty", std::string(1, '\0'));
    texts_.put("t_menu", "Yes;No;Maybe");
    texts_.put("t_semi", ";;");
  }
};

TEST_F(TellTest, SpokenTextWaitsItsReadingTimeInABoxedBitmap) {
  run_object("talker", kTellHi);
  ASSERT_TRUE(texts.tell.shown);
  world::SceneItem* lines = item("Tell text");
  world::SceneItem* box = item("Tell shbox");
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(lines->picture.kind, 6);
  EXPECT_EQ(lines->depth, -8);
  EXPECT_EQ(lines->picture.width, 9 * 8);
  EXPECT_EQ(lines->picture.x, 150);  // no region: the view plus (150, 100)
  EXPECT_EQ(box->picture.x, 146);
  EXPECT_EQ(box->picture.width, 9 * 8 + 8);
  EXPECT_EQ(box->picture.kind, 2);
  tick();
  EXPECT_EQ(var("after"), -999999);
  EXPECT_EQ(frames_shown(), 20);  // 9 characters at text speed 70
  EXPECT_FALSE(texts.tell.shown);
  EXPECT_EQ(item("Tell text"), nullptr);
  EXPECT_EQ(item("Tell shbox"), nullptr);
  EXPECT_EQ(host.inventory_enabled, 1);  // "tell_close_inv"
  tick();
  EXPECT_EQ(var("after"), 1);
}

TEST_F(TellTest, SlowTextsWaitForAClickAndEscapeSkipsAny) {
  set_int(kVarTextSpeed, 5);
  run_object("talker", kTellHi);
  EXPECT_EQ(frames_shown(300), 300);
  EXPECT_TRUE(tell_click(texts));
  EXPECT_FALSE(texts.tell.shown);
  EXPECT_FALSE(tell_click(texts));  // nothing shown: the click goes to the game

  set_int(kVarTextSpeed, -1);
  run_object("again", kTellHi);
  EXPECT_EQ(frames_shown(50), 50);
  host.escape = true;
  EXPECT_FALSE(tell_tick(texts, 0, 0));
  EXPECT_FALSE(texts.tell.shown);

  // "delay_after_tell": the speaker sleeps that many frames before it goes on.
  set_int(script::kVarDelayAfterTell, 3);
  run_object("slow", "push -1\npush \"t_hi\"\nOP_TELL\npush 7\nset \"late\"\nend\n");
  EXPECT_TRUE(tell_click(texts));
  tick(3);
  EXPECT_EQ(var("late"), -999999);
  tick();
  EXPECT_EQ(var("late"), 7);
}

TEST_F(TellTest, MissingAndEmptyTextsShowWhatIsWrong) {
  struct Case {
    const char* code;
    const char* logged;
    std::string shown;
  } cases[] = {
      {"push -1\npush \"nope\"\nOP_TELL\nend\n", "Cannot find text name 'nope'.\n",
       "VEXA_INTERNAL: Cannot find text name 'nope'."},
      {"push -1\npush \"t_empty\"\nOP_TELL\nend\n", "Text 't_empty' has zero size\n",
       "VEXA_INTERNAL: Text 't_empty' has zero size"},
      {"push -1\npush -1\nOP_TELL\nend\n", "Default text has zero size\n", "VEXA_INTERNAL: Default text has zero size"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    run_object(("t" + std::to_string(n++)).c_str(), c.code);
    EXPECT_EQ(log_count(c.logged), 1);
    ASSERT_NE(item("Tell text"), nullptr);
    EXPECT_EQ(item("Tell text")->picture.width, static_cast<int>(c.shown.size()) * 8);
    end_text(texts);
  }
}

TEST_F(TellTest, NothingShownLetsTheScriptGoOn) {
  run_object("semi", "push -1\npush \"t_semi\"\nOP_TELL\npush 1\nset \"after\"\nend\n");
  EXPECT_EQ(log_count("Text t_semi area has zero size\n"), 1);
  EXPECT_EQ(log_count("internal error in OP_SELECT\n"), 1);
  EXPECT_EQ(var("after"), 1);
  EXPECT_FALSE(texts.tell.shown);

  set_int(script::kVarTellMode, 0);
  run_object("muted", "push -1\npush \"t_hi\"\npush 3\nOP_TELL_MASK\npush 2\nset \"after\"\nend\n");
  EXPECT_EQ(log_count("internal error in OP_SELECT_MASK\n"), 1);
  EXPECT_EQ(var("after"), 2);
}

TEST_F(TellTest, MenuHighlightsTheOptionUnderTheMouseAndPushesItsNumber) {
  run_object("chooser", "push -1\npush \"t_menu\"\npush 5\nOP_SELECT_MASK\nset \"choice\"\nend\n");
  ASSERT_TRUE(texts.tell.shown);
  EXPECT_EQ(host.shown_cursor, 1);
  world::SceneItem* lines = item("Tell text");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->picture.height, 32);  // "Yes" and "Maybe"
  EXPECT_EQ(lines->picture.palette, texts.tell.line_mark);

  EXPECT_TRUE(tell_tick(texts, 155, 120));  // the second displayed line
  EXPECT_EQ(texts.tell.selected, 2);
  EXPECT_EQ(texts.tell.line_mark[0], kMarkNormal);
  EXPECT_EQ(texts.tell.line_mark[1], kMarkHighlight);

  EXPECT_TRUE(tell_tick(texts, 10, 10));  // outside the lines: nothing is chosen
  EXPECT_EQ(texts.tell.selected, -1);
  EXPECT_TRUE(tell_click(texts));
  EXPECT_TRUE(texts.tell.shown);

  tell_tick(texts, 155, 120);
  EXPECT_TRUE(tell_click(texts));
  EXPECT_FALSE(texts.tell.shown);
  EXPECT_EQ(host.hidden_cursor, 1);
  tick();
  EXPECT_EQ(var("choice"), 2);

  // A menu that another text replaces answers -1, and its script's stack stays whole.
  run_object("again", "push -1\npush \"t_menu\"\nOP_SELECT\nset \"second\"\nend\n");
  run_object("talker", kTellHi);
  tick();
  EXPECT_EQ(var("second"), -1);
  EXPECT_EQ(log_count("stack underflow"), 0);
}

TEST_F(TellTest, AScreenChangeForgetsTheTextWithoutWakingItsOwner) {
  run_object("chooser", "push -1\npush \"t_menu\"\nOP_SELECT\nset \"choice\"\nend\n");
  ASSERT_TRUE(texts.tell.shown);
  add_record("yard", ".class screen\nend\n");
  go("yard");
  // The slot of the freed menu owner is taken by a process of the new screen.
  run_object("busy", "loop:\nOP_YIELD\njump loop\n");
  script::Process* reused = texts.tell.owner;
  ASSERT_NE(reused, nullptr);
  reused->state = script::PS_PASSIVE;
  run_object("talker", kTellHi);  // a new text replaces the stale one
  EXPECT_EQ(reused->state, script::PS_PASSIVE);
  EXPECT_EQ(log_count("stack underflow"), 0);
  EXPECT_NE(texts.tell.owner, reused);
  EXPECT_EQ(frames_shown(), 20);
}

TEST_F(TellTest, SpeechKeepsTheTextExactlyAsLongAsItPlays) {
  mixer.sound_available = true;
  write_wav("hi.wav");
  fnames_.put("snd_hi", std::string("hi.wav") + '\0');
  run_object("speaker", "push -1\npush \"t_hi\"\npush \"snd_hi\"\nOP_TELL_SOUND\nend\n");
  ASSERT_TRUE(texts.tell.speech_loaded);
  EXPECT_EQ(log_count("sample hi.wav load: 0\n"), 1);
  EXPECT_NE(item("Tell text"), nullptr);
  EXPECT_EQ(frames_shown(100), 100);  // far beyond the reading time
  sound::stop_slot(mixer, texts.tell.speech_handle);
  EXPECT_FALSE(tell_tick(texts, 0, 0));
  EXPECT_FALSE(texts.tell.speech_loaded);

  // Speech only: no text is drawn, the speech still times the line.
  set_int(script::kVarTellMode, 2);
  run_object("quiet", "push -1\npush \"t_hi\"\npush \"snd_hi\"\nOP_TELL_SOUND\nend\n");
  EXPECT_TRUE(texts.tell.shown);
  EXPECT_EQ(item("Tell text"), nullptr);
  sound::stop_slot(mixer, texts.tell.speech_handle);
  EXPECT_FALSE(tell_tick(texts, 0, 0));

  run_object("lost", "push -1\npush \"t_hi\"\npush \"snd_gone\"\nOP_TELL_SOUND\nend\n");
  EXPECT_EQ(log_count("Cannot find sample name 'snd_gone'.\n"), 1);
  EXPECT_EQ(log_count("internal error in OP_TELL_SOUND\n"), 1);
  EXPECT_FALSE(texts.tell.shown);

  // A sample that does not load falls back to the text.
  set_int(script::kVarTellMode, 3);
  fnames_.put("snd_bad", std::string("bad.wav") + '\0');
  run_object("fallback", "push -1\npush \"t_hi\"\npush \"snd_bad\"\nOP_TELL_SOUND\nend\n");
  EXPECT_TRUE(texts.tell.shown);
  EXPECT_FALSE(texts.tell.speech_loaded);
  EXPECT_NE(item("Tell text"), nullptr);
}

TEST_F(TellTest, TheMainCharacterTalksUnlessFacingAway) {
  host.direction = 8;
  run_object("a", kTellHi);
  EXPECT_EQ(host.jokes, std::vector<int>{8});
  end_text(texts);
  EXPECT_EQ(host.ended_jokes, 1);

  host.direction = 0;  // north: the back is turned to the player
  run_object("b", kTellHi);
  EXPECT_EQ(host.jokes.size(), 1u);
  end_text(texts);
  EXPECT_EQ(host.ended_jokes, 1);

  // With talk variables the script animates the character itself.
  host.direction = 14;
  run_object("vars", "push 0\nset \"talk\"\npush 0\nset \"phase\"\nend\n");
  host.talk_var = script::find_var(script_->vars, "talk");
  host.phase_var = script::find_var(script_->vars, "phase");
  run_object("c", kTellHi);
  EXPECT_EQ(var("talk"), 1);
  EXPECT_EQ(var("phase"), 14);
  end_text(texts);
  EXPECT_EQ(var("talk"), 0);
  EXPECT_EQ(host.jokes.size(), 1u);

  // Other speakers raise their own variable.
  run_object("d", "push 0\nset \"npc\"\npush \"npc\"\nOP_SET_TELL_VAR\npush -1\npush \"t_hi\"\nOP_TELL_NPC\nend\n");
  EXPECT_EQ(var("npc"), 1);
  EXPECT_EQ(var("talk"), 0);
  end_text(texts);
  EXPECT_EQ(var("npc"), 0);
}

TEST_F(TellTest, FontTextsArePlacedByAlignmentWithinTheView) {
  make_font();
  set_int(script::kVarSubtitles, 1);
  set_int(script::kVarTellFont, 2);
  set_int(script::kVarSubtitleX, 320);
  set_int(script::kVarSubtitleY, 400);
  run_object("talker", kTellHi);
  world::SceneItem* text = item("Hello, Al");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->depth, -9);
  const int width = 8 * 8 + 4;  // eight letters and a space
  EXPECT_EQ(text->picture.width, width);
  EXPECT_EQ(text->picture.x, 320 - width / 2);  // subtitle_type 3: centred
  EXPECT_EQ(item("Tell shbox"), nullptr);
  end_text(texts);

  // Labels at the mouse are kept inside the view and lifted over the cursor.
  screen().scroll_x = 100;
  screen().scroll_y = 50;
  host.cursor_height = 20;
  world::SceneItem* label = make_text(texts, nullptr, 105, 60, graphics::kAlignAbove, "AAAA", 2, -1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->picture.x, 100);
  EXPECT_EQ(label->picture.y, 50);
  world::SceneItem* right = make_text(texts, nullptr, 100 + 639, 300, graphics::kAlignAbove, "AAAA", 2, -1);
  EXPECT_EQ(right->picture.x, 100 + 640 - 32);
  EXPECT_EQ(right->picture.y, 300 - 16 - 10);
  EXPECT_EQ(make_text(texts, nullptr, 0, 0, 1, "", 2, -1), nullptr);
  EXPECT_EQ(make_text(texts, nullptr, 0, 0, 1, "A", 100, -1), nullptr);

  // With an owner the picture becomes the object's, with a mouse region around it.
  // An owner without a region yet gets one quietly: there is nothing to free.
  world::GameObject* sign = run_object("sign", "end\n");
  core::log_state().last_message[0] = '\0';
  world::SceneItem* own = make_text(texts, sign, 10, 10, 1, "AB", 2, -1);
  ASSERT_NE(own, nullptr);
  EXPECT_STRNE(core::log_state().last_message, "Attempt to free NULL region.\n");
  EXPECT_EQ(sign->picture, own);
  ASSERT_NE(sign->region, nullptr);
  EXPECT_EQ(sign->region->anchor_x, 8);
  EXPECT_EQ(sign->region->anchor_y, 8);
}

TEST_F(TellTest, FontMenuLightensTheOptionUnderTheMouse) {
  make_font();
  set_int(script::kVarSubtitles, 1);
  set_int(script::kVarTellFont, 2);
  run_object("chooser", "push -1\npush \"t_menu\"\nOP_SELECT\nset \"choice\"\nend\n");
  world::SceneItem* menu = item("Yes\nNo\nMaybe");
  ASSERT_NE(menu, nullptr);
  const int x = menu->picture.x, y = menu->picture.y;
  EXPECT_EQ(texts.tell.line_height, 16);
  tell_tick(texts, x + 2, y + 16 + 8);
  EXPECT_EQ(texts.tell.selected, 1);
  world::SceneItem* lit = item("select fontpic");
  ASSERT_NE(lit, nullptr);
  auto pixel = [&](int px, int py) {
    std::uint32_t v;
    std::memcpy(&v, lit->picture.pixels + (static_cast<std::size_t>(py) * lit->picture.width + px) * 4, 4);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(0, 8), 0x804020u);          // "Yes" as drawn
  EXPECT_EQ(pixel(0, 16 + 8), 0xFF8040u);     // "No" lightened
  tell_tick(texts, x + 2, y + 2 * 16 + 8);
  lit = item("select fontpic");
  EXPECT_EQ(pixel(0, 16 + 8), 0x804020u);     // back to normal without loss
  EXPECT_TRUE(tell_click(texts));
  tick();
  EXPECT_EQ(var("choice"), 2);
}

TEST_F(TellTest, CreateFontChecksItsArguments) {
  struct Case {
    const char* code;
    const char* logged;
  } cases[] = {
      {"push 100\npush \"fnt\"\nOP_CREATE_FONT\nend\n", "Font number 100 out of range (0,99).\n"},
      {"push 1\npush \"nofont\"\nOP_CREATE_FONT\nend\n", "Cannot find picture name nofont in create_font.\n"},
      {"push 3\npush \"fnt\"\nOP_CREATE_FONT\nend\n", "Font (3) metrics is wrong.\n"},
  };
  fnames_.put("fnt", std::string("font.bmp") + '\0');
  int n = 0;
  for (const Case& c : cases) {
    run_object(("f" + std::to_string(n++)).c_str(), c.code);
    EXPECT_EQ(log_count(c.logged), 1) << c.logged;
  }
}

}  // namespace
}  // namespace vexa::interaction::test
