// The slot-name instructions: a slot's name shown as the own object's picture, with fonts or
// the built-in font, and typed by the player through the line editor.
#include "save_fixture.h"

#include "graphics/bw_overlay.h"
#include "interaction/input.h"

namespace vexa::engine::test {
namespace {

class SlotNameOps : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    add_record("menu", ".class screen\nend\n");
    go("menu");
    saves_->input = &input_;
  }
  // Whether the object's one-bit picture shows the text in the built-in font.
  static bool shows(const world::GameObject* o, const std::string& text) {
    if (!o || !o->picture || o->picture->picture.depth != 1) return false;
    const world::PictureDesc& p = o->picture->picture;
    std::vector<std::uint8_t> want(static_cast<std::size_t>(p.pitch) * p.height);
    graphics::bw_text(want.data(), 0, 0, text.c_str(), p.width, p.height);
    return std::memcmp(want.data(), p.pixels, want.size()) == 0;
  }
  world::GameObject* run_object(const std::string& name, const std::string& code) {
    add_record(name, code);
    world::GameObject* o = add_object(*world_, name.c_str(), screen(), 1, 1);
    tick();
    return o;
  }
  void type(const std::string& keys) {
    for (char k : keys) {
      input_.key_code = static_cast<unsigned char>(k);
      interaction::tool_event(input_, interaction::QueuedEvent{interaction::kEventEditorKey, 0, 0, 0});
      slot_edit_tick(*saves_);
    }
  }
  interaction::InputState input_;
};

TEST_F(SlotNameOps, ShowsTheNameWithTheBuiltInFontOrAFont) {
  set_slot_name(*saves_, 1, "Kitchen");
  world::GameObject* label = run_object("label", "push 10\nset \"x\"\npush 1\nOP_SHOW_SLOT_NAME\nhold:\nOP_YIELD\njump hold\nend\n");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->picture, nullptr);
  EXPECT_TRUE(shows(label, "Kitchen"));
  EXPECT_EQ(label->picture->picture.width, 400);
  EXPECT_EQ(label->picture->picture.height, 16);
  EXPECT_STREQ(label->picture->name, "Showtext bwarea");
  EXPECT_EQ(label->picture->picture.kind, world::kPictureOverlay);
  EXPECT_EQ(label->picture->depth, label->depth);

  std::string made;
  int kind = -1;
  world_->text = &text_;
  text_.fonts = true;
  text_.on_make_text_sprite = [&](world::Screen&, world::GameObject*, const char* text, int, int, int k, int) {
    made = text;
    kind = k;
    return static_cast<world::SceneItem*>(nullptr);
  };
  script::set_engine_int(*script_, "subtitles", 1);
  run_object("label2", "push 2\nOP_SHOW_SLOT_NAME\nend\n");
  EXPECT_EQ(made, kFreeSlotText);  // a free slot in code page 852
  EXPECT_EQ(kind, 1);
}

TEST_F(SlotNameOps, TypedNameReplacesTheSlotsName) {
  set_slot_name(*saves_, 5, "Old name");
  world::GameObject* editor =
      run_object("editor", "push 5\npush 0\nOP_EDIT_SLOT_NAME\nset \"typed\"\nhold:\nOP_YIELD\njump hold\nend\n");
  ASSERT_TRUE(input_.editor.active);
  EXPECT_TRUE(shows(editor, std::string("Old name") + static_cast<char>(interaction::kCaretCharacter)));
  EXPECT_EQ(var("typed"), -999999);  // waits for the player
  type("Cove\b\b\bellar");  // the first key replaces the proposed name
  EXPECT_TRUE(shows(editor, std::string("Cellar") + static_cast<char>(interaction::kCaretCharacter)));
  type("\r");
  EXPECT_EQ(var("typed"), 1);
  EXPECT_STREQ(saves_->names[5], "Cellar");
  EXPECT_TRUE(shows(editor, "Cellar"));

  // Escape keeps the old name and gives 0; a long name is cut to 50 characters.
  run_object("quitter", "push 5\npush 0\nOP_EDIT_SLOT_NAME\nset \"escaped\"\nend\n");
  type("Other\x1b");
  EXPECT_EQ(var("escaped"), 0);
  EXPECT_STREQ(saves_->names[5], "Cellar");
  run_object("talker", "push 6\npush 0\nOP_EDIT_SLOT_NAME\nset \"long\"\nend\n");
  type(std::string(70, 'z') + "\r");
  EXPECT_EQ(var("long"), 1);
  EXPECT_EQ(std::string(saves_->names[6]), std::string(50, 'z'));
}

// A slot's name moved into its place on a menu stays there while the player types over it and
// after the typing ends.
TEST_F(SlotNameOps, TypedNameStaysWhereTheSlotsNameWasMoved) {
  world::GameObject* slot = run_object(
      "slot", "push 3\nOP_SHOW_SLOT_NAME\npush \"\"\npush 240\npush 170\nOP_MOVE_OBJECT\n"
              "push 3\npush 0\nOP_EDIT_SLOT_NAME\nset \"typed\"\nhold:\nOP_YIELD\njump hold\nend\n");
  ASSERT_NE(slot, nullptr);
  auto at = [&](const char* when) {
    ASSERT_NE(slot->picture, nullptr) << when;
    EXPECT_EQ(slot->picture->picture.x, 240) << when;
    EXPECT_EQ(slot->picture->picture.y, 170) << when;
  };
  at("typing starts");
  type("Quay");
  at("typing");
  type("\r");
  EXPECT_EQ(var("typed"), 1);
  at("typed");
}

TEST_F(SlotNameOps, TypedTextIsCutBackToTheWidth) {
  // Three built-in characters fit in 24 pixels: two typed ones and the caret.
  run_object("narrow", "push 7\npush 24\nOP_EDIT_SLOT_NAME\nset \"typed\"\nend\n");
  type("abcd\r");
  EXPECT_EQ(var("typed"), 1);
  EXPECT_STREQ(saves_->names[7], "ab");
}

}  // namespace
}  // namespace vexa::engine::test
