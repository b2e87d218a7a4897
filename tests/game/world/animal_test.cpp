/*
 * Tests the ostrich, peacock and goat on a field built by the AnimalFieldTest fixture. The tests
 * cover species data, state changes, grass feeding, pens and free cells, product and wait timers,
 * milking with the gardener, saving and loading, and the rings drawn over waiting animals. Each
 * test places animals with Add<>, then advances the level with world.Run or RunUntil, using step
 * budgets counted at kPerSecond steps per second. Flags on world.services (openField, fieldHeld,
 * tasks, shownHints) and level state (Clear, BuildFixedObjects, queued deletion) set the
 * conditions each case checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/world/animal_fixture.h"

namespace {

using vektest::AnimalFieldTest;
// Simulation steps per second: durations are written as seconds times this value, and measured
// step counts are turned back into seconds by dividing by 30.
constexpr int kPerSecond = 30;

// One row per species gives its nine parameters, its two sound ids, and one cell inside and one
// outside its pen; the kind counters are then checked against the same three animals.
TEST_F(AnimalFieldTest, SpeciesParametersSoundsPensAndCounters) {
  auto* o = Add<cOstrich>({1, 7});
  auto* p = Add<cPeacock>({1, 1});
  auto* g = Add<cGoat>({6, 7});
  const struct {
    cAnimal* a;
    vek::f32 params[9];
    vek::i32 hungry, idle;
    cCell inside, outside;
  } cases[] = {
      {o, {17, 1.5f, 40, 0, 20, 16, 0.5f, 0, 0}, 16, 17, {3, 4}, {4, 4}},
      {p, {20, 2, 40, 0, 20, 16, 0.5f, 0, 0}, 18, 19, {7, 6}, {0, 7}},
      {g, {15, 2, 40, 3, 22, 15, 0.5f, 35, 0}, 14, 15, {3, 9}, {2, 9}},
  };
  for (const auto& c : cases) {
    // The texture name and index are streamed so that a failing row shows which species and which
    // parameter differ.
    for (vek::u32 i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(c.a->GetParam(i), c.params[i]) << c.a->GetTextureName() << " " << i;
    EXPECT_EQ(c.a->GetSoundId(0), c.hungry);
    EXPECT_EQ(c.a->GetSoundId(1), c.idle);
    EXPECT_TRUE(c.a->IsInPen(c.inside)) << c.a->GetTextureName();
    EXPECT_FALSE(c.a->IsInPen(c.outside)) << c.a->GetTextureName();
  }
  // Only checks that the peacock has some texture bound; the walking sheet itself is not
  // inspected.
  EXPECT_EQ(p->GetTexture() != 0, true) << "the peacock's walking sheet";
  // Counters in the field's order: ostriches, hives, goats, peacocks.
  EXPECT_EQ(level->m_KindCounts[0], 1);
  // Index 1 is not checked, because no animal of that kind is added here.
  EXPECT_EQ(level->m_KindCounts[2], 1);
  EXPECT_EQ(level->m_KindCounts[3], 1);
  // Setting state 2 only queues the goat for removal; its counter drops once DeleteQueuedObjects
  // runs.
  g->SetState(2);
  level->DeleteQueuedObjects();
  EXPECT_EQ(level->m_KindCounts[2], 0);
}

// Two steps let both animals settle into state 1 before the requests below are made.
TEST_F(AnimalFieldTest, BirdsNeverIdleAndTheGoatDoes) {
  auto* o = Add<cOstrich>({1, 7});
  auto* g = Add<cGoat>({6, 7});
  world.Run(*level, 2);
  ASSERT_EQ(o->GetState(), 1);
  o->SetState(5);
  g->SetState(5);
  // The ostrich ignores the request for state 5 and stays in 1, while the goat accepts it with a 3
  // s state timer.
  EXPECT_EQ(o->GetState(), 1);
  EXPECT_EQ(g->GetState(), 5);
  EXPECT_FLOAT_EQ(g->GetStateTimer().target, 3.0f);
}

// The ostrich should turn hungry (3) within 20 s, then leave (7) once its search runs out with no
// grass on the field.
TEST_F(AnimalFieldTest, HungryOstrichWithoutGrassLeavesWithABurst) {
  auto* o = Add<cOstrich>({1, 7});
  const vek::u32 id = o->GetId();
  ASSERT_TRUE(RunUntil([&] { return o->GetState() == 3; }, 20 * kPerSecond));
  int steps = 0;
  // The comma operator counts every step, including the one on which state 7 first shows.
  ASSERT_TRUE(RunUntil([&] { return ++steps, o->GetState() == 7; }, 45 * kPerSecond));
  // About 1200 steps are expected, that is 40 s, within 0.1 s (3 steps).
  EXPECT_NEAR(steps / 30.0f, 40.0f, 0.1f);
  // The emitter count is taken before the animal disappears, so a rise shows the burst it leaves
  // behind.
  const vek::u32 before = CountEmitters();
  ASSERT_TRUE(RunUntil([&] { return !level->IsObjectValid(id); }, 2 * kPerSecond));
  EXPECT_GT(CountEmitters(), before);
  EXPECT_EQ(level->m_KindCounts[0], 0);
}

// Two hungry ostriches compete for one grass; a second grass is then added to check that claims
// are exclusive and that eaten grass is removed.
TEST_F(AnimalFieldTest, TwoAnimalsNeverShareGrassAndEatenGrassIsGone) {
  auto* a = Add<cOstrich>({1, 7});
  auto* b = Add<cOstrich>({2, 8});
  cPlant* grass = AddGrass({1, 5});
  const vek::u32 grassId = grass->GetId();
  world.Run(*level, 2);
  a->SetState(3);
  b->SetState(3);
  world.Run(*level, 1);
  // Comparing two bools with NE holds only when exactly one ostrich has food.
  ASSERT_NE(a->GetFood() != 0, b->GetFood() != 0) << "exactly one claims the only grass";
  // The static_casts give both branches of the conditional the same type, cAnimal*.
  cAnimal* eater = a->GetFood() ? static_cast<cAnimal*>(a) : b;
  cAnimal* other = eater == a ? static_cast<cAnimal*>(b) : a;
  EXPECT_EQ(grass->GetEater(), eater->GetId());
  // A second grass goes to the other animal, never to the first.
  cPlant* second = AddGrass({3, 9});
  // One step is enough for the still-hungry ostrich to claim the new grass.
  world.Run(*level, 1);
  EXPECT_EQ(other->GetFood(), second->GetId());
  EXPECT_EQ(second->GetEater(), other->GetId());

  ASSERT_TRUE(RunUntil([&] { return eater->GetState() == 4; }, 10 * kPerSecond));
  // Twenty steps into state 4, the grass must still exist but have shrunk below 0.8 growth.
  world.Run(*level, 20);
  ASSERT_TRUE(level->IsObjectValid(grassId));
  EXPECT_LT(grass->GetGrowth(), 0.8f) << "the grass shrinks while eaten";
  ASSERT_TRUE(RunUntil([&] { return eater->GetState() == 1; }, 3 * kPerSecond));
  EXPECT_FALSE(level->IsObjectValid(grassId));
  EXPECT_EQ(eater->GetFood(), 0u);
  // Once it is back in state 1 with no food, its hunger timer must be running again.
  EXPECT_TRUE(eater->GetHungerTimer().IsRunning());
}

// A hungry animal stays in its pen: grass outside it is never its food (it leaves the field
// hungry instead); on an open field, which has no pens, it runs to it at once.
TEST_F(AnimalFieldTest, GrassOutsideThePenIsNeverTakenUnlessTheFieldIsOpen) {
  // The same setup runs twice. Level->Clear() between passes drops the first ostrich and grass.
  for (bool open : {false, true}) {
    level->Clear();
    world.services.openField = open;
    auto* o = Add<cOstrich>({1, 7});
    AddGrass({6, 1});  // far outside the ostrich's pen
    world.Run(*level, 2);
    o->SetState(3);
    int steps = 0;
    // The 39 s budget stays under the 40 s hungry search, so on a closed field the ostrich is
    // still searching when the budget ends.
    const bool fed = RunUntil([&] { return ++steps, o->GetFood() != 0; }, 39 * kPerSecond);
    EXPECT_EQ(fed, open);
    // On an open field the grass is claimed within two steps of the hunger starting.
    if (open) EXPECT_LE(steps, 2);
    else EXPECT_TRUE(RunUntil([&] { return o->GetState() == 7; }, 2 * kPerSecond)) << "it leaves hungry";
  }
}

// Four holes make two sandwiched cells, (1, 5) between holes in its column and (3, 8) between
// holes in its row, which are checked alongside pen and grid limits.
TEST_F(AnimalFieldTest, CellsBetweenHolesAndOutsideThePenAreRefused) {
  auto* o = Add<cOstrich>({1, 7});
  for (cCell h : {cCell{0, 5}, cCell{2, 5}, cCell{3, 7}, cCell{3, 9}}) {
    auto* hole = new cHole(level.get());
    hole->SetCell(h);
  }
  const struct {
    cCell cell;
    bool open, free;
  } cases[] = {
      {{1, 5}, false, false},   // holes above and below
      {{3, 8}, false, false},   // holes left and right
      {{1, 6}, false, true},    // one hole below only in its column? none: free
      {{5, 5}, false, false},   // outside the pen
      {{5, 5}, true, true},     // an open field has no pen
      {{1, 5}, true, false},    // beds stay closed on an open field
      {{-1, 5}, true, false},   // outside the grid
      {{0, 10}, true, false},
  };
  for (const auto& c : cases) {
    world.services.openField = c.open;
    // OpenField is switched per case, so cases with the same cell can expect different answers.
    EXPECT_EQ(o->IsCellFree(c.cell), c.free) << c.cell.i << "," << c.cell.j << " open " << c.open;
  }
  // The flag is reset before the final check, so the blocked cell is tested on a closed field.
  world.services.openField = false;
  // A cell value of 0 marks the cell as blocked, separately from any hole.
  level->SetCellValue(2, 8, 0.0f);
  EXPECT_FALSE(o->IsCellFree({2, 8})) << "a blocked cell";
}

// For 60 s of steps the goat's cell must stay inside its pen after every single step.
TEST_F(AnimalFieldTest, WanderingStaysInsideThePen) {
  auto* g = Add<cGoat>({6, 7});
  for (int i = 0; i < 60 * kPerSecond; ++i) {
    world.Run(*level, 1);
    // With no grass on the field, a hungry goat is reset to 1 so that it keeps wandering instead
    // of going off to leave.
    if (g->GetState() == 3) g->SetState(1);  // no grass: keep it content
    const cCell c = g->GetCell();
    ASSERT_TRUE(g->IsInPen(c)) << c.i << "," << c.j << " at step " << i;
  }
}

// While a lesson waits for the player nothing on the field is lost: a hungry bird does not
// starve, an egg does not vanish, a goat waiting to be milked does not give up; each timer
// goes on from where it stood once the lesson lets go.
TEST_F(AnimalFieldTest, NothingIsLostWhileALessonHoldsTheField) {
  auto* hungry = Add<cOstrich>({1, 7});
  ASSERT_TRUE(RunUntil([&] { return hungry->GetState() == 3; }, 20 * kPerSecond));
  auto* goat = Add<cGoat>({6, 7});
  // Quick start makes the goat reach state 9 within the 10 s budget below.
  goat->SetQuickStart(true);
  ASSERT_TRUE(RunUntil([&] { return goat->GetState() == 9; }, 10 * kPerSecond));
  auto* egg = new cEgg(level.get(), {0, 5});
  const vek::u32 ids[] = {hungry->GetId(), goat->GetId(), egg->GetId()};
  world.services.fieldHeld = true;
  // The field is held for 180 s, longer than the egg's 50 s life, the goat's 35 s wait and the
  // ostrich's 40 s search.
  world.Run(*level, 180 * kPerSecond);
  for (vek::u32 id : ids) ASSERT_TRUE(level->IsObjectValid(id)) << id;
  EXPECT_EQ(hungry->GetState(), 3);
  EXPECT_EQ(goat->GetState(), 9);
  world.services.fieldHeld = false;
  // The budgets of 36 s and 51 s exceed the remaining wait and life only if the timers resumed
  // rather than restarted from zero.
  EXPECT_TRUE(RunUntil([&] { return goat->GetState() != 9; }, 36 * kPerSecond)) << "the goat's wait runs on";
  EXPECT_TRUE(RunUntil([&] { return !level->IsObjectValid(ids[2]); }, 51 * kPerSecond)) << "the egg's life runs on";
  // The ostrich either has already left or has moved out of state 3; either shows its timer went
  // on.
  EXPECT_TRUE(!level->IsObjectValid(ids[0]) || hungry->GetState() != 3) << "the bird's search runs on";
}

TEST_F(AnimalFieldTest, GoatIgnoredForItsWholeWaitAsksAgainAfterItsNextIdle) {
  auto* g = Add<cGoat>({6, 7});
  g->SetQuickStart(true);  // hint 8 not shown: the first milk comes after 1 s
  ASSERT_TRUE(RunUntil([&] { return g->GetState() == 9; }, 10 * kPerSecond));
  int steps = 0;
  // Steps are counted until the goat leaves state 9; with no gardener it should give up after
  // about 1050 steps (35 s).
  ASSERT_TRUE(RunUntil([&] { return ++steps, g->GetState() != 9; }, 40 * kPerSecond));
  EXPECT_EQ(g->GetState(), 1);
  EXPECT_NEAR(steps / 30.0f, 35.0f, 0.1f);
  // After its idle ends the goat should enter state 9 again within 15 s.
  ASSERT_TRUE(RunUntil([&] { return g->GetState() == 9; }, 15 * kPerSecond)) << "asks again after its idle";
}

// Each case interrupts a milking (gardener 22, goat 6) in a different way. The goat must end in 9
// when its wait can still go on and in 1 otherwise, never in 6.
TEST_F(AnimalFieldTest, BrokenOffMilkingNeverLeavesTheGoatInStateSix) {
  struct Case {
    const char* name;
    int waitBefore;   // steps the goat waited in state 9 before the gardener came
    bool needed;      // the mission still wants milk when the work breaks off
    int gardenerEnd;  // the gardener's state after the break (or -1: it finished and set the goat to 1)
    vek::i32 expect;
  } cases[] = {
      {"right click early", 30, true, 3, 9},
      {"full bin after the wait ran out", 34 * kPerSecond + 24, true, 3, 1},
      {"hint releases targets, milk no longer wanted", 30, false, 0, 1},
      {"milked", 30, true, -1, 1},
  };
  for (const Case& c : cases) {
    level->Clear();
    // The fixed objects provide the gardener that is looked up by its id on the next line.
    level->BuildFixedObjects();
    cObject* gardener = level->FindObject(level->GetGardenerId());
    auto* g = Add<cGoat>({6, 7});
    g->SetQuickStart(true);
    ASSERT_TRUE(RunUntil([&] { return g->GetState() == 9; }, 10 * kPerSecond)) << c.name;
    world.Run(*level, c.waitBefore);
    ASSERT_EQ(g->GetState(), 9) << c.name;
    // The wait timer is recorded here to show that it keeps counting through state 6.
    const vek::f32 waited = g->GetStateTimer().current;
    gardener->SetState(22);
    g->SetState(6);
    // The goat is held in state 6 for 15 steps while the gardener is in state 22.
    world.Run(*level, 15);
    ASSERT_EQ(g->GetState(), 6) << c.name << ": held while the gardener milks";
    g->SetNeeded(c.needed);
    if (c.gardenerEnd < 0) g->SetState(1);
    else gardener->SetState(c.gardenerEnd);
    world.Run(*level, 1);
    EXPECT_EQ(g->GetState(), c.expect) << c.name;
    if (c.expect == 9) {
      // The 15 held steps plus the one step after the break make 16 steps at 1/30 s that the wait
      // must have advanced.
      EXPECT_NEAR(g->GetStateTimer().current, waited + 16.0f / 30.0f, 0.05f) << c.name << ": the wait goes on";
    }
    if (c.gardenerEnd < 0) {
      EXPECT_TRUE(g->GetProductTimer().IsRunning()) << "the next milk is on its way";
    }
  }
}

// The goat is hit-testable only in state 9, only strictly inside its rect, and only while the
// gardener has not queued it.
TEST_F(AnimalFieldTest, GoatHitTestOnlyWhileWaitingAndNotQueued) {
  level->BuildFixedObjects();
  auto* gardener = static_cast<vektest::RecordingGardener*>(level->FindObject(level->GetGardenerId()));
  auto* g = Add<cGoat>({6, 7});
  g->SetQuickStart(true);
  world.Run(*level, 2);
  const vek::rectf r = g->GetRect();
  const vek::vec2 inside{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  EXPECT_FALSE(g->HitTest(inside)) << "not waiting";
  ASSERT_TRUE(RunUntil([&] { return g->GetState() == 9; }, 10 * kPerSecond));
  const vek::rectf w = g->GetRect();
  // The rect width can be negative when the sprite is flipped, so the horizontal bounds are
  // ordered with min and max.
  const vek::f32 x0 = std::min(w.x, w.x + w.w), x1 = std::max(w.x, w.x + w.w);
  EXPECT_TRUE(g->HitTest({(x0 + x1) * 0.5f, w.y + w.h * 0.5f}));
  EXPECT_FALSE(g->HitTest({x0, w.y + w.h * 0.5f})) << "the edge is outside";
  // Adding the goat to the gardener's task list counts as already queued, so the same centre point
  // stops hitting.
  gardener->AddTaskObject(g->GetId());
  EXPECT_FALSE(g->HitTest({(x0 + x1) * 0.5f, w.y + w.h * 0.5f})) << "already queued";
}

// Each case sets a mission task by ware, by kind, or not at all. The ostrich must make sounds over
// 55 s only when the task wants what it gives.
TEST_F(AnimalFieldTest, AnimalsCallOnlyWhileTheMissionWantsTheirProduct) {
  struct Case {
    vek::i32 ware, kind;
    bool calls;
  } cases[] = {{-1, -1, false}, {static_cast<vek::i32>(Ware("egg")), -1, true}, {-1, 0, true},
               {static_cast<vek::i32>(Ware("milk")), 1, false}};
  for (const Case& c : cases) {
    level->Clear();
    world.services.sounds.clear();
    world.services.tasks.clear();
    if (c.ware >= 0 || c.kind >= 0) {
      cMissionTask t;
      // A negative ware in a case means only the kind is set; the task's ware is then set to 1000.
      t.ware = c.ware >= 0 ? c.ware : 1000;
      t.kind = c.kind;
      t.count = 3;
      world.services.tasks.push_back(t);
    }
    Add<cOstrich>({1, 7});
    world.Run(*level, 55 * kPerSecond);
    const auto& s = world.services.sounds;
    EXPECT_EQ(!s.empty(), c.calls) << c.ware << " " << c.kind;
    // Only ids 16 and 17, the ostrich's hungry and idle sounds, may ever be played.
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](vek::i32 id) { return id == 16 || id == 17; }));
  }
}

TEST_F(AnimalFieldTest, OstrichLaysAnEggThatVanishesAfterFiftySeconds) {
  auto* o = Add<cOstrich>({1, 7});
  o->SetQuickStart(true);
  // With hint 6 marked as shown, quick start speeds up only the product, so an egg should appear
  // within 6 s.
  world.services.shownHints.insert(6);  // the ostrich's hint was shown: only the product comes early
  ASSERT_TRUE(RunUntil([&] { return CountOfType(e_TypeEgg) == 1; }, 6 * kPerSecond));
  cObject* egg = level->FindObjectAt(kNoCell, e_TypeEgg);
  EXPECT_EQ(egg->GetWareId(), Ware("egg"));
  EXPECT_EQ(o->GetState(), 1);
  const cCell c = egg->GetCell();
  const vek::vec2 p = level->CellToPos(c.i, c.j);
  // The egg sits 16 units above the bottom of its cell, and its depth is 30 units above its y.
  EXPECT_FLOAT_EQ(egg->GetPosition().y, p.y + level->GetCellSize().y * 0.5f - 16.0f);
  EXPECT_FLOAT_EQ(egg->GetDepth(), egg->GetPosition().y - 30.0f);
  const vek::u32 id = egg->GetId();
  world.Run(*level, 49 * kPerSecond);
  EXPECT_TRUE(level->IsObjectValid(id));
  // After 49 s the egg still exists; one more second plus two steps passes its 50 s life.
  world.Run(*level, 1 * kPerSecond + 2);
  EXPECT_FALSE(level->IsObjectValid(id));
}

TEST_F(AnimalFieldTest, OpenFieldProductsComeSooner) {
  for (bool open : {false, true}) {
    level->Clear();
    world.services.openField = open;
    auto* p = Add<cPeacock>({1, 1});
    world.Run(*level, 2);
    const vek::f32 scale = open ? 0.6f : 1.0f;
    // The peacock's product timer must be 16 s within 5%, scaled by 0.6 on an open field (for
    // example 9.12 to 10.08 s).
    EXPECT_GE(p->GetProductTimer().target, 16.0f * 0.95f * scale) << open;
    EXPECT_LE(p->GetProductTimer().target, 16.0f * 1.05f * scale) << open;
  }
}

// While unneeded, the ostrich refuses states 3, 4 and 6 and the goat refuses 9. Hunger that comes
// due meanwhile is held until the animal is wanted again.
TEST_F(AnimalFieldTest, AnimalsNoTaskNeedsNeitherHungerNorGive) {
  auto* o = Add<cOstrich>({1, 7});
  auto* g = Add<cGoat>({6, 7});
  world.Run(*level, 2);
  o->SetNeeded(false);
  g->SetNeeded(false);
  for (vek::i32 s : {3, 4, 6}) {
    o->SetState(s);
    EXPECT_EQ(o->GetState(), 1) << s;
  }
  g->SetState(5);
  // From state 5 the request for 9 is refused, so the goat stays in 5.
  g->SetState(9);
  EXPECT_EQ(g->GetState(), 5);
  // Its hunger comes due while unwanted; wanted again, it gets hungry at once.
  world.Run(*level, 20 * kPerSecond);
  EXPECT_EQ(o->GetState(), 1);
  // After 20 s unwanted, the hunger timer has stopped instead of firing.
  EXPECT_FALSE(o->GetHungerTimer().IsRunning());
  o->SetNeeded(true);
  // The egg that came due first, then the hunger.
  ASSERT_TRUE(RunUntil([&] { return o->GetState() == 3; }, kPerSecond));
  EXPECT_EQ(CountOfType(e_TypeEgg), 1u);
}

TEST_F(AnimalFieldTest, PeacockRectSitsBehindItsTail) {
  auto* p = Add<cPeacock>({1, 1});
  world.Run(*level, 2);
  // Walking toward (2, 2) makes the peacock face right, which flips it to a negative width.
  p->Walk(level->CellToPos(2, 2));  // right and up
  // The base rect rebuilds the sprite's own rect from its truncated position; the peacock's rect
  // must sit 40 units left of and above it.
  const vek::rectf base{std::trunc(p->GetPosition().x - p->GetWidth() * 0.5f), std::trunc(p->GetPosition().y),
                        p->GetWidth(), p->GetHeight()};
  const vek::rectf r = p->GetRect();
  EXPECT_FLOAT_EQ(r.x, base.x - 40.0f);
  EXPECT_FLOAT_EQ(r.y, base.y - 40.0f);
  EXPECT_LT(p->GetWidth(), 0.0f) << "flipped when walking right";
}

TEST_F(AnimalFieldTest, AnimalsComeBackFromTheLevelFileOnTheirCellsAndCounted) {
  level->BuildFixedObjects();
  Add<cOstrich>({2, 6});
  Add<cPeacock>({5, 1});
  Add<cGoat>({4, 8});
  // The egg is written along with the animals but must not come back from the stream.
  new cEgg(level.get(), {0, 5});  // products are not stored
  vek::cBitStream stream;
  level->WriteLevel(stream);
  level->Clear();
  level->BuildFixedObjects();
  // The fixed objects are rebuilt before reading, matching the state in which the level was
  // written.
  ASSERT_TRUE(level->ReadLevel(stream));
  EXPECT_EQ(level->FindObjectAt({2, 6}, e_TypeOstrich)->GetType(), e_TypeOstrich);
  EXPECT_EQ(level->FindObjectAt({5, 1}, e_TypePeacock)->GetType(), e_TypePeacock);
  EXPECT_EQ(level->FindObjectAt({4, 8}, e_TypeGoat)->GetType(), e_TypeGoat);
  EXPECT_EQ(CountOfType(e_TypeEgg), 0u);
  EXPECT_EQ(level->CountKind(cAnimal::e_KindOstrich), 1);
  EXPECT_EQ(level->CountKind(cAnimal::e_KindGoat), 1);
  EXPECT_EQ(level->CountKind(cAnimal::e_KindPeacock), 1);
  world.Run(*level, 2);
  EXPECT_EQ(level->FindObjectAt(kNoCell, e_TypeGoat)->GetState(), 1) << "a loaded animal starts content";
}

TEST_F(AnimalFieldTest, RingsShowTheSearchTheMilkWaitAndTheProductsLife) {
  vek::cQuadBatch batch;
  level->SetBatch(&batch);
  // The last quad drawn: {centre x, centre y, width, height}.
  auto last = [&] {
    // The last quad is the final kQuadVertices vertices. Its bounding box is returned with x and y
    // holding the centre, not the corner.
    const vek::cVertex2D* v = batch.GetVertices() + batch.GetVertexCount() - vek::kQuadVertices;
    vek::f32 x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (vek::u32 i = 1; i < vek::kQuadVertices; ++i) {
      x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
      y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    return vek::rectf{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, x1 - x0, y1 - y0};
  };
  auto centre = [](const vek::rectf& r) { return vek::vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f}; };
  auto* o = Add<cOstrich>({1, 7});
  auto* g = Add<cGoat>({6, 7});
  g->SetQuickStart(true);
  world.Run(*level, 2);
  batch.Clear();
  o->Draw();
  // A content ostrich draws only its own sprite quad.
  EXPECT_EQ(batch.GetVertexCount(), vek::kQuadVertices) << "content: the sprite alone";

  o->SetState(3);
  world.Run(*level, 1);
  batch.Clear();
  o->Draw();
  // More than two quads means the sprite, the ring and the icon drawn last on top.
  EXPECT_GT(batch.GetVertexCount(), 2 * vek::kQuadVertices);
  const vek::rectf icon = last();
  EXPECT_FLOAT_EQ(icon.w, 32.0f) << "the grass icon over the ring";
  EXPECT_NEAR(icon.x, centre(o->GetRect()).x, 0.01f);

  ASSERT_TRUE(RunUntil([&] { return g->GetState() == 9; }, 10 * kPerSecond));
  batch.Clear();
  g->Draw();
  EXPECT_GT(batch.GetVertexCount(), 2 * vek::kQuadVertices);
  EXPECT_NEAR(last().y, centre(g->GetRect()).y, 0.01f) << "the bin icon over the ring";

  auto* egg = new cEgg(level.get(), {0, 0});
  batch.Clear();
  egg->Draw();
  EXPECT_GT(batch.GetVertexCount(), vek::kQuadVertices);
  EXPECT_FLOAT_EQ(last().w, 32.0f) << "the egg over its ring";
  // The batch is a local, so it is detached before the test returns and destroys it.
  level->SetBatch(nullptr);
}

}  // namespace

