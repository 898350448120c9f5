// The inventory's pictures for the demo: the inventory screen (a panel with the 7 x 5 grid of
// cells) and its close button for the top-left corner, the strip shown over the top of a screen
// while the mouse is in the inventory region, and the carried things, each a keyed sprite that
// is also its cursor. Included by demo_gen.cpp after its Canvas and writers.

// The grid the engine lays the slots out on: cells of 88 x 89 from (11, 18).
Canvas inventory_background() {
  Canvas c(640, 480, {40, 30, 50});
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) c.at(x, y) = mix({60, 45, 70}, {25, 20, 35}, static_cast<double>(y) / 480);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 7; ++col) {
      const int x = 11 + col * 88, y = 18 + row * 89;
      c.rect(x + 2, y + 2, 84, 85, {90, 75, 100});
      c.rect(x + 5, y + 5, 78, 79, row == 2 && col == 3 ? Rgb{70, 80, 110} : Rgb{55, 45, 65});
    }
  return c;
}

// The close button in the inventory's top-left corner: a red square with a cross.
Canvas close_button() {
  Canvas c(14, 14, {170, 40, 40});
  for (int i = 2; i < 12; ++i) {
    c.set(i, i, {255, 230, 230});
    c.set(13 - i, i, {255, 230, 230});
  }
  return c;
}

Canvas inventory_strip() {
  Canvas c(640, 24, {50, 40, 60});
  for (int x = 0; x < 640; x += 40) c.rect(x + 4, 4, 32, 16, {90, 75, 100});
  return c;
}

Canvas key_sprite() {
  Canvas c(32, 16, kKey);
  c.disc(7, 8, 6, {220, 180, 60});
  c.disc(7, 8, 3, kKey);
  c.rect(12, 7, 18, 3, {220, 180, 60});
  c.rect(24, 10, 3, 4, {220, 180, 60});
  c.rect(28, 10, 2, 3, {220, 180, 60});
  return c;
}

Canvas coin_sprite() {
  Canvas c(20, 20, kKey);
  c.disc(10, 10, 9, {200, 200, 210});
  c.disc(10, 10, 6, {170, 170, 185});
  return c;
}

Canvas pouch_sprite(Rgb cloth) {
  Canvas c(28, 30, kKey);
  c.disc(14, 19, 10, cloth);
  c.rect(10, 4, 8, 8, cloth);
  c.rect(8, 8, 12, 2, {60, 40, 20});
  return c;
}

Canvas cellar_door_sprite() {
  Canvas c(80, 140, {90, 60, 35});
  for (int x = 0; x < 80; x += 16) c.rect(x, 0, 2, 140, {60, 40, 25});
  c.disc(66, 75, 4, {200, 170, 60});
  return c;
}

bool write_inventory_art(const std::string& folder) {
  auto path = [&](const char* name) { return folder + "/" + name; };
  return write_bmp(path("inventory.bmp"), inventory_background()) &&
         write_bmp(path("inv_close.bmp"), close_button()) && write_bmp(path("inv_strip.bmp"), inventory_strip()) && write_bmp(path("key.bmp"), key_sprite()) &&
         write_bmp(path("coin.bmp"), coin_sprite()) && write_bmp(path("pouch.bmp"), pouch_sprite({140, 90, 50})) &&
         write_bmp(path("purse.bmp"), pouch_sprite({90, 60, 140})) &&
         write_bmp(path("cellar_door.bmp"), cellar_door_sprite());
}
