// The input layer fed with window events: the event queue, key translation with dead keys,
// binding lists for keys and clicks, tools, running and the line editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "interaction/input.h"
#include "platform/headless/headless_platform.h"

namespace vexa::interaction {
namespace {

using namespace vexa::platform;

// A fresh input layer with the keyboard handler installed and a record of what ran.
struct InputFixture : ::testing::Test {
  InputState in;
  HeadlessPlatform platform;
  bool running = true;
  std::vector<std::string> ran;

  void SetUp() override {
    input_init(in, 0);  // identity charset unless a test asks for 1250
    install_input(in, platform);
  }
  static int record(InputState&, BindingNode& node) {
    static_cast<InputFixture*>(node.user)->ran.push_back(std::to_string(node.value));
    return 1;
  }
  static int key_is(InputState& in, BindingNode& node) { return in.current_key == node.value; }
  BindingNode action(int value) {
    BindingNode n;
    n.action = record;
    n.user = this;
    n.value = value;
    return n;
  }
  void key(int scan, int character = 0, bool ctrl = false) {
    Event e;
    e.type = EventType::KeyDown;
    e.scan_code = scan;
    e.character = character;
    e.ctrl = ctrl;
    input_window_event(in, e, running);
  }
  void mouse(EventType type, int button, int x = 0, int y = 0) {
    Event e;
    e.type = type;
    e.button = button;
    e.x = x;
    e.y = y;
    input_window_event(in, e, running);
  }
  std::vector<QueuedEvent> drain() {
    std::vector<QueuedEvent> out;
    QueuedEvent e;
    while (take_event(in, e)) out.push_back(e);
    return out;
  }
};

TEST_F(InputFixture, QueueHoldsThreeEventsAndDropsTheRest) {
  for (int i = 0; i < 4; ++i) post_event(in, 3, i, 0, 0);
  auto got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].x, 0);
  EXPECT_EQ(got[2].x, 2);
  // The ring goes on working after wrapping, and clearing empties it.
  for (int round = 0; round < 5; ++round) {
    post_event(in, 4, round, 1, 2);
    QueuedEvent e;
    ASSERT_TRUE(take_event(in, e));
    EXPECT_EQ(e.type, 4);
    EXPECT_EQ(e.x, round);
  }
  post_event(in, 5, 0, 0, 0);
  clear_events(in);
  EXPECT_TRUE(drain().empty());
}

TEST_F(InputFixture, FourClicksInOneTickQueueThree) {
  BindingNode post;
  post.action = [](InputState& in, BindingNode&) {
    post_event(in, 3, in.raw_x, in.raw_y, 0);
    return 1;
  };
  bind(post, in.mouse_roots[kRootLeftClick]);
  for (int i = 0; i < 4; ++i) {
    mouse(EventType::MouseDown, kButtonLeft, 10 + i, 20);
    mouse(EventType::MouseUp, kButtonLeft, 10 + i, 20);
  }
  auto got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].x, 12);
  EXPECT_EQ(got[2].y, 20);
}

TEST_F(InputFixture, KeyCodes) {
  struct Case {
    int scan, character, code;
  };
  const Case cases[] = {
      {63, 0, 63 * 256},          // F5: no character
      {72, '8', 72 * 256},        // Up (and numeric pad 8): the character is dropped
      {42, 0, 0},                 // Shift alone
      {29, 0, 0},                 // Ctrl
      {58, 0, 0},                 // Caps Lock
      {30, 'a', 30 * 256 + 'a'},  // a
      {28, 13, 28 * 256 + 13},    // Enter
      {30, 1, 30 * 256},          // a character of 1 counts as none
      {88, 0, 88 * 256},          // F12
  };
  for (const Case& c : cases) {
    key(c.scan, c.character);
    EXPECT_EQ(peek_key_code(in), c.code) << c.scan;
    EXPECT_EQ(in.current_key, c.scan);
  }
  EXPECT_EQ(take_key_code(in), 88 * 256);
  EXPECT_EQ(peek_key_code(in), 0);
}

TEST_F(InputFixture, DeadKeysCompose) {
  struct Case {
    int dead, character, result;
  };
  const Case cases[] = {
      {kCharCaron, 's', 154}, {kCharCaron, 'x', 'x'}, {kCharCaron, 'C', 200}, {kCharCaron, 'z', 158},
      {kCharAcute, 'a', 225}, {kCharAcute, 'Y', 221}, {kCharAcute, 'l', 229}, {kCharAcute, 's', 's'},
  };
  for (const Case& c : cases) {
    take_key_code(in);
    key(kScanDeadKey, c.dead);
    EXPECT_EQ(peek_key_code(in), 0) << "a dead key gives no key code";
    key(31, c.character);
    EXPECT_EQ(peek_key_code(in) & 0xFF, c.result) << c.dead << "+" << char(c.character);
    key(31, c.character);  // the flags are used up
    EXPECT_EQ(peek_key_code(in) & 0xFF, c.character);
  }
  // Shift between the dead key and the letter keeps the dead key waiting.
  key(kScanDeadKey, kCharCaron);
  key(42);
  key(31, 'S');
  EXPECT_EQ(peek_key_code(in) & 0xFF, 138);
}

TEST_F(InputFixture, DeadKeyRunsNoBindings) {
  BindingNode all = action(1);
  bind(all, in.keyboard_root);
  key(kScanDeadKey, kCharAcute);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(drain().empty());
  key(kScanDeadKey, '=');  // the same key without a dead character is a plain key
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(InputFixture, CharactersMoveIntoTheGameEncoding) {
  input_init(in, 1250);
  install_input(in, platform);
  key(kScanDeadKey, kCharCaron);
  key(31, 's');
  EXPECT_EQ(peek_key_code(in) & 0xFF, 168);  // game character 168 is shown as Windows-1250 154
  key(46, 200);                              // a typed C with caron
  EXPECT_EQ(peek_key_code(in) & 0xFF, 128);
  key(30, 'a');
  EXPECT_EQ(peek_key_code(in) & 0xFF, 'a');
}

TEST(KeyboardCharset, InvertsTheFontMap) {
  std::uint8_t table[kCharsetTableSize];
  build_keyboard_charset(1250, table);
  EXPECT_EQ(table[200 - 128], 128);  // Č
  EXPECT_EQ(table[248 - 128], 169);  // ř, the last mapped character
  EXPECT_EQ(table[170 - 128], 170);  // not reached by the map: itself
  build_keyboard_charset(437, table);
  for (int i = 0; i < kCharsetTableSize; ++i) EXPECT_EQ(table[i], 128 + i);
}

TEST_F(InputFixture, KeyboardListPostsTheKeyEventAndRunsTheFirstMatch) {
  BindingNode quit = action(1), grab = action(79), other = action(2);
  quit.test = grab.test = key_is;
  bind(other, in.keyboard_root);  // no test: applies to every key
  bind(grab, in.keyboard_root);
  bind(quit, in.keyboard_root);   // the list is now quit, grab, other
  quit.value = 1;
  in.tick_mouse_x = 300;
  in.tick_mouse_y = 200;
  key(1, 27);
  key(79, 0);
  key(30, 'a');
  EXPECT_EQ(ran, (std::vector<std::string>{"1", "79", "2"}));
  auto got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].type, kEventKey);
  EXPECT_EQ(got[0].x, 300);
  EXPECT_EQ(got[0].y, 200);
  EXPECT_EQ(got[0].key, 1);
  // With a tool installed no key event is posted, the list still runs.
  set_tool_callbacks(in, {[](InputState&, void*) {}, nullptr}, {});
  key(30, 'a');
  EXPECT_TRUE(drain().empty());
  EXPECT_EQ(ran.size(), 4u);
}

TEST_F(InputFixture, StartupKeysQuitAndGrab) {
  int slots[200] = {};
  slots[kQuitKeySlot] = 1;    // Escape
  slots[kGrabKeySlot] = 0;    // unassigned: no key grabs, not even one without a scan code
  StartupBindings startup;
  int quits = 0;
  bind_startup_keys(in, startup, slots, [](InputState&, BindingNode& node) {
    ++*static_cast<int*>(static_cast<StartupBindings*>(node.user)->quit_user);
    return 1;
  }, &quits);
  key(0, 'x');
  key(1, 27);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(drain().size(), 2u);  // the key events only
  slots[kGrabKeySlot] = 55;       // assigned after binding: the node reads the slot at each key
  key(55, 0);
  auto got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, kEventKey);
  EXPECT_EQ(got[1].type, kEventGrab);
  EXPECT_EQ(quits, 1);
}

TEST_F(InputFixture, BindingTheSameNodeTwiceMovesItToTheFront) {
  BindingNode a = action(1), b = action(2);
  a.test = b.test = [](InputState&, BindingNode&) { return 0; };
  bind(a, in.keyboard_root);
  bind(b, in.keyboard_root);
  bind(a, in.keyboard_root);
  EXPECT_EQ(in.keyboard_root.child, &a);
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(run_list(in, in.keyboard_root), 1);  // no child applies: 1, and no loop
}

TEST_F(InputFixture, NestedListsReturnTheActionsResult) {
  BindingNode group, inner = action(5);
  group.test = [](InputState& in, BindingNode&) { return in.current_key == 30 ? 1 : 0; };
  inner.action = [](InputState&, BindingNode&) { return 7; };
  bind(inner, group);
  bind(group, in.mouse_roots[kRootMiddleClick]);
  in.current_key = 30;
  EXPECT_EQ(run_node(in, in.mouse_roots[kRootMiddleClick]), 7);
  in.current_key = 31;
  EXPECT_EQ(run_node(in, in.mouse_roots[kRootMiddleClick]), 1);
}

TEST_F(InputFixture, ReleaseAfterADoubleClickRunsTheDoubleClickList) {
  BindingNode click[kMouseRoots];
  for (int r = 0; r < kMouseRoots; ++r) {
    click[r] = action(r);
    bind(click[r], in.mouse_roots[r]);
  }
  struct Case {
    EventType down;
    int button;
    const char* list;
  };
  const Case cases[] = {
      {EventType::MouseDown, kButtonLeft, "0"},       {EventType::MouseDoubleDown, kButtonLeft, "3"},
      {EventType::MouseDown, kButtonRight, "1"},      {EventType::MouseDoubleDown, kButtonRight, "4"},
      {EventType::MouseDoubleDown, kButtonMiddle, "5"}, {EventType::MouseDown, kButtonMiddle, "2"},
  };
  for (const Case& c : cases) {
    ran.clear();
    mouse(c.down, c.button, 5, 6);
    mouse(EventType::MouseUp, c.button, 5, 6);
    EXPECT_EQ(ran, std::vector<std::string>{c.list});
  }
  // A double click of another button does not make this release a double click.
  ran.clear();
  mouse(EventType::MouseDoubleDown, kButtonRight);
  mouse(EventType::MouseUp, kButtonLeft);
  EXPECT_EQ(ran, std::vector<std::string>{"0"});
  // Releases of buttons the engine does not know run nothing.
  ran.clear();
  mouse(EventType::MouseUp, 7);
  EXPECT_TRUE(ran.empty());
}

TEST_F(InputFixture, RunningFollowsActivationAndThePointer) {
  struct Step {
    EventType type;
    bool running;
  };
  const Step steps[] = {
      {EventType::Inactive, false}, {EventType::MouseMove, true}, {EventType::MouseLeave, false},
      {EventType::MouseUp, true},   {EventType::Inactive, false}, {EventType::Active, true},
  };
  for (const Step& s : steps) {
    mouse(s.type, kButtonLeft, 40, 50);
    EXPECT_EQ(running, s.running) << static_cast<int>(s.type);
  }
  EXPECT_EQ(in.raw_x, 40);
  read_mouse(in);
  EXPECT_EQ(in.game_y, 50);
}

TEST_F(InputFixture, DuringAFilmKeysAndPressesOnlySkipIt) {
  BindingNode on_key = action(1), on_click = action(2);
  bind(on_key, in.keyboard_root);
  bind(on_click, in.mouse_roots[kRootLeftClick]);
  in.film_playing = true;
  key(30, 'a');
  EXPECT_TRUE(in.film_skip);
  in.film_skip = false;
  mouse(EventType::MouseDown, kButtonLeft);
  EXPECT_TRUE(in.film_skip);
  mouse(EventType::MouseUp, kButtonLeft, 9, 9);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(in.raw_x, 0);
  EXPECT_EQ(peek_key_code(in), 0);
}

TEST_F(InputFixture, CtrlF12TogglesTheFade) {
  int toggles = 0;
  in.hooks.user = &toggles;
  in.hooks.toggle_fade = [](void* user) { ++*static_cast<int*>(user); };
  key(kScanF12, 0, false);
  key(kScanF12, 0, true);
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(peek_key_code(in), kScanF12 * 256);  // the key is translated as well
}

TEST_F(InputFixture, ToolsSwapBindingsAndCallbacks) {
  BindingNode game_key = action(1), game_click = action(2), tool_click = action(3);
  bind(game_key, in.keyboard_root);
  bind(game_click, in.mouse_roots[kRootLeftClick]);
  InputTool saved;
  remove_tool(in, &saved);
  EXPECT_TRUE(no_tool(in));
  EXPECT_EQ(in.keyboard_root.child, nullptr);
  bind(tool_click, in.mouse_roots[kRootLeftClick]);
  int ticks = 0;
  set_tool_callbacks(in, {[](InputState&, void* u) { ++*static_cast<int*>(u); }, &ticks}, {});
  EXPECT_FALSE(no_tool(in));
  tool_tick(in);
  EXPECT_EQ(ticks, 1);
  mouse(EventType::MouseUp, kButtonLeft);
  install_tool(in, &saved);  // the game's bindings come back, the tool's callbacks go
  mouse(EventType::MouseUp, kButtonLeft);
  key(30, 'a');
  EXPECT_EQ(ran, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_TRUE(no_tool(in));
  tool_tick(in);
  tool_event(in, {});
  EXPECT_EQ(ticks, 1);
}

TEST(InputTools, MissingToolIsFatal) {
  core::throw_on_fatal();
  InputState in;
  input_init(in, 1250);
  for (bool install : {true, false}) {
    try {
      install ? install_tool(in, nullptr) : remove_tool(in, nullptr);
      ADD_FAILURE() << "no fatal error";
    } catch (const core::FatalExit& e) {
      EXPECT_EQ(e.text, install ? "Cannot install NULL tool" : "Cannot remove NULL tool");
    }
  }
}

TEST_F(InputFixture, SetMouseWarpsAndKeepsTheOffset) {
  set_mouse(in, platform, 100, 80, 10, 5);
  EXPECT_EQ(platform.warp_count(), 1);
  int x, y;
  platform.mouse_position(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(in.game_x, 100);
  EXPECT_EQ(in.raw_x, 90);
  EXPECT_EQ(in.raw_y, 75);
  remove_input(in, platform);
  EXPECT_FALSE(platform.cursor_visible());
  EXPECT_FALSE(in.keyboard_installed);
}

// The line editor as the frame tick drives it: each key posts an editor-key event that the
// tool event callback (the editor) takes.
struct EditorFixture : InputFixture {
  int done_calls = 0;
  void type(int scan, int character) {
    key(scan, character);
    QueuedEvent e;
    while (take_event(in, e)) {
      if (e.type == kEventTextDone) ++done_calls;
      else tool_event(in, e);
    }
  }
  std::string text() { return text_buffer(in); }
  void start(const char* proposal) {
    std::snprintf(text_buffer(in), kTextBufferSize, "%s", proposal);
    start_text_input(in);
  }
};

TEST_F(EditorFixture, FirstKeyReplacesTheProposalLaterKeysEdit) {
  start("slot 1");
  EXPECT_EQ(text(), "slot 1\x11");
  EXPECT_FALSE(in.keyboard_installed);
  type(30, 'a');
  type(48, 'b');
  type(14, 8);
  type(46, 'c');
  EXPECT_EQ(text(), "ac\x11");
  type(28, 13);
  EXPECT_EQ(text(), "ac");
  EXPECT_EQ(done_calls, 1);
  EXPECT_TRUE(in.keyboard_installed);
  EXPECT_TRUE(no_tool(in));  // the callback from before editing is back
}

TEST_F(EditorFixture, EditingKeys) {
  struct Case {
    const char* proposal;
    std::vector<std::pair<int, int>> keys;  // scan, character
    const char* result;
  };
  const Case cases[] = {
      {"name", {{14, 8}}, ""},                      // backspace first clears the proposal
      {"name", {{1, 27}}, ""},                      // Escape empties the text
      {"name", {{30, 'x'}, {1, 27}}, ""},
      {"name", {{63, 0}, {30, 'x'}}, "namex"},      // a key without a character types nothing
      {"name", {{30, 'x'}, {75, 0}, {48, 'y'}}, "xy"},
      {"", {{14, 8}, {14, 8}, {30, 'q'}}, "q"},     // backspace on nothing
      {"ab", {{28, 13}}, "ab"},                     // Enter keeps the proposal
  };
  for (const Case& c : cases) {
    start(c.proposal);
    for (auto [s, ch] : c.keys) type(s, ch);
    if (in.editor.active) type(28, 13);
    EXPECT_EQ(text(), c.result) << c.proposal;
  }
}

TEST_F(EditorFixture, TextStopsAtTheBuffer) {
  start("");
  for (int i = 0; i < kTextBufferSize + 20; ++i) type(30, 'a');
  EXPECT_EQ(in.editor.length, kMaxTextLength);
  EXPECT_EQ(text().size(), static_cast<std::size_t>(kMaxTextLength) + 1);  // with the caret
  delete_last_char(in);
  EXPECT_EQ(in.editor.length, kMaxTextLength - 1);
  type(28, 13);
  EXPECT_EQ(text().size(), static_cast<std::size_t>(kMaxTextLength) - 1);
}

TEST_F(EditorFixture, StartingTwiceStillRestoresTheOuterCallback) {
  int events = 0;
  set_tool_callbacks(in, {}, {[](InputState&, const QueuedEvent&, void* u) { ++*static_cast<int*>(u); }, &events});
  start("x");
  start_text_input(in);
  EXPECT_EQ(text(), "x\x11");
  type(28, 13);
  tool_event(in, {});
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace vexa::interaction
