// The late game played as a player plays it: only input events through the window, the places
// to click asked of the running game (its test queries), profiles as the levels won before
// left them. Level 14 wants milk, and its goat is in the shop; a level whose orders the money
// can no longer meet says so; and the last level ends with the statue, the closing comic and
// a main menu that says the game is complete. Screenshots go to build/screenshots/late_*.png
// (the named proofs without the prefix).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "game/world/object.h"
#include "tests/support/playthrough.h"

namespace {

class PlaythroughLate : public playthrough::GameRun {
 protected:
  void SetUp() override { shotPrefix = "late_"; }
  // A screenshot under its own name, without the prefix.
  void NamedShot(const std::string& name) {
    const std::string prefix = shotPrefix;
    shotPrefix.clear();
    Shot(name);
    shotPrefix = prefix;
  }
  bool Seen(const char* key) { return std::find(lessonsSeen.begin(), lessonsSeen.end(), key) != lessonsSeen.end(); }
  int Wanted(const std::string& ware) {
    const auto tasks = Tasks();
    const auto it = tasks.find(ware);
    return it == tasks.end() ? 0 : it->second.second;
  }
};

// Level 14 from a profile that won the 13 levels before it with the awards they gave (the
// ostrich after level 6, nothing more): its order wants milk, the lesson sends the player to
// the animal row, and the goat is there. Bought, fed with grass, milked, its milk goes with the
// car and counts for the order.
TEST_F(PlaythroughLate, Level14SellsTheGoatItsMilkOrderNeeds) {
  // The goat and the milking lessons: hint_7_*.png, hint_8_*.png.
  lessonShots = {7, 8};
  MakeProfile(13, 300);
  Start();
  OpenLevelFromIsland(13);
  Shot("01_level14_mission_start");
  Click("mission_start", "ok");
  ASSERT_TRUE(q.WaitGone("mission_start")) << Ask("shown");
  EXPECT_EQ(GetProfile().animalKinds, 1) << "the level that asks for milk has the goat in the shop";

  // The order wants milk: the lesson points at the animal row, and the goat is bought there.
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    if (!FollowLesson()) q.Frames(15);
    return !Objects(e_TypeGoat).empty();
  })) << Ask("lesson") << " " << Ask("item garden animals 1") << " " << Ask("tasks");
  EXPECT_TRUE(Seen("TrainingGoat0"));
  q.Frames(20);
  NamedShot("level14_goat_bought");
  const int wanted = Wanted("milk");
  ASSERT_GT(wanted, 0) << Ask("tasks");

  // Fed with grass when hungry, milked as the lesson shows (and again without it), and the
  // milk taken to the car, until the order has counted some down.
  int delivered = 0;
  ASSERT_TRUE(vektest::WaitFor(600.0, [&] {
    if (FollowLesson()) return false;
    if (TendAnimals()) return false;
    const auto bin = Bin();
    if (std::count(bin.begin(), bin.end(), "milk") > 0 && DeliverBin()) ++delivered;
    q.Frames(15);
    return Wanted("milk") < wanted;
  })) << "the milk order never went down: " << Ask("tasks") << " " << Ask("objects " + std::to_string(e_TypeGoat))
      << " " << Ask("bin") << " " << Ask("lesson") << " " << Ask("profile");
  EXPECT_TRUE(Seen("TrainingMilk1")) << "the milking lesson came with the first milk";
  EXPECT_GE(delivered, 1);
  EXPECT_GE(Produced("milk"), 1) << Ask("produced milk");
  Shot("02_level14_milk_delivered");
  std::cerr << "milk: " << wanted << " wanted, " << Wanted("milk") << " still wanted after " << delivered
            << " trips of the car\n";
  EndGame();
}

// The last level with its money spent on seeds no order wants: nothing on the field can be
// sold for the orders and the money is below every seed and animal they need. The game says
// so and names the way out; the player follows it, and the level starts again with its money.
TEST_F(PlaythroughLate, ALevelThatCanNoLongerBeWonSaysSoAndPointsToTheRestart) {
  MakeProfile(44, 2600);
  Start();
  OpenLevelFromIsland(44);
  Click("mission_start", "ok");
  ASSERT_TRUE(q.WaitGone("mission_start")) << Ask("shown");
  ASSERT_TRUE(vektest::WaitFor(60.0, [&] {
    AnswerHint();
    q.Frames(10);
    return Tasks().size() >= 4;
  })) << Ask("tasks");
  // Bananas are the dearest seed no order wants: the holes are sown with them until less is
  // left than the cheapest seed the orders need (wheat, $25).
  int x = 0, y = 0, w = 0, h = 0;
  for (int n = 0; n < 8; ++n) {
    std::istringstream in(Ask("item garden plants " + std::to_string(n)));
    std::string ok, sort;
    int available = 0, enabled = 0;
    if (in >> ok >> x >> y >> w >> h >> available >> enabled >> sort && sort == "plant03" && available) break;
    w = 0;
  }
  ASSERT_GT(w, 0) << "no banana seed in the shop";
  const auto holes = Objects(e_TypeHole);
  ASSERT_GE(holes.size(), 5u);
  for (size_t i = 0; i < holes.size() && GetProfile().money >= 25; ++i) {
    AnswerHint();
    ClickAt(x + w / 2, y + h / 2);
    ClickAt(holes[i].CentreX(), holes[i].CentreY());
    WaitIdle();
  }
  ASSERT_LT(GetProfile().money, 25) << Ask("profile");
  // The game tells the player, and names the menu's restart.
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    if (!Shown("messagebox")) AnswerHint();
    q.Frames(15);
    return Shown("messagebox");
  })) << Ask("shown") << " " << Ask("tasks") << " " << Ask("profile");
  q.WaitSettled();
  const std::string said = Ask("words messagebox");
  EXPECT_NE(said.find("can't be won"), std::string::npos) << said;
  EXPECT_NE(said.find("Menu"), std::string::npos) << said;
  EXPECT_NE(said.find("Restart level"), std::string::npos) << said;
  NamedShot("level45_dead_end");
  EXPECT_NE(Log().find("can no longer be won"), std::string::npos);
  // As the box says: Ok, the Menu button, Restart level, and the level starts again.
  Click("messagebox", "ok");
  ASSERT_TRUE(vektest::WaitFor(60.0, [&] { return !Shown("messagebox"); })) << Ask("shown");
  Click("score", "menu");
  ASSERT_TRUE(q.WaitShown("escape")) << Ask("shown");
  q.WaitSettled();
  Click("escape", "btRestart");
  ASSERT_TRUE(q.WaitShown("messagebox")) << Ask("shown");
  q.WaitSettled();
  Click("messagebox", "ok");
  ASSERT_TRUE(q.WaitShown("mission_start")) << Ask("shown");
  EXPECT_EQ(GetProfile().money, 120) << "the level's starting money again";
  Shot("03_level45_restarted");
  EndGame();
}

// A player who has won every level starts the game: the main menu says the game is complete.
TEST_F(PlaythroughLate, TheMainMenuTellsAPlayerWhoWonEveryLevelThatTheGameIsComplete) {
  MakeProfile(45, 3000);
  Start();
  q.WaitSettled();
  EXPECT_NE(Ask("words main").find("Game complete"), std::string::npos) << Ask("words main");
  NamedShot("game_finished");
  EndGame();
}

// The last level from a profile that won the 44 before it with what they gave: played to its
// end as a player does (its crops, the wine and flour factories, the ostrich, the hive and the
// peacock), its result, the statue bought on the island, its fireworks and the closing comic,
// and back on the main menu, which says the game is complete.
TEST_F(PlaythroughLate, TheLastLevelEndsWithTheStatueTheClosingComicAndTheGameComplete) {
  MakeProfile(44, 2600);
  Start();
  OpenLevelFromIsland(44);
  Shot("04_level45_mission_start");
  Click("mission_start", "ok");
  ASSERT_TRUE(q.WaitGone("mission_start")) << Ask("shown");
  shotName = "05_level45_field_busy";
  factoryShotName = "05b_level45_factory_started";
  const playthrough::Played played = PlayField(1500.0, true);
  ASSERT_TRUE(q.WaitShown("mission_finish", 120.0))
      << "the mission was not met: " << Ask("tasks") << " " << Ask("profile") << " " << Ask("bin");
  EXPECT_FALSE(Shown("messagebox")) << "a level played through is never called lost";
  Shot("06_level45_mission_finish");
  std::cerr << "level 45: " << played.harvested << " harvested, " << played.sales << " sales, " << played.factoryRuns
            << " factory runs\n";
  for (const char* ware : {"egg", "honey", "nib", "product03_1", "product02"}) EXPECT_GE(Produced(ware), 1) << ware;

  // Back on the island the statue's site waits; bought, it is built and its fireworks go up.
  ASSERT_NO_FATAL_FAILURE(LeaveFinishToIsland());
  q.WaitSettled();
  Shot("07_level45_statue_site");
  ASSERT_NO_FATAL_FAILURE(BuildLevelHouse(44, 45));
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    std::istringstream house(Ask("house 44"));
    std::string ok;
    int x = 0, y = 0, state = -1;
    q.Frames(5);
    return (house >> ok >> x >> y >> state && state == 2) || Ask("focus") == "ok comics";
  })) << Ask("house 44");
  if (Ask("focus") != "ok comics") Shot("08_level45_statue_built");
  // The fireworks end in the closing comic; each click turns a page, the last leads to the
  // main menu.
  ASSERT_TRUE(vektest::WaitFor(180.0, [&] {
    if (Shown("messagebox")) q.Click("messagebox", "ok");
    AnswerHint();
    q.Frames(10);
    return Ask("focus") == "ok comics";
  })) << Ask("focus") << " " << Ask("shown");
  ASSERT_TRUE(q.WaitShown("comics")) << Ask("shown");
  q.Frames(90);
  Shot("09_closing_comic");
  for (int page = 0; page < 6 && Ask("focus") == "ok comics"; ++page) {
    q.WaitSettled();
    Click("comics", "next");
    q.Frames(30);
  }
  ASSERT_TRUE(q.WaitShown("main")) << Ask("shown") << " " << Ask("focus");
  q.WaitSettled();
  const std::string menu = Ask("words main");
  EXPECT_NE(menu.find("Game complete"), std::string::npos) << menu;
  NamedShot("game_finished");
  EXPECT_EQ(GetProfile().progress, 45);
  EndGame();
}

}  // namespace
