// The inventory screen over a game: opening and closing it with the game screen frozen, the
// slots' objects and pictures, clicks that take objects out and use them, the held object
// across screen changes, saved slots made again, and what keeps the inventory shut.
#include "inventory_fixture.h"

namespace vexa::interaction::test {
namespace {

using InventoryScreenTest = InventoryTest;

TEST_F(InventoryScreenTest, OpeningFreezesTheGameScreenAndClosingBringsItBack) {
  go("garden");
  tick(3);
  Screen* garden = world_->screen;
  const std::string garden_objects = objects_text();
  const int garden_ticks = var("garden_ticks");
  ASSERT_GT(garden_ticks, 0);

  ASSERT_TRUE(toggle_inventory(inv_));
  EXPECT_TRUE(inv_.open);
  ASSERT_NE(world_->screen, garden);
  EXPECT_STREQ(screen().name, "inv");
  tick(5);
  EXPECT_EQ(var("garden_ticks"), garden_ticks);  // the garden's process does not run
  EXPECT_GT(var("inv_ticks"), 0);

  ASSERT_TRUE(toggle_inventory(inv_));
  EXPECT_FALSE(inv_.open);
  EXPECT_EQ(world_->screen, garden);
  EXPECT_EQ(objects_text(), garden_objects);
  const int inventory_ticks = var("inv_ticks");
  tick(2);
  EXPECT_EQ(var("garden_ticks"), garden_ticks + 2);
  EXPECT_EQ(var("inv_ticks"), inventory_ticks);

  // The second opening reuses the kept screen, with its process where it stopped; a screen
  // shown without a load is drawn whole.
  struct CountingDisplay : world::test::TestDisplay {
    int redraws = 0;
    void force_full_redraw() override { ++redraws; }
  } display;
  world::DisplayLink* before = world_->display;
  world_->display = &display;
  const int& redraws = display.redraws;
  Screen* kept = inv_.screen;
  ASSERT_TRUE(toggle_inventory(inv_));
  EXPECT_EQ(world_->screen, kept);
  EXPECT_EQ(redraws, 1);
  tick();
  EXPECT_EQ(var("inv_ticks"), inventory_ticks + 1);
  toggle_inventory(inv_);
  EXPECT_EQ(redraws, 2);
  world_->display = before;
}

TEST_F(InventoryScreenTest, SlotObjectsStandInTheirCells) {
  go("garden");
  take(inv_, "key");
  take(inv_, "coin");
  take(inv_, "coin");
  ASSERT_TRUE(toggle_inventory(inv_));
  GameObject* key = object("key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(object_in_slot(inv_, kCentreSlot), key);
  EXPECT_TRUE(key->script.flags & script::kFlagInInventory);
  EXPECT_EQ(key->ref_count, 1);
  ASSERT_NE(key->picture, nullptr);
  // Column 3, row 2: 264 + (70 - 10) / 2 + 20, 178 + (71 - 12) / 2 + 27.
  EXPECT_EQ(key->picture->picture.x, 314);
  EXPECT_EQ(key->picture->picture.y, 234);
  EXPECT_EQ(key->picture->depth, kSlotDepth);
  GameObject* coin = object("coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->ref_count, 2);
  EXPECT_EQ(inventory_hit(inv_, cell_x(34), cell_y(34)), coin);
  EXPECT_EQ(inventory_hit(inv_, 5, 5), nullptr);

  auto count_rects = [&] {
    int n = 0;
    core::list_for_each<world::DirtyRect>(&screen().rects, [&](world::DirtyRect* r) {
      n += std::string(r->label) == "inventory count" && r->x == 552 && r->y == 383 ? 1 : 0;
    });
    return n;
  };
  draw_inventory_counts(inv_);
  ASSERT_EQ(peers_.overlay.size(), 1u);
  EXPECT_EQ(peers_.overlay[0], "558,383 2");  // 6 x 88 + 30, 4 x 89 + 27
  EXPECT_EQ(count_rects(), 1);
  draw_inventory_counts(inv_);  // drawn again every frame; nothing changed, no new rectangle
  EXPECT_EQ(peers_.overlay.size(), 2u);
  EXPECT_EQ(count_rects(), 1);
  drop(inv_, nullptr, "coin");  // down to one: the number goes and its place is redrawn
  draw_inventory_counts(inv_);
  EXPECT_EQ(peers_.overlay.size(), 2u);
  EXPECT_EQ(count_rects(), 2);

  // Objects in the inventory stay out of the inventory screen's patch.
  toggle_inventory(inv_);
  EXPECT_EQ(entries_text(patch_of("inv")), "");
}

TEST_F(InventoryScreenTest, ClicksLookTakeOutAndUseOnAnotherSlot) {
  go("garden");
  take(inv_, "key");
  take(inv_, "coin");
  ASSERT_TRUE(toggle_inventory(inv_));

  inventory_click(inv_, cell_x(kCentreSlot), cell_y(kCentreSlot));  // the centre: look at it
  tick();
  EXPECT_EQ(var("key_info"), 1);
  EXPECT_EQ(peers_.held, nullptr);

  inventory_click(inv_, cell_x(20), cell_y(20));  // an empty cell without a held object
  EXPECT_EQ(peers_.held, nullptr);
  EXPECT_EQ(inv_.last_slot, 20);

  inventory_click(inv_, 700, 100);  // outside the grid
  EXPECT_EQ(inv_.last_slot, 20);
  ASSERT_EQ(peers_.actions.size(), 1u);

  // Taking the coin out: it leaves its slot but stays listed on the inventory screen.
  inventory_click(inv_, cell_x(34), cell_y(34));
  GameObject* coin = object("coin");
  ASSERT_EQ(peers_.held, coin);
  EXPECT_EQ(slot_of(inv_, "coin"), -1);
  EXPECT_FALSE(coin->script.flags & script::kFlagInInventory);
  EXPECT_EQ(coin->picture, nullptr);

  // Held on the centre: the held coin's own info handler (it has none), not the key's.
  inventory_click(inv_, cell_x(kCentreSlot), cell_y(kCentreSlot));
  tick();
  EXPECT_EQ(peers_.actions.size(), 1u);
  EXPECT_EQ(var("key_info"), 1);
  return_held(inv_, nullptr);
  EXPECT_EQ(slots_text(), "17:key:1 34:coin:1");
  EXPECT_EQ(object("coin"), coin);  // the same object, with its handlers
  EXPECT_EQ(coin->ref_count, 1);

  // The key (moved out of the centre, where a click only looks) used on the coin.
  pack(inv_);
  EXPECT_EQ(slots_text(), "0:key:1 1:coin:1");
  inventory_click(inv_, cell_x(0), cell_y(0));
  ASSERT_EQ(peers_.held, object("key"));
  inventory_click(inv_, cell_x(1), cell_y(1));
  EXPECT_EQ(peers_.actions.back(), "use coin key");
  tick();
  EXPECT_EQ(var("key_on_coin"), 1);
  inventory_click(inv_, cell_x(kCentreSlot), cell_y(kCentreSlot));
  tick();
  EXPECT_EQ(var("key_info"), 2);  // the held key's own info handler

  inventory_click(inv_, 2, 2);  // the top-left corner closes, the key still in the hand
  EXPECT_FALSE(inv_.open);
  EXPECT_STREQ(screen().name, "garden");
  EXPECT_EQ(peers_.held, object("key"));
}

// A thing without a cursor picture cannot be held: a click on its cell looks at it and it keeps
// its slot (taken out, it would have been lost from the inventory).
TEST_F(InventoryScreenTest, ThingThatCannotBeHeldStaysInItsSlot) {
  go("garden");
  take(inv_, "key");
  take(inv_, "coin");
  pack(inv_);
  peers_.no_cursor = "key";
  ASSERT_TRUE(toggle_inventory(inv_));
  inventory_click(inv_, cell_x(0), cell_y(0));
  tick();
  EXPECT_EQ(peers_.held, nullptr);
  EXPECT_EQ(var("key_info"), 1);
  EXPECT_EQ(slots_text(), "0:key:1 1:coin:1");
  inventory_click(inv_, cell_x(1), cell_y(1));  // the coin has one and is taken as before
  EXPECT_EQ(peers_.held, object("coin"));
}

// Packing the slots while the inventory screen is kept moves the pictures with their things, so
// that each thing is drawn in the cell a click on it reaches.
TEST_F(InventoryScreenTest, PackingMovesThePicturesWithTheirSlots) {
  go("garden");
  take(inv_, "key");
  take(inv_, "coin");
  ASSERT_TRUE(toggle_inventory(inv_));
  toggle_inventory(inv_);  // the screen is kept, set aside
  pack(inv_);
  ASSERT_EQ(slots_text(), "0:key:1 1:coin:1");
  ASSERT_TRUE(toggle_inventory(inv_));
  for (int slot : {0, 1}) {
    GameObject* thing = object_in_slot(inv_, slot);
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(thing->picture, nullptr);
    EXPECT_EQ(thing->picture->picture.x, (slot % 7) * 616 / 7 + (70 - kCursorWidth) / 2 + 20) << slot;
    EXPECT_EQ(thing->picture->picture.y, (slot / 7) * 445 / 5 + (71 - kCursorHeight) / 2 + 27) << slot;
  }
}

TEST_F(InventoryScreenTest, HeldObjectGoesToTheGameScreenAndBack) {
  go("garden");
  take(inv_, "key");
  take(inv_, "coin");
  toggle_inventory(inv_);
  pack(inv_);
  inventory_click(inv_, cell_x(0), cell_y(0));
  ASSERT_NE(peers_.held, nullptr);
  ASSERT_TRUE(toggle_inventory(inv_));  // closed with the key in the hand

  EXPECT_STREQ(screen().name, "garden");
  GameObject* key = object("key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(peers_.held, key);
  EXPECT_EQ(key->script.host, key);
  EXPECT_GT(key->script.info, 0);
  EXPECT_EQ(find_object(inv_.screen, "key"), nullptr);
  EXPECT_EQ(slots_text(), "1:coin:1");

  // A screen change puts it back and hands it out again on the new screen.
  go("cellar");
  EXPECT_STREQ(screen().name, "cellar");
  ASSERT_NE(peers_.held, nullptr);
  EXPECT_EQ(peers_.held, object("key"));
  EXPECT_EQ(slots_text(), "1:coin:1");

  // Returned for good.
  EXPECT_STREQ(return_held(inv_, nullptr), "key");
  EXPECT_EQ(object("key"), nullptr);
  EXPECT_EQ(slot_of(inv_, "key"), 34);
  EXPECT_EQ(return_held(inv_, nullptr), nullptr);  // nothing held
  // The kept inventory screen got the key at once.
  GameObject* kept = find_object(inv_.screen, "key");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(object_in_slot(inv_, 34), kept);
}

TEST_F(InventoryScreenTest, ObjectTakenFromASlotOfTwoKeepsTheSlotFilled) {
  go("garden");
  take(inv_, "coin");
  take(inv_, "coin");
  toggle_inventory(inv_);
  inventory_click(inv_, cell_x(kCentreSlot - 1), cell_y(kCentreSlot - 1));  // empty
  pack(inv_);
  inventory_click(inv_, cell_x(0), cell_y(0));
  ASSERT_NE(peers_.held, nullptr);
  EXPECT_EQ(slots_text(), "0:coin:1");
  toggle_inventory(inv_);  // the coin in the hand leaves; the slot's one is made again
  EXPECT_EQ(peers_.held, object("coin"));
  toggle_inventory(inv_);
  GameObject* in_slot = object_in_slot(inv_, 0);
  ASSERT_NE(in_slot, nullptr);
  EXPECT_EQ(in_slot->ref_count, 1);
  ASSERT_NE(peers_.held, nullptr);
  EXPECT_NE(peers_.held, in_slot);

  // Put back while open, the held one joins the slot's object and leaves no copy behind.
  return_held(inv_, nullptr);
  EXPECT_EQ(slots_text(), "0:coin:2");
  EXPECT_EQ(in_slot->ref_count, 2);
  EXPECT_EQ(objects_text(), "coin:2");
}

TEST_F(InventoryScreenTest, SavedSlotsAreMadeWhenTheScreenIsNextLoaded) {
  go("garden");
  take(inv_, "key");
  insert(inv_, "coin", 3, 2);
  toggle_inventory(inv_);
  toggle_inventory(inv_);
  std::vector<std::uint8_t> record;
  save_inventory(inv_, record);

  ASSERT_TRUE(load_inventory(inv_, record.data(), record.size()));
  EXPECT_EQ(inv_.screen, nullptr);  // the kept screen went with the old game
  EXPECT_EQ(slots_text(), "3:coin:2 17:key:1");
  EXPECT_EQ(object_in_slot(inv_, 3), nullptr);

  ASSERT_TRUE(toggle_inventory(inv_));
  GameObject* coin = object("coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(object_in_slot(inv_, 3), coin);
  EXPECT_EQ(coin->ref_count, 2);
  EXPECT_EQ(object_in_slot(inv_, 17), object("key"));
}

TEST_F(InventoryScreenTest, SavingWritesTheKeptScreensPatchAndLoadingDropsTheScreen) {
  add_plain("cushion");
  go("garden");
  take(inv_, "key");
  toggle_inventory(inv_);
  add_object(*world_, "cushion", screen(), 1, 1);  // an object of the inventory screen itself
  toggle_inventory(inv_);
  patch_.records.clear();
  write_inventory_screen_patch(inv_);
  EXPECT_EQ(entries_text(patch_of("inv")), "cushion:1");  // the key is in a slot, not in the patch

  free_inventory_screen(inv_);
  EXPECT_EQ(inv_.screen, nullptr);
  EXPECT_EQ(slots_text(), "17:key:1");
  EXPECT_EQ(inv_.slots[kCentreSlot].state, kSlotNotLoaded);
  ASSERT_TRUE(toggle_inventory(inv_));
  EXPECT_EQ(object_in_slot(inv_, kCentreSlot), object("key"));
  EXPECT_NE(object("cushion"), nullptr);  // restored from the inventory screen's patch
}

TEST_F(InventoryScreenTest, WhatKeepsTheInventoryShut) {
  add_record("broken_inv", ".class screen\n.has_code 0\nend\n");
  go("garden");
  script::set_engine_string(*script_, "inventory_scr", "");
  EXPECT_FALSE(toggle_inventory(inv_));
  script::set_engine_string(*script_, "inventory_scr", "inv");

  peers_.text = true;
  EXPECT_FALSE(toggle_inventory(inv_));
  peers_.text = false;

  disable_inventory(inv_);
  EXPECT_EQ(log_count("inventory_disabled (0)\n"), 1);
  EXPECT_FALSE(toggle_inventory(inv_));
  enable_inventory(inv_);
  EXPECT_EQ(log_count("inventory_enabled to (1)\n"), 1);
  enable_inventory(inv_);
  EXPECT_EQ(log_count("inventory_enabled to (2) - corrected to 1\n"), 1);
  EXPECT_EQ(inv_.enabled, 1);
  ASSERT_TRUE(toggle_inventory(inv_));
  disable_inventory(inv_);  // nothing while open
  EXPECT_EQ(inv_.enabled, 1);
  toggle_inventory(inv_);

  go("menu", world::kEntryFresh);
  EXPECT_FALSE(toggle_inventory(inv_));
  go("garden");

  // A screen that cannot be loaded leaves the game screen as it was.
  Screen* garden = world_->screen;
  free_inventory(inv_, true);
  script::set_engine_string(*script_, "inventory_scr", "broken_inv");
  EXPECT_FALSE(toggle_inventory(inv_) && inv_.open);
  EXPECT_FALSE(inv_.open);
  EXPECT_EQ(world_->screen, garden);
  EXPECT_EQ(log_count("Cannot open inventory screen broken_inv.\n"), 1);
}

TEST_F(InventoryScreenTest, ScreenChangeWhileOpenLeavesTheGameScreen) {
  go("garden");
  take(inv_, "key");
  toggle_inventory(inv_);
  Screen* kept = inv_.screen;
  close_inventory_for_screen_change(inv_);
  EXPECT_STREQ(screen().name, "garden");
  go("cellar");
  EXPECT_STREQ(screen().name, "cellar");
  EXPECT_EQ(inv_.screen, kept);
  ASSERT_TRUE(toggle_inventory(inv_));
  EXPECT_EQ(object_in_slot(inv_, kCentreSlot), object("key"));
}

TEST_F(InventoryScreenTest, NewGameFromTheOpenInventoryLeavesItEmptyAndShut) {
  add_record("restarter", "OP_NEW_GAME\npush 1\nset \"after_new_game\"\nend\n");
  go("garden");
  take(inv_, "key");
  ASSERT_TRUE(toggle_inventory(inv_));
  add_object(*world_, "restarter", screen(), 1, 1);  // its code asks for a new game at once
  EXPECT_FALSE(inv_.open);
  EXPECT_EQ(inv_.screen, nullptr);
  EXPECT_EQ(slots_text(), "");
  EXPECT_STREQ(screen().name, world::kNewGameScreen);  // the game screen, renamed by the new game
  EXPECT_EQ(var("after_new_game"), -999999);           // the inventory screen's process ended
  ASSERT_TRUE(toggle_inventory(inv_));                 // a fresh inventory screen
  EXPECT_EQ(inv_.discarded, nullptr);
  EXPECT_TRUE(inv_.open);
}

TEST_F(InventoryScreenTest, ScriptsUseTheInventoryInstructions) {
  add_record("porter",
             "push \"key\"\nOP_TAKE\npush \"coin\"\nOP_TAKE\npush \"coin\"\nOP_TAKE\n"
             "push \"coin\"\nOP_SLOT_OF\nset \"coin_slot\"\n"
             "push \"key\"\nOP_HAS_ITEM\nset \"has_key\"\n"
             "OP_FREE_SLOTS\nset \"free\"\nOP_SLOT_COUNT\nset \"count\"\n"
             "push 17\nOP_SLOT_USED\nset \"used17\"\npush 16\nOP_SLOT_USED\nset \"used16\"\n"
             "push \"coin\"\nOP_DROP\npush \"lamp\"\nOP_DROP\n"
             "OP_PACK_INVENTORY\npush \"key\"\nOP_SLOT_OF\nset \"key_slot\"\n"
             "OP_INVENTORY_OFF\nOP_INVENTORY_ON\n"
             "push \"inv\"\npush \"key\"\nOP_IN_SCREEN\nset \"in_inv\"\n"
             "OP_CLEAR_INVENTORY\npush \"coin\"\nOP_HAS_ITEM\nset \"has_coin\"\n"
             "end\n");
  add_record("hall", ".class screen\npush \"porter\"\nOP_ADD_OBJECT\nend\n");
  go("hall");
  EXPECT_EQ(var("coin_slot"), 34);
  EXPECT_EQ(var("has_key"), 1);
  EXPECT_EQ(var("free"), 33);
  EXPECT_EQ(var("count"), 35);
  EXPECT_EQ(var("used17"), 1);
  EXPECT_EQ(var("used16"), 0);
  EXPECT_EQ(log_count("Cannot remove object lamp from inventory.\n"), 1);
  EXPECT_EQ(var("key_slot"), 0);
  EXPECT_EQ(log_count("inventory_disabled (0)\n"), 1);
  EXPECT_EQ(log_count("inventory_enabled to (1)\n"), 1);
  EXPECT_EQ(var("in_inv"), 1);
  EXPECT_EQ(var("has_coin"), 0);  // one of each slot's objects went
  EXPECT_EQ(slots_text(), "");
}

TEST_F(InventoryScreenTest, BindingsWhileOpen) {
  InputState input;
  int key_slots[core::kKeySlots] = {};
  key_slots[kQuitKeySlot] = 1;
  key_slots[kInventoryKeySlot] = 23;
  bind_inventory_key(inv_, input, key_slots);
  go("garden");
  auto press = [&](int key) {
    platform::Event e;
    e.type = platform::EventType::KeyDown;
    e.scan_code = key;
    bool running = true;
    input_window_event(input, e, running);
  };
  auto click = [&](int button, int x, int y) {
    platform::Event e;
    e.type = platform::EventType::MouseUp;
    e.button = button;
    e.x = x;
    e.y = y;
    bool running = true;
    input_window_event(input, e, running);
  };
  auto next = [&](QueuedEvent& out) {
    QueuedEvent event;
    bool got = false;
    while (take_event(input, event))
      if (!got && event.type != kEventKey) {
        out = event;
        got = true;
      }
    return got;
  };
  input.keyboard_installed = true;
  QueuedEvent event;
  press(23);  // the inventory key opens
  ASSERT_TRUE(next(event));
  EXPECT_EQ(event.type, kEventInventory);
  ASSERT_TRUE(inventory_event(inv_, event.type, event.x, event.y));
  ASSERT_TRUE(inv_.open);

  input.tick_mouse_x = 100;
  input.tick_mouse_y = 120;
  click(1, 100, 120);  // left button is info: the right one clicks in the grid
  ASSERT_TRUE(next(event));
  EXPECT_EQ(event.type, kEventInventoryClick);
  EXPECT_EQ(event.x, 100);
  EXPECT_EQ(event.y, 120);
  click(0, 100, 120);  // the other button closes
  ASSERT_TRUE(next(event));
  EXPECT_EQ(event.type, kEventInventoryClick);
  EXPECT_EQ(event.x, 0);
  EXPECT_EQ(event.y, 0);
  press(1);  // Escape closes too
  ASSERT_TRUE(next(event));
  EXPECT_EQ(event.x, 0);

  script_->user_enabled = 0;  // without control nothing is posted
  click(1, 100, 120);
  EXPECT_FALSE(next(event));
  script_->user_enabled = 1;

  inventory_event(inv_, kEventInventoryClick, 0, 0);  // event 9 at (0, 0): closed
  EXPECT_FALSE(inv_.open);
  press(23);  // the player's bindings are back
  ASSERT_TRUE(next(event));
  EXPECT_EQ(event.type, kEventInventory);
  inv_.input = nullptr;
}

}  // namespace
}  // namespace vexa::interaction::test
