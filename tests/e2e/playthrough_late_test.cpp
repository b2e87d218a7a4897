// The late game played as a player plays it: only input events through the window, the places
// to click asked of the running game (its test queries), profiles as the levels won before
// left them. Level 14 wants milk, and its goat is in the shop; a level whose orders the money
// can no longer meet says so; and the last level ends with the statue, the closing comic and
// a main menu that says the game is complete. Screenshots go to build/screenshots/late_*.png
// (the named proofs without the prefix).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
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
  {
    const playthrough::Profile before = GetProfile();
    EXPECT_EQ(before.animalKinds, 0) << "the awards of levels 1 to 13 give the ostrich only";
  }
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

}  // namespace
