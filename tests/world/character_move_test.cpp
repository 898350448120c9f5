// Character movement, headless and tick by tick: walks that end exactly at their targets,
// near points, turning sequences, new moves and stops while walking, leaving, traps and a
// property run over random targets in a few regions.
#include "character_fixture.h"

#include <array>

#include "core/random.h"

namespace vexa::world::test {
namespace {

// A U-shaped room: the way from one arm to the other goes round the wall in the middle.
Region u_region() {
  return make_region({{{50, 100}, {250, 100}, {250, 350}, {390, 350}, {390, 100}, {590, 100}, {590, 450}, {50, 450}}},
                     150, 400);
}
Region l_region() {
  return make_region({{{40, 60}, {200, 60}, {200, 300}, {600, 300}, {600, 460}, {40, 460}}}, 100, 400);
}

TEST_F(CharacterTest, WalksEndExactlyAtTheirTargets) {
  struct Case {
    const char* what;
    int K;
    Region region;
    Point from, to;
  };
  const Case cases[] = {
      {"K1 short", 1, box_region(20, 20, 620, 460, 300, 300), {300, 300}, {307, 302}},
      {"K1 long", 1, box_region(20, 20, 620, 460, 300, 300), {40, 300}, {600, 420}},
      {"K1 corners", 1, u_region(), {100, 150}, {500, 150}},
      {"K5 short", 5, box_region(20, 20, 620, 460, 300, 300), {300, 300}, {318, 300}},
      {"K5 one pixel", 5, box_region(20, 20, 620, 460, 300, 300), {300, 300}, {300, 301}},
      {"K5 long", 5, box_region(20, 20, 620, 460, 300, 300), {40, 300}, {600, 420}},
      {"K5 corners", 5, u_region(), {100, 150}, {500, 150}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    media_.animations.clear();
    load_walker(k.K == 5 ? make_walker5(media_) : make_walker1(media_));
    enter_room(k.region, 640, 480, k.from.x, k.from.y);
    Character& c = cs_.main;
    move_character(cs_, c, k.to.x, k.to.y, false, kNoDirection, 0, 0);
    ASSERT_NE(c.state, kStanding);
    const int frames = walk_until_standing();
    EXPECT_LT(frames, 2000);
    EXPECT_EQ(c.x, k.to.x);
    EXPECT_EQ(c.y, k.to.y);
    EXPECT_EQ(c.way.count, 0);
    ASSERT_NE(c.sprite, nullptr);
    EXPECT_EQ(c.sprite->depth, 480 - c.y);
    remove_character_from_screen(cs_, c, "room");
  }
}

TEST_F(CharacterTest, UnreachableTargetEndsAtTheNearPoint) {
  load_walker(make_walker1(media_));
  enter_room(box_region(100, 200, 500, 400, 300, 300));
  Character& c = cs_.main;
  move_character(cs_, c, 600, 300, false, kNoDirection, 1, 0);
  walk_until_standing();
  EXPECT_GT(region_contains(c.x, c.y, *screen().walk_region), 0);
  EXPECT_GE(c.x, 480);
  EXPECT_NEAR(c.y, 300, 3);

  // Standing just outside, a move starts from the nearest inside point; far outside, from the anchor.
  c.x = 503;
  c.y = 300;
  move_character(cs_, c, 450, 300, false, kNoDirection, 1, 0);
  EXPECT_EQ(log_count("Character hero in screen room out of region before move(st=0).\n"), 1);
  walk_until_standing();
  EXPECT_EQ(c.x, 450);
  c.x = 5;
  c.y = 5;
  move_character(cs_, c, 450, 300, false, kNoDirection, 1, 0);
  EXPECT_EQ(c.x, 300);  // the anchor, already the target's row
  walk_until_standing();
  EXPECT_EQ(c.x, 450);

  // On the border itself the search goes toward the anchor.
  move_character(cs_, c, 300, 200, false, kNoDirection, 1, 0);
  walk_until_standing();
  EXPECT_GT(region_contains(c.x, c.y, *screen().walk_region), 0);
  EXPECT_NEAR(c.x, 300, 3);
  EXPECT_LE(c.y, 215);
}

TEST_F(CharacterTest, TurningTakesOneStepPerFrameTheShortWayRound) {
  load_walker(make_walker5(media_));
  enter_room(box_region(20, 20, 620, 460, 300, 300));
  Character& c = cs_.main;
  struct Case {
    int directions, from, to;
    std::vector<int> seen;
  };
  const Case cases[] = {
      {8, 0, 14, {14}},
      {8, 0, 8, {14, 12, 10, 8}},
      {8, 4, 10, {6, 8, 10}},
      {8, 12, 2, {14, 0, 2}},
      {16, 0, 3, {1, 2, 3}},
      {16, 3, 15, {2, 1, 0, 15}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.from << "->" << k.to << " of " << k.directions);
    c.direction_count = k.directions;
    c.direction = c.target_direction = k.from;
    request_character_stop(cs_, c, k.to);
    ASSERT_EQ(c.state, kTurning);
    std::vector<int> seen;
    while (c.direction != k.to && seen.size() < 20) {
      char_tick();
      seen.push_back(c.direction);
    }
    EXPECT_EQ(seen, k.seen);
    char_tick();
    EXPECT_EQ(c.state, kStanding);
  }
  // The same direction again does nothing; a click on the spot only turns.
  request_character_stop(cs_, c, c.direction);
  EXPECT_EQ(c.state, kStanding);
  c.direction_count = 8;
  move_character(cs_, c, c.x, c.y, false, kNoDirection, 1, 0);
  EXPECT_EQ(c.state, kStanding);
  move_character(cs_, c, c.x, c.y, false, 4, 1, 0);
  EXPECT_EQ(c.state, kTurning);
  EXPECT_EQ(c.target_direction, 4);
}

TEST_F(CharacterTest, NewMovesAndStopsWhileWalkingFinishTheStepFirst) {
  for (int K : {1, 5}) {
    SCOPED_TRACE(K);
    media_.animations.clear();
    load_walker(K == 5 ? make_walker5(media_) : make_walker1(media_));
    enter_room(box_region(20, 20, 620, 460, 300, 300), 640, 480, 100, 300);
    Character& c = cs_.main;
    move_character(cs_, c, 500, 300, false, kNoDirection, 1, 0);
    char_tick(15);
    // The same target again only takes the new usermove.
    move_character(cs_, c, 500, 300, false, 8, 0, 0);
    EXPECT_EQ(c.state, kWalking);
    EXPECT_EQ(c.usermove, 0);
    move_character(cs_, c, 200, 420, false, 4, 1, 0);
    EXPECT_EQ(c.state, kNextMove);
    walk_until_standing();
    EXPECT_EQ(c.x, 200);
    EXPECT_EQ(c.y, 420);
    EXPECT_EQ(c.direction, 4);  // the final direction of the second move

    move_character(cs_, c, 550, 100, false, kNoDirection, 1, 0);
    char_tick(12);
    const Point before{c.x, c.y};
    request_character_stop(cs_, c, 12);
    EXPECT_LT(walk_until_standing(200), 200);
    EXPECT_EQ(c.state, kStanding);
    EXPECT_EQ(c.direction, 12);
    EXPECT_EQ(c.way.count, 0);
    EXPECT_LT(std::hypot(c.x - before.x, c.y - before.y), 40);
    EXPECT_GT(region_contains(c.x, c.y, *screen().walk_region), 0);
    remove_character_from_screen(cs_, c, "room");
  }
}

TEST_F(CharacterTest, LeavingClosesTheCurtainAndHandsTheWaitingProcessToIt) {
  load_walker(make_walker5(media_));
  enter_room(box_region(0, 100, 640, 460, 300, 300), 640, 480, 300, 300);
  script_->engine.ints[script::kVarScreenCurtain] = 100;
  script_->curtain.counter = -1;  // the screen's fade-in is over
  Character& c = cs_.main;
  script::Process& waiter = script_->processes[7];
  waiter.state = script::PS_PASSIVE;
  leave_character(cs_, c, 630, 300, -1);
  ASSERT_EQ(c.state, kLeaving);
  EXPECT_GT(c.way.points[c.way.count - 1].x, 640);  // pushed beyond the edge by the sprite's width
  c.waiting_process = &waiter;
  int frames = 0;
  while (!script::curtain_running(*script_) && frames < 500) {
    char_tick();
    ++frames;
  }
  ASSERT_TRUE(script::curtain_running(*script_));
  EXPECT_EQ(script_->curtain.owner, script::kCurtainLeaveOwner);
  EXPECT_NE(c.state, kStanding);  // the curtain starts before the walk ends
  walk_until_standing();
  EXPECT_EQ(script_->curtain.owner, 7);
  EXPECT_EQ(waiter.state, script::PS_PASSIVE);
}

TEST_F(CharacterTest, TrapHandlerStartsOncePerEntry) {
  regions_.records["mat_area"] = region_to_record(box_region(280, 250, 320, 350, 300, 300), "mat_area");
  add_record("mat", "on trap \"mat_area\"\nget \"hits\"\npush 1\nadd\nset \"hits\"\nend\nend\n");
  load_walker(make_walker1(media_));
  enter_room(box_region(20, 20, 620, 460, 300, 300), 640, 480, 100, 300);
  ASSERT_NE(add_object(*world_, "mat", screen(), 1, 1), nullptr);
  Character& c = cs_.main;
  auto run = [&] { script::schedule(*script_); };
  for (int x : {500, 100, 300}) {
    move_character(cs_, c, x, 300, false, kNoDirection, 0, 0);
    walk_until_standing(2000, run);
  }
  char_tick(5);
  run();
  EXPECT_EQ(var("hits"), 3);
}

// Random targets in a few regions: every walk stays inside, ends at its target or at the near
// point, and takes a bounded number of frames.
TEST_F(CharacterTest, RandomWalksStayInsideAndEndWhereTheyShould) {
  const Region regions[] = {box_region(20, 20, 620, 460, 300, 300), u_region(), l_region()};
  core::Random random;
  core::random_seed(random, 1234);
  for (int K : {1, 5}) {
    media_.animations.clear();
    load_walker(K == 5 ? make_walker5(media_) : make_walker1(media_));
    for (const Region& region : regions) {
      enter_room(region);
      Character& c = cs_.main;
      for (int walk = 0; walk < 25; ++walk) {
        const int tx = core::random_below(random, 640), ty = core::random_below(random, 480);
        SCOPED_TRACE(testing::Message() << "K" << K << " from " << c.x << "," << c.y << " to " << tx << "," << ty);
        const bool reachable = region_contains(tx, ty, region) > 0;
        log_.clear();
        int outside = 0;
        move_character(cs_, c, tx, ty, false, kNoDirection, 0, 0);
        const int frames = walk_until_standing(3000, [&] {
          // The anchor may sit on the border line; never further out than a pixel.
          bool near_inside = false;
          for (int dy = -1; dy <= 1 && !near_inside; ++dy)
            for (int dx = -1; dx <= 1 && !near_inside; ++dx) near_inside = region_contains(c.x + dx, c.y + dy, region) >= 0;
          if (!near_inside) ++outside;
        });
        EXPECT_LT(frames, 3000);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(c.state, kStanding);
        if (reachable) {
          EXPECT_EQ(c.x, tx);
          EXPECT_EQ(c.y, ty) << log_text();
        }
        EXPECT_GE(region_contains(c.x, c.y, region), 0);
      }
      remove_character_from_screen(cs_, c, "room");
    }
  }
}

}  // namespace
}  // namespace vexa::world::test

namespace vexa::world::test {
namespace {

// A room with a round pillar of many corners: the way round it has a point at every corner.
Region pillar_room(int corners) {
  std::vector<std::pair<int, int>> pillar;
  for (int i = 0; i < corners; ++i)
    pillar.push_back({400 + static_cast<int>(std::lround(150 * std::cos(2 * M_PI * i / corners))),
                      240 + static_cast<int>(std::lround(150 * std::sin(2 * M_PI * i / corners)))});
  return make_region({{{0, 0}, {800, 0}, {800, 480}, {0, 480}}, pillar}, 40, 240);
}

TEST_F(CharacterTest, AWayTooLongForTheListIsRefusedAndTheCharacterStands) {
  load_walker(make_walker1(media_));
  const Region region = pillar_room(300);
  enter_room(region, 800, 480, 100, 240);
  script::Process& waiter = script_->processes[3];
  waiter.state = script::PS_PASSIVE;
  cs_.main.waiting_process = &waiter;
  move_character(cs_, cs_.main, 700, 241, false, kNoDirection, 0, 0);
  EXPECT_EQ(log_count("Way from 100,240 to 700,241 needs more than 99 points.\n"), 1) << log_text();
  EXPECT_EQ(cs_.main.state, kStanding);
  EXPECT_EQ(waiter.state, script::PS_ACTIVE);  // a refused move releases its waiter
}

TEST_F(CharacterTest, DirectionsWithoutAnimationsStillEndTheWalk) {
  load_walker(make_walker5(media_));
  // East has no step animations at all, south no animation of any kind.
  for (int k = 1; k <= 2; ++k) free_animation_frames(cs_.main.table[4 * 5 + k]);
  for (int k = 0; k < 5; ++k) free_animation_frames(cs_.main.table[8 * 5 + k]);
  enter_room(box_region(20, 20, 620, 460, 300, 300), 640, 480, 100, 100);
  Character& c = cs_.main;
  for (const Point to : {Point{500, 100}, Point{500, 400}, Point{100, 100}}) {
    move_character(cs_, c, to.x, to.y, false, kNoDirection, 0, 0);
    EXPECT_LT(walk_until_standing(), 5000);
    EXPECT_EQ(c.x, to.x);
    EXPECT_EQ(c.y, to.y);
  }
}

}  // namespace
}  // namespace vexa::world::test

namespace vexa::world::test {
namespace {

struct LineLog final : CharacterServices {
  std::vector<std::array<int, 4>> lines;
  void overlay_line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
};

TEST_F(CharacterTest, TestOnlyMovesDrawTheWayAndStayPut) {
  LineLog overlay;
  cs_.services = &overlay;
  load_walker(make_walker1(media_));
  enter_room(u_region(), 640, 480, 100, 150);
  move_character(cs_, cs_.main, 500, 150, true, kNoDirection, 0, 0);
  EXPECT_GE(overlay.lines.size(), 3u);  // round the wall: at least three segments
  EXPECT_EQ(overlay.lines.front()[0], 100);
  EXPECT_EQ(overlay.lines.back()[2], 500);
  EXPECT_EQ(cs_.main.state, kStanding);
  EXPECT_EQ(cs_.main.x, 100);
  EXPECT_EQ(cs_.main.way.count, 0);
  cs_.services = nullptr;
}

TEST_F(CharacterTest, TheViewFollowsAWalkAcrossAWideWorld) {
  load_walker(make_walker5(media_));
  enter_room(box_region(0, 300, 1279, 470, 100, 400), 1280, 480, 100, 400);
  screen().scrollable = 1;
  Character& c = cs_.main;
  move_character(cs_, c, 1200, 400, false, kNoDirection, 0, 0);
  int behind = 0;
  walk_until_standing(5000, [&] {
    const int vx = c.x - screen().scroll_x;
    if (vx < 0 || vx >= screen().view_w) ++behind;
  });
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(screen().scroll_x, 640);  // at the world's right end
  // Placing it far away scrolls the view to show it at once.
  set_character(cs_, c, 150, 400, 12);
  EXPECT_EQ(screen().scroll_x, 0);
}

}  // namespace
}  // namespace vexa::world::test
