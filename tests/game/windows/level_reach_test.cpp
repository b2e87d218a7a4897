// Every level of the game can be won by a player who has won the levels before it in order:
// with the sorts, animals and holes that the level starts and the awards gave, and the island's
// factories built by then, each task's ware can be grown, made or bought for, in the shop rows
// the player sees, and the level's starting money with what the tasks done earlier pay covers
// what the tasks need bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gui/gui.h"
#include "game/app/building_catalogue.h"
#include "game/app/game_rules.h"
#include "game/app/level_table.h"
#include "game/app/player.h"
#include "game/app/rules_host.h"
#include "game/island/building_table.h"
#include "game/windows/controls/toolbar_ctrl.h"
#include "game/world/balance.h"
#include "game/world/ware_manager.h"
#include "tests/game/windows/title_fixture.h"

namespace titletest {
namespace {

constexpr int kLayouts = 5;  // the data set's conf/holes.lvs
constexpr int kPlantSorts = 8;

// What the awards ask of the world: the data set's plant sorts and holes layouts.
struct AwardWorld : iRulesWorld {
  bool HasPlantSort(int offset) override { return offset < kPlantSorts; }
  int GetHolesLayoutCount() override { return kLayouts; }
};

// The purchases a ware needs: what is bought (a seed by its name, an animal by "animal<kind>")
// and its price; or why it cannot be had.
struct Need {
  std::map<std::string, int> buys;
  std::string missing;
};

class LevelReach : public TitleFixture {
 protected:
  void SetUp() override {
    TitleFixture::SetUp();
    CreateWareManager();
    BuildProductTable();
    SetCurrentPlayer(&player);
    SetRulesWorld(&world);
    w = new vek::cWindow(gui, new vek::cWindowFunction());
    w->SetName("garden");
    // The garden's three shop rows, with every item the garden window puts in them.
    vek::rectf uv[4] = {};
    plants = new cToolbarCtrl("plants", w);
    for (int id = 0; id < kPlantSorts; ++id) plants->AddWareItem(uv, id);
    cover = new cToolbarCtrl("grass", w);
    for (const char* name : {"grass", "flowers"}) cover->AddWareItem(uv, g_pWareManager->GetWareId(name));
    animals = new cToolbarCtrl("animals", w);
    for (int kind = 0; kind < 4; ++kind) animals->AddAnimalItem(kind);
  }
  void TearDown() override {
    SetRulesWorld(nullptr);
    SetCurrentPlayer(nullptr);
    DestroyWareManager();
    cToolbarCtrl::ResetStripRecord();
    TitleFixture::TearDown();
  }

  int Price(const std::string& ware) { return g_pWareManager->GetWare(static_cast<vek::u32>(g_pWareManager->GetWareId(ware))).GetPrice(); }
  bool Offered(cToolbarCtrl* bar, unsigned item) { return bar->GetToolbarItem(item)->IsAvailable(); }

  // What the ware needs bought at level `level`, the factories of `built` standing.
  Need NeedsOf(const std::string& ware, const std::set<std::string>& built) {
    static const char* const kAnimalWares[] = {"egg", "milk", "honey", "nib"};
    static const char* const kAnimals[] = {"ostrich", "goat", "hive", "peacock"};
    const vek::i32 id = g_pWareManager->GetWareId(ware);
    if (id < kPlantSorts) {
      if (!Offered(plants, static_cast<unsigned>(id))) return {{}, ware + ": its seed is not in the shop"};
      return {{{ware, Price(ware)}}, {}};
    }
    for (int kind = 0; kind < 4; ++kind) {
      if (ware != kAnimalWares[kind]) continue;
      if (!Offered(animals, static_cast<unsigned>(kind))) return {{}, ware + ": no " + kAnimals[kind] + " in the shop"};
      const bool hive = kind == 2;
      const std::string food = hive ? "flowers" : "grass";
      if (!Offered(cover, hive ? 1u : 0u)) return {{}, ware + ": no " + food + " in the shop for the " + kAnimals[kind]};
      return {{{"animal" + std::to_string(kind), GetAnimalPrice(ToolbarAnimalPrices(), kind)}, {food, Price(food)}}, {}};
    }
    for (const cBuildingTemplateRow& row : BuildingTemplateRows()) {
      if (!row.factory || ware != row.output) continue;
      if (!built.count(row.name)) return {{}, ware + ": its factory " + row.name + " is not built yet"};
      Need input = NeedsOf(row.input, built);
      if (!input.missing.empty()) input.missing = ware + " from " + input.missing;
      return input;
    }
    return {{}, ware + ": nothing makes it"};
  }

  // Plays level `level`'s tasks as far as the shop and the money allow: at most four orders
  // are open at once, in the order the level issues them; of the open ones the player does one
  // whose purchases the money covers, is paid for it, and the next order opens. Empty when
  // every task is done; else what stopped the player.
  std::string PlayTasks(int level, const std::set<std::string>& built) {
    const cLevelRow& row = *GetLevelRow(level);
    std::vector<cLevelTask> pending = row.tasks;
    std::stable_sort(pending.begin(), pending.end(),
                     [](const cLevelTask& a, const cLevelTask& b) { return a.startTime < b.startTime; });
    std::vector<cLevelTask> open;
    std::set<std::string> bought;  // the field's crops regrow; animals stay for the level
    int money = row.money;
    auto issue = [&] {
      while (open.size() < cGameRules::kMaxActiveTasks && !pending.empty()) {
        open.push_back(pending.front());
        pending.erase(pending.begin());
      }
    };
    issue();
    while (!open.empty()) {
      std::ostringstream stuck;
      auto doable = open.end();
      for (auto t = open.begin(); t != open.end() && doable == open.end(); ++t) {
        const Need need = NeedsOf(t->ware, built);
        if (!need.missing.empty()) return need.missing;
        int cost = 0;
        for (const auto& [what, price] : need.buys)
          if (!bought.count(what)) cost += price;
        if (cost > money) {
          stuck << " " << t->ware << " needs $" << cost;
          continue;
        }
        money -= cost;
        for (const auto& buy : need.buys) bought.insert(buy.first);
        money += t->count * Price(t->ware);
        doable = t;
      }
      if (doable == open.end()) return std::string("$").append(std::to_string(money)).append(" is too little:").append(stuck.str());
      open.erase(doable);
      issue();
    }
    return {};
  }

  cPlayer player{"plr000"};
  AwardWorld world;
  cGameRules rules;
  vek::cWindow* w = nullptr;
  cToolbarCtrl* plants = nullptr;
  cToolbarCtrl* cover = nullptr;
  cToolbarCtrl* animals = nullptr;
};

TEST_F(LevelReach, EveryLevelCanBeWonWithWhatTheLevelsBeforeItGave) {
  // A new player: the first sort, no animal, the first holes layout.
  ASSERT_EQ(player.lastSort, 0);
  ASSERT_EQ(player.animalKinds, -1);
  std::set<std::string> built;
  std::vector<std::string> faults;
  for (int level = 0; level < kLevelCount; ++level) {
    const int holesBefore = player.holesLayout;
    cGameRules::SetUnlocksByLevel(player, level, kLayouts);
    EXPECT_GE(player.holesLayout, holesBefore) << "level " << level << " takes beds away";
    const std::string fault = PlayTasks(level, built);
    if (!fault.empty()) {
      faults.push_back("level index " + std::to_string(level) + " (sorts to " + std::to_string(player.lastSort) +
                       ", animal kinds " + std::to_string(player.animalKinds) + "): " + fault);
    }
    // Won: the level's building goes up on the island, and the mission's awards are given.
    built.insert(GetLevelBuilding(level));
    const cLevelRow& row = *GetLevelRow(level);
    if (row.flags & 1u) rules.AwardNextSort();
    if (row.flags & 2u) rules.NextHolesLayout();
    if (row.flags & 8u) rules.AwardNextAnimal();
  }
  std::ostringstream all;
  for (const std::string& f : faults) all << "\n  " << f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " levels cannot be won:" << all.str();
  // By the last level every animal has come, and with the hive its flowers.
  EXPECT_EQ(player.animalKinds, 3);
  EXPECT_TRUE(Offered(cover, 1));
}

}  // namespace
}  // namespace titletest
