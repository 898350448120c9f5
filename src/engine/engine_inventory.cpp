// Connects the inventory to the running engine: what it needs of the cursor, the character,
// texts and the overlay, its part of saved games, its key, its per-frame step, its events, and
// closing it before a screen change and at shutdown.
#include "engine/engine.h"
#include "graphics/bw_overlay.h"
#include "engine/inventory_save.h"
#include "interaction/inventory.h"
#include "interaction/inventory_link.h"

namespace vexa::engine {

namespace {

constexpr int kEventInfo = 3, kEventUse = 4, kEventMove = 17;

// The inventory's peers as the engine has them today; the cursor's hold and the user actions
// join here as those parts land. It also serves the inventory's part of saved games.
struct EngineInventoryPeers : interaction::InventoryPeers {
  explicit EngineInventoryPeers(Engine& engine) : e(engine), save(engine.inventory) {}
  world::GameObject* held_object() override { return e.world->cursor ? e.world->cursor->held_object() : nullptr; }
  void show_default_cursor(world::Screen&) override {
    if (e.world->cursor) e.world->cursor->show_default();
  }
  bool text_shown() override { return e.world->interaction && e.world->interaction->spoken_text_shown(); }
  bool text_click() override { return e.texts && interaction::tell_click(*e.texts); }
  bool tool_installed() override { return !interaction::no_tool(e.input); }
  void overlay_text(int x, int y, const char* text) override {
    if (e.graphics.bw_work_area.empty()) return;
    graphics::bw_text(e.graphics.bw_work_area.data(), x, y, text, e.graphics.bw_width, e.graphics.bw_height);
  }

  Engine& e;
  InventorySavePort save;
};

}  // namespace

void wire_inventory(Engine& e) {
  if (!e.world) return;
  auto peers = std::make_unique<EngineInventoryPeers>(e);
  e.saves.inventory = &peers->save;
  interaction::init_inventory(e.inventory, *e.world, peers.get());
  e.inventory_peers = std::move(peers);
  // The world reaches the inventory through the player's link, which the inventory wraps.
  e.inventory_link = std::make_unique<interaction::InventoryInteraction>(e.inventory, e.world->interaction);
  e.world->interaction = e.inventory_link.get();
  interaction::bind_inventory_key(e.inventory, e.input, e.options.key_slots);
  e.steps.update_inventory_region = [&e](int x, int y) {
    interaction::update_inventory_region(e.inventory, x, y, e.world->screen);
    interaction::draw_inventory_counts(e.inventory);
  };
}

bool dispatch_inventory_event(Engine& e, const interaction::QueuedEvent& event) {
  if (interaction::inventory_event(e.inventory, event.type, event.x, event.y)) return true;
  // A click in the top-left corner of the view opens or closes the inventory.
  const bool click = event.type == kEventInfo || event.type == kEventUse || event.type == kEventMove;
  if (!click || !e.world || !e.world->screen || !interaction::no_tool(e.input)) return false;
  const int vx = event.x - e.world->screen->scroll_x, vy = event.y - e.world->screen->scroll_y;
  if (vx > interaction::kCornerSize || vy > interaction::kCornerSize) return false;
  interaction::toggle_inventory(e.inventory);
  return true;
}

void close_inventory_for_screen_change(Engine& e) { interaction::close_inventory_for_screen_change(e.inventory); }

void free_engine_inventory(Engine& e) {
  if (e.world) interaction::free_inventory(e.inventory, false);
}

}  // namespace vexa::engine
