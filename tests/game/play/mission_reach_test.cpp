// A level that can no longer be won: the orders left need a purchase the money does not
// cover and nothing the player has serves them; any way on keeps the level open.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "game/app/player.h"
#include "game/app/rules_host.h"
#include "game/play/mission_reach.h"
#include "game/world/animal.h"
#include "game/world/level.h"
#include "game/world/plant.h"
#include "game/world/tools.h"
#include "game/world/ware_manager.h"
#include "tests/game/world/test_objects.h"
#include "tests/support/world_harness.h"

namespace {

// The island's factories as the rules see them: input -> product, and each input's stock.
struct FactoryRules : iRulesWorld {
  vek::i32 GetFactoryProduct(vek::i32 input) override {
    auto it = products.find(input);
    return it == products.end() ? -1 : it->second;
  }
  vek::i32 GetFactoryStock(vek::i32 input) override { return stock.count(input) ? stock[input] : 0; }
  std::map<vek::i32, vek::i32> products, stock;
};

class MissionReachTest : public ::testing::Test {
 public:  // the cases below reach the fixture through a reference
  void SetUp() override {
    ASSERT_TRUE(world.LoadTestSheets());
    world.BuildWares();
    RegisterPlantMakers();
    RegisterToolMakers();
    cLevel::SetMaker(e_KindGardener, [](cLevel* l) -> cObject* { return new vektest::RecordingGardener(l); });
    // The wine chain: grapes -> grape juice -> wine.
    rules.products = {{Id("plant06"), Id("product03")}, {Id("product03"), Id("product03_1")}};
    Reset();
  }
  void TearDown() override {
    level.reset();
    for (eFieldKind k : {e_KindPlant, e_KindHole, e_KindToolWater, e_KindToolWeed, e_KindToolBin, e_KindGardener})
      cLevel::SetMaker(k, nullptr);
  }
  // The last level's end as a player met it: honey and nibs wanted, $170 left, the whole shop
  // unlocked, nothing on the field, in the bin, the car or the factories.
  void Reset() {
    level.reset();
    level = std::make_unique<cLevel>();
    level->Clear();
    level->BuildFixedObjects();
    level->PlaceFixedDefaults();
    rules.stock.clear();
    player.activeTasks.clear();
    player.mission.tasks.clear();
    player.nextPendingTask = 0;
    player.carLoad.clear();
    player.lastSort = 7;
    player.animalKinds = 3;
    player.money = 170;
    Task("honey", 4);
    Task("nib", 3);
  }
  cToolBin& Bin() { return *dynamic_cast<cToolBin*>(level->FindObjectAt(kNoCell, e_TypeToolBin)); }
  static vek::i32 Id(const char* ware) { return g_pWareManager->GetWareId(ware); }
  void Task(const char* ware, vek::i32 count) {
    cMissionTask t;
    t.ware = Id(ware);
    t.count = count;
    player.activeTasks.push_back(t);
  }
  void Pending(const char* ware) {
    cMissionTask t;
    t.ware = Id(ware);
    t.count = 5;
    player.mission.tasks.push_back(t);
  }
  bool OutOfReach() { return IsMissionOutOfReach(*level, world.services, rules, player); }

  vektest::WorldHarness world;
  std::unique_ptr<cLevel> level;
  FactoryRules rules;
  cPlayer player{"plr000"};
};

TEST_F(MissionReachTest, HoneyAndNibsWithTooLittleMoneyForAHiveOrAPeacock) {
  EXPECT_TRUE(OutOfReach());
  // A field of a sort no order wants sells nothing; neither does a bin of it.
  new vektest::StagedPlant(static_cast<vek::u32>(Id("plant00")), level.get(), 1);
  Bin().AddItem(static_cast<vek::u32>(Id("plant00")));
  EXPECT_TRUE(OutOfReach());
  // The hive comes within the money; but not when the shop does not offer it yet.
  player.money = 300;
  EXPECT_FALSE(OutOfReach());
  player.animalKinds = 1;
  EXPECT_TRUE(OutOfReach());
}

TEST_F(MissionReachTest, AnyWayOnKeepsTheLevelOpen) {
  const struct {
    const char* name;
    std::function<void(MissionReachTest&)> give;
  } cases[] = {
      {"a peacock on the field", [](MissionReachTest& t) { new cPeacock(t.level.get()); }},
      {"a nib lying on the field",
       [](MissionReachTest& t) { (new vektest::TypedObject(t.level.get(), e_TypeNib))->ware = static_cast<vek::u32>(Id("nib")); }},
      {"honey in the bin",
       [](MissionReachTest& t) {
         t.Bin().AddItem(static_cast<vek::u32>(Id("honey")));
       }},
      {"a nib in the car", [](MissionReachTest& t) { t.player.carLoad.push_back(Id("nib")); }},
      {"a wine order: its grapes' seed within the money",
       [](MissionReachTest& t) {
         t.Task("product03_1", 2);
         t.player.money = 35;
       }},
      {"a wine order: grape juice in the wine press",
       [](MissionReachTest& t) {
         t.Task("product03_1", 2);
         t.rules.stock[Id("product03")] = 1;
       }},
      {"a corn order not issued yet, its seed within the money", [](MissionReachTest& t) { t.Pending("plant05"); }},
      {"a corn plant regrowing, no money",
       [](MissionReachTest& t) {
         t.Task("plant05", 4);
         t.player.money = 0;
         new vektest::StagedPlant(static_cast<vek::u32>(Id("plant05")), t.level.get(), 1);
       }},
      {"every order met", [](MissionReachTest& t) { t.player.activeTasks.clear(); }},
  };
  for (const auto& c : cases) {
    Reset();
    ASSERT_TRUE(OutOfReach()) << c.name;
    c.give(*this);
    EXPECT_FALSE(OutOfReach()) << c.name;
  }
  Reset();
  // A seed of a sort the shop does not offer yet is no way on.
  Pending("plant07");
  player.lastSort = 6;
  player.money = 40;
  player.activeTasks.clear();
  EXPECT_TRUE(OutOfReach());
}

}  // namespace
