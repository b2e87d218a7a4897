// Animals on the ground of the field's picture: the beds and the verge are closed, every
// species keeps to its pen, and what the birds lay lies where they may walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/random.h"
#include "engine/gui/list_ctrl.h"
#include "game/app/sprite.h"
#include "game/world/hive.h"
#include "game/world/holes_layouts.h"
#include "tests/game/world/animal_fixture.h"

namespace {

using vektest::AnimalFieldTest;
constexpr int kPerSecond = 30;

std::vector<cHolesLayout> DataLayouts() {
  std::vector<cHolesLayout> layouts;
  cDataManagerGD::ReadTheme(std::string(VEK_TEST_BIN_DIR) + "/data/conf/holes.lvs", &layouts);
  return layouts;
}

// The pens as the species table gives them: first row, first column, last row, last column.
struct cPen {
  vek::u32 type;
  vek::i32 r0, c0, r1, c1;
  bool Holds(const cCell& c) const { return c.i >= r0 && c.i <= r1 && c.j >= c0 && c.j <= c1; }
};
constexpr cPen kPens[3] = {{e_TypeOstrich, 0, 4, 3, 9}, {e_TypePeacock, 0, 0, 7, 6}, {e_TypeGoat, 3, 4, 7, 9}};
const cPen& PenOf(vek::u32 type) {
  for (const cPen& p : kPens)
    if (p.type == type) return p;
  return kPens[0];
}

// The cells the picture draws a raised bed on: every plank-edged rectangle of base.svg, a cell
// counted when its centre lies inside (the picture's y runs downwards from the top).
std::vector<cCell> PictureBeds() {
  std::ifstream in(std::string(VEK_SOURCE_DIR) + "/assets/sprites/back/base.svg");
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  const std::regex bed(R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"[^>]*fill="url\(#plank\)")re");
  std::vector<cCell> cells;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bed); it != std::sregex_iterator(); ++it) {
    const float x = std::stof((*it)[1]), y = std::stof((*it)[2]), w = std::stof((*it)[3]), h = std::stof((*it)[4]);
    for (int i = 0; i < cLevel::kRows; ++i)
      for (int j = 0; j < cLevel::kColumns; ++j) {
        const float cx = 130.0f + (j + 0.5f) * 74.0f, cy = 768.0f - (130.0f + (i + 0.5f) * 67.5f);
        if (cx > x && cx < x + w && cy > y && cy < y + h) cells.push_back({i, j});
      }
  }
  return cells;
}

// The field's closed ground is the picture's: its beds and the grass verge along the top fence
// (the top row), nothing else; every hole of every layout lies in a bed; and on every layout
// every pen keeps open ground for its animal.
TEST_F(AnimalFieldTest, TheGroundFollowsThePictureAndEveryLayoutLeavesEachPenOpenGround) {
  const std::vector<cCell> beds = PictureBeds();
  ASSERT_FALSE(beds.empty()) << "no bed found in the picture";
  level->BuildFixedObjects();
  for (int i = 0; i < cLevel::kRows; ++i)
    for (int j = 0; j < cLevel::kColumns; ++j) {
      const bool bed = std::find(beds.begin(), beds.end(), cCell{i, j}) != beds.end();
      const bool pump = j == 9 && i >= 1 && i <= 3;
      EXPECT_EQ(level->GetCellValue(i, j) == 0.0f, bed || i == 7 || pump) << i << "," << j;
    }

  const std::vector<cHolesLayout> layouts = DataLayouts();
  ASSERT_EQ(layouts.size(), 5u);
  world.services.layouts = layouts;
  for (size_t n = 0; n < layouts.size(); ++n) {
    for (const cHoleCell& h : layouts[n])
      EXPECT_NE(std::find(beds.begin(), beds.end(), cCell{8 - h.row, h.column}), beds.end())
          << "layout " << n << ": a hole off the beds at " << 8 - h.row << "," << h.column;
    world.services.layoutIndex = static_cast<vek::i32>(n);
    level->Clear();
    level->CreateHoles({});
    level->BuildFixedObjects();
    const std::vector<cAnimal*> animals = {Add<cOstrich>({1, 7}), Add<cPeacock>({1, 1}), Add<cGoat>({6, 7})};
    for (cAnimal* a : animals) {
      int usable = 0;
      for (int i = 0; i < cLevel::kRows; ++i)
        for (int j = 0; j < cLevel::kColumns; ++j) usable += a->IsCellFree({i, j}) && PenOf(a->GetType()).Holds({i, j});
      EXPECT_GE(usable, 2) << "layout " << n << ", " << a->GetTextureName();
    }
  }
}

// A field with every animal of the shop bought runs for ten minutes on each holes layout the
// levels use, the player sowing grass in each pen when an animal gets hungry: at every step no
// animal stands on a hole, on closed ground or outside its pen, and every egg and nib lies on
// open ground of its bird's pen.
TEST_F(AnimalFieldTest, BoughtAnimalsKeepToTheirPensOffHolesAndBedsForTenMinutesOnEveryLayout) {
  RegisterHiveMakers();
  auto& s = world.services;
  vek::cListCtrl grassRow("grass", nullptr), animalsRow("animals", nullptr), plantsRow("plants", nullptr);
  for (unsigned k = 0; k < 4; ++k) animalsRow.AddItem(k, new vek::cCtrl("item", nullptr), k);
  for (unsigned k = 0; k < 2; ++k) grassRow.AddItem(k, new vek::cCtrl("item", nullptr), k);
  plantsRow.AddItem(0, new vek::cCtrl("item", nullptr), 0);
  SetFieldControlFinder([&](const vek::string&, const vek::string& name) -> vek::cCtrl* {
    return name == "grass" ? &grassRow : name == "animals" ? &animalsRow : name == "plants" ? &plantsRow : nullptr;
  });
  const std::vector<cHolesLayout> layouts = DataLayouts();
  ASSERT_EQ(layouts.size(), 5u);
  s.layouts = layouts;
  for (const char* ware : {"egg", "milk", "nib", "honey"}) {
    cMissionTask t;
    t.ware = static_cast<vek::i32>(Ware(ware));
    t.count = 100;
    s.tasks.push_back(t);
  }

  for (size_t n = 0; n < layouts.size(); ++n) {
    SCOPED_TRACE("layout " + std::to_string(n));
    vek::SetRandomSeed(static_cast<vek::u32>(1234 + n));
    s.layoutIndex = static_cast<vek::i32>(n);
    level->Clear();
    level->CreateHoles({});
    level->BuildFixedObjects();
    level->PlaceFixedDefaults();
    s.money = 100000;
    for (vek::i32 kind : {cAnimal::e_KindOstrich, cAnimal::e_KindGoat, cAnimal::e_KindHive, cAnimal::e_KindHive,
                          cAnimal::e_KindPeacock})
      ASSERT_TRUE(level->BuyAnimal(kind)) << "kind " << kind;
    std::vector<cAnimal*> animals;
    for (cObject* o : level->GetRegistry())
      if (auto* a = dynamic_cast<cAnimal*>(o)) animals.push_back(a);
    ASSERT_EQ(animals.size(), 3u);
    // Each stands on the largest piece of its usable ground (where the most grass can be sown
    // for it), not on a strip that beds and a hive cut off from the rest.
    for (cAnimal* a : animals) {
      const auto reach = [&] {
        int n = 0;
        for (const cCell& c : a->Ways()) n += c.IsSentinel() ? 0 : 1;
        return n;
      };
      const cCell own = a->GetCell();
      const int here = reach();
      int most = 0;
      for (vek::i32 i = 0; i < cLevel::kRows; ++i)
        for (vek::i32 j = 0; j < cLevel::kColumns; ++j)
          if (a->IsCellFree({i, j})) {
            a->SetCell(i, j);
            most = std::max(most, reach());
          }
      a->SetCell(own.i, own.j);
      EXPECT_EQ(here, most) << "type " << a->GetType() << " at " << own.i << "," << own.j;
    }

    // Open ground of a pen, seen from the layout and the cell values alone.
    const auto open = [&](const cCell& c, const cPen& pen) {
      if (!pen.Holds(c) || level->GetCellValue(c.i, c.j) == 0.0f) return false;
      if (level->FindObjectAt(c, e_TypeHole) != level->GetFirstObject()) return false;
      bool below = false, above = false, left = false, right = false;
      for (const cHoleCell& h : layouts[n]) {
        const cCell hc{8 - h.row, h.column};
        if (hc.j == c.j && hc.i != c.i) (hc.i < c.i ? below : above) = true;
        if (hc.i == c.i && hc.j != c.j) (hc.j < c.j ? left : right) = true;
      }
      return !(below && above) && !(left && right);
    };
    int eaten = 0, laid = 0;
    std::vector<vek::u32> seen;
    std::vector<vek::i32> was(animals.size(), -1);
    for (int step = 0; step < 600 * kPerSecond; ++step) {
      world.Run(*level, 1);
      for (size_t k = 0; k < animals.size(); ++k) {
        cAnimal* a = animals[k];
        ASSERT_TRUE(level->IsObjectValid(a->GetId())) << a->GetTextureName() << " left the field at step " << step;
        const cCell c = a->GetCell();
        ASSERT_TRUE(open(c, PenOf(a->GetType())))
            << a->GetTextureName() << " on " << c.i << "," << c.j << " at step " << step;
        if (a->GetState() == 4 && was[k] != 4) ++eaten;
        was[k] = a->GetState();
        // The player sows grass on open ground of the pen that the animal can walk to.
        if (a->GetState() == 3 && a->GetFood() == 0 && a->GetStateTimer().current > 2.0f) {
          cCell best = kNoCell;
          int bestDistance = 100;
          for (int i = 0; i < cLevel::kRows; ++i)
            for (int j = 0; j < cLevel::kColumns; ++j) {
              const cCell g{i, j};
              if (!open(g, PenOf(a->GetType())) || level->FindObjectAt(g, e_TypePlant) != level->GetFirstObject()) continue;
              const int d = std::abs(i - c.i) + std::abs(j - c.j) + (g == c ? 50 : 0);
              if (d < bestDistance && !a->NextStepTowards(g).IsSentinel()) {
                best = g;
                bestDistance = d;
              }
            }
          ASSERT_FALSE(best.IsSentinel()) << a->GetTextureName() << " has no grass place";
          AddGrass(best);
        }
      }
      for (cObject* o : level->GetRegistry()) {
        if (!o->IsType(e_TypeAnimalProduct) || o->GetType() == 0) continue;
        const cCell c = o->GetCell();
        ASSERT_TRUE(open(c, PenOf(o->GetType() == e_TypeEgg ? e_TypeOstrich : e_TypePeacock)))
            << "a product on " << c.i << "," << c.j << " at step " << step;
        if (std::find(seen.begin(), seen.end(), o->GetId()) == seen.end()) {
          seen.push_back(o->GetId());
          ++laid;
        }
      }
    }
    EXPECT_GT(eaten, 10) << "the animals ate";
    EXPECT_GT(laid, 10) << "the birds laid";
  }
}

// An animal that a new layout's hole or a saved field puts on closed ground steps onto the
// nearest cell of its pen it may use; a hungry animal's way to grass goes round a bed, and
// grass at its feet is eaten where it stands.
TEST_F(AnimalFieldTest, AnimalOnClosedGroundMovesOffAndTheWayToGrassGoesRoundTheBeds) {
  level->BuildFixedObjects();
  auto* o = Add<cOstrich>({1, 6});  // the low bed
  level->ReplaceLooseItems();
  EXPECT_NE(level->GetCellValue(o->GetCell().i, o->GetCell().j), 0.0f);
  EXPECT_TRUE(o->IsCellFree(o->GetCell()));

  o->SetCell(0, 5);
  AddGrass({2, 8});
  world.Run(*level, 2);
  o->SetState(3);
  std::vector<cCell> cells;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (cells.empty() || !(cells.back() == o->GetCell())) cells.push_back(o->GetCell());
        return o->GetState() == 4;
      },
      20 * kPerSecond));
  for (const cCell& c : cells) EXPECT_NE(level->GetCellValue(c.i, c.j), 0.0f) << c.i << "," << c.j;
  EXPECT_EQ(cells.back(), (cCell{2, 8}));
  EXPECT_GE(cells.size(), 4u) << "it went round by the bottom path";

  // Grass sown where the hungry animal stands is eaten there: a walk of no length arrives.
  ASSERT_TRUE(RunUntil([&] { return o->GetState() == 1; }, 5 * kPerSecond));
  ASSERT_TRUE(RunUntil([&] { return !o->GetWalk().IsRunning(); }, 10 * kPerSecond));
  AddGrass(o->GetCell());
  o->SetState(3);
  EXPECT_TRUE(RunUntil([&] { return o->GetState() == 4; }, kPerSecond));
}

}  // namespace
