// Connects the inventory to the running engine: what it needs of the cursor, the user actions,
// texts and the overlay, what the player layer asks of it, its part of saved games, its key and
// per-frame step, and closing it before a screen change and at shutdown.
#include "engine/engine.h"
#include "engine/engine_player.h"
#include "engine/inventory_save.h"
#include "graphics/bw_overlay.h"
#include "interaction/inventory.h"
#include "interaction/inventory_link.h"

namespace vexa::engine {

namespace {

// The inventory's peers: the player layer's cursor and user actions, the spoken texts and the
// one-bit overlay. Without a player layer the hand stays empty.
struct EngineInventoryPeers : interaction::InventoryPeers {
  explicit EngineInventoryPeers(Engine& engine) : e(engine), save(engine.inventory) {}
  interaction::PlayerState* player() { return player_state(e); }
  world::GameObject* held_object() override { return player() ? interaction::held_object(player()->cursor) : nullptr; }
  void hold_object(world::Screen& screen, world::GameObject& object) override {
    if (player()) interaction::hold_object(player()->cursor, &screen, &object, 0);
  }
  void show_default_cursor(world::Screen& screen) override {
    if (player()) interaction::show_default_cursor(player()->cursor, &screen);
  }
  void remove_cursor(world::Screen& screen) override {
    if (player()) interaction::remove_cursor(player()->cursor, &screen);
  }
  bool cursor_picture(const world::GameObject& object, world::PictureDesc& out) override {
    if (!object.cursor_picture) return false;
    out = static_cast<const interaction::CursorPicture*>(object.cursor_picture)->picture;
    return true;
  }
  bool text_shown() override { return e.world->interaction && e.world->interaction->spoken_text_shown(); }
  bool text_click() override { return e.texts && interaction::tell_click(*e.texts); }
  bool ua_info(world::GameObject* object, int x, int y) override {
    return player() && interaction::ua_info(*player(), object, x, y);
  }
  bool ua_use(world::GameObject* object, int x, int y) override {
    return player() && interaction::ua_use(*player(), object, x, y);
  }
  bool left_button_is_info() override { return !player() || player()->buttons.left_click == interaction::kEventInfo; }
  bool tool_installed() override { return !interaction::no_tool(e.input); }
  void overlay_text(int x, int y, const char* text) override {
    if (e.graphics.bw_work_area.empty()) return;
    graphics::bw_text(e.graphics.bw_work_area.data(), x, y, text, e.graphics.bw_width, e.graphics.bw_height,
                      &e.graphics.bw_drawn);
  }

  Engine& e;
  InventorySavePort save;
};

// The inventory as the player layer's events 7 and 9, the corner click and Escape reach it.
struct EngineInventoryLink : interaction::InventoryLink {
  explicit EngineInventoryLink(interaction::InventoryState& inventory) : inv(inventory) {}
  bool open() override { return inv.open; }
  bool enabled() override { return inv.enabled > 0; }
  void toggle() override { interaction::toggle_inventory(inv); }
  void close() override { interaction::close_inventory_for_screen_change(inv); }
  void click(int x, int y) override { interaction::inventory_event(inv, interaction::kEventInventoryClick, x, y); }
  void pack() override { interaction::pack(inv); }
  interaction::InventoryState& inv;
};

}  // namespace

struct InventoryWiring {
  explicit InventoryWiring(Engine& e) : peers(e), link(e.inventory) {}
  EngineInventoryPeers peers;
  EngineInventoryLink link;
};

void wire_inventory(Engine& e) {
  if (!e.world) return;
  auto wiring = std::make_shared<InventoryWiring>(e);
  e.saves.inventory = &wiring->peers.save;
  interaction::init_inventory(e.inventory, *e.world, &wiring->peers);
  if (interaction::PlayerState* p = player_state(e)) p->inventory = &wiring->link;
  // The world reaches the inventory through the player's link, which the inventory wraps.
  e.inventory_link = std::make_unique<interaction::InventoryInteraction>(e.inventory, e.world->interaction);
  e.world->interaction = e.inventory_link.get();
  interaction::bind_inventory_key(e.inventory, e.input, e.options.key_slots);
  e.steps.update_inventory_region = [&e](int x, int y) {
    interaction::update_inventory_region(e.inventory, x, y, e.world->screen);
    interaction::draw_inventory_counts(e.inventory);
  };
  e.inventory_wiring = std::move(wiring);
}

void close_inventory_for_screen_change(Engine& e) { interaction::close_inventory_for_screen_change(e.inventory); }

void free_engine_inventory(Engine& e) {
  if (e.world) interaction::free_inventory(e.inventory, false);
}

}  // namespace vexa::engine
