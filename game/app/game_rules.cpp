/*
 * Applies the game's rules to the current player: money and bank, upgrade levels and prices, time
 * grades and ratings, each level's missions, the car load matched against tasks, unlocks by level,
 * island progress and ships. Every method reads the player through CurrentPlayer() and acts on the
 * field through RulesWorld() and RulesHost(); without a player most of them do nothing or return 0
 * or false. StartLevel loads the level's snapshot and calls SetupLevelMissions, after which
 * UpdateMission runs once per step of kStep seconds until the mission is done and FinishLevel
 * records its time.
 */
#include "game/app/game_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/format.h"
#include "game/app/level_table.h"
#include "game/app/rules_host.h"

namespace {

// The price of the next level of each upgrade by its present level.
constexpr vek::i32 kUpgradePrices[6][3] = {
    {200, 600, 1000}, {300, 500, 800}, {100, 700, 0}, {250, 400, 600}, {150, 400, 600}, {350, 500, 900},
};

// Level 0 when there is no player or the index lies outside upgradeLevels, so callers treat an
// unknown upgrade as not bought.
int UpgradeLevel(const cPlayer* p, int upgrade) {
  return p && upgrade >= 0 && upgrade < static_cast<int>(p->upgradeLevels.size()) ? p->upgradeLevels[upgrade] : 0;
}

// Grows a counter vector to cover the index and counts it up.
void CountUp(std::vector<vek::i32>& counters, vek::i32 index) {
  // Grows with zeros up to index + 1: index 4 on an empty vector gives five counters, the last of
  // them 1. Callers check the index against the id limits first.
  if (counters.size() <= static_cast<size_t>(index)) counters.resize(static_cast<size_t>(index) + 1, 0);
  ++counters[static_cast<size_t>(index)];
}

}  // namespace

void cGameRules::SetMoney(vek::i32 value) {
  cPlayer* p = CurrentPlayer();
  if (!p) return;
  // Money never goes below zero, and the toolbars show the new amount at once.
  p->money = std::max(0, value);
  RulesWorld()->UpdateToolbars();
}

void cGameRules::SpendMoney(vek::i32 amount) {
  cPlayer* p = CurrentPlayer();
  // A player who cannot pay the whole amount pays nothing.
  if (!p || p->money < amount) return;
  p->money = std::max(0, p->money - amount);
  RulesWorld()->UpdateToolbars();
}

void cGameRules::SpendBank(vek::i32 amount) {
  cPlayer* p = CurrentPlayer();
  // Like SpendMoney but for the bank, and without updating the toolbars.
  if (p && p->bank >= amount) p->bank -= amount;
}

vek::i32 cGameRules::GetMoney() const {
  const cPlayer* p = CurrentPlayer();
  return p ? p->money : 0;
}

bool cGameRules::CanBuyUpgrade(int upgrade) const {
  if (upgrade < 0) return false;
  // Numbers above 5 are always buyable; only 0..5 have levels. Upgrade 2 stops at level 2 (its
  // price row ends in 0), the others at 3.
  if (upgrade > 5) return true;
  return UpgradeLevel(CurrentPlayer(), upgrade) < (upgrade == 2 ? 2 : 3);
}

vek::i32 cGameRules::GetUpgradePrice(int upgrade) const {
  // For example upgrade 1 at level 1 costs 500; a maxed upgrade or a number above 5 costs 0.
  if (upgrade > 5 || !CanBuyUpgrade(upgrade)) return 0;
  const int level = UpgradeLevel(CurrentPlayer(), upgrade);
  return level >= 0 && level < 3 ? kUpgradePrices[upgrade][level] : 0;
}

void cGameRules::BuyUpgrade(int upgrade) {
  cPlayer* p = CurrentPlayer();
  // Takes no money itself, and caps every upgrade at level 3 without asking CanBuyUpgrade.
  if (!p || upgrade < 0 || upgrade > 5 || p->upgradeLevels[upgrade] >= 3) return;
  ++p->upgradeLevels[upgrade];
  RulesWorld()->ApplyUpgrade(upgrade, p->upgradeLevels[upgrade]);
}

std::vector<int> cGameRules::GetUpgradesForSale() const {
  std::vector<int> sale;
  for (int u = 0; u < 6; ++u)
    if (CanBuyUpgrade(u)) sale.push_back(u);
  // Cheapest first; stable_sort keeps equal prices in index order. With every upgrade at level 0
  // the prices 200, 300, 100, 250, 150, 350 give 2, 4, 0, 3, 1, 5.
  std::stable_sort(sale.begin(), sale.end(),
                   [this](int a, int b) { return GetUpgradePrice(a) < GetUpgradePrice(b); });
  return sale;
}

int cGameRules::GetTimeGrade() const {
  const cPlayer* p = CurrentPlayer();
  if (!p) return 0;
  const vek::f32 limit = p->mission.timeLimit;
  const vek::f32 elapsed = p->elapsedTime;
  // Grade 0 when the level has no time limit or the player finished within it, 1 within one and a
  // half times the limit, 2 beyond. With a limit of 100: 120 seconds gives 1, 160 gives 2.
  if (limit < std::numeric_limits<vek::f32>::epsilon() || elapsed <= limit) return 0;
  return elapsed < 1.5f * limit ? 1 : 2;
}

vek::f32 cGameRules::GetTimeGradeProgress() const {
  const cPlayer* p = CurrentPlayer();
  if (!p) return 0.0f;
  const vek::f32 limit = p->mission.timeLimit;
  const vek::f32 elapsed = p->elapsedTime;
  if (limit < std::numeric_limits<vek::f32>::epsilon()) return 0.0f;
  // Progress through the present grade's band: with a limit of 100, 40 seconds gives 0.4 and 120
  // gives (120 - 100) / 50 = 0.4 of the second band; beyond 150 it is 0.
  if (elapsed < limit) return elapsed / limit;
  if (elapsed < 1.5f * limit) return (elapsed - limit) / (0.5f * limit);
  return 0.0f;
}

namespace {

// A rating: `count` things in grades of `per`; above the top grade the progress is full.
// The result: whether the count is at most four grades and one.
bool Rating(int count, int per, const char* key, vek::string* text, int* progress) {
  // With per 5 a count of 13 gives grade 2 with 3 inside it and the text for key "Rate2"; 23 gives
  // grade 4 with the progress shown full (5).
  int grade = count / per;
  int within = count % per;
  if (grade >= 4) {
    grade = 4;
    within = per;
  }
  if (text) *text = RulesWorld()->GetText(vek::Formatted("%s%i", key, grade));
  if (progress) *progress = within;
  // True up to 4 * per (20 for per 5), false from one more.
  return count < 4 * per + 1;
}

}  // namespace

bool cGameRules::GetRate(vek::string* text, int* progress) const {
  const cPlayer* p = CurrentPlayer();
  // Counts the levels finished within their time limit, i.e. the recorded grades of 0.
  const int count = p ? static_cast<int>(std::count(p->timeGrades.begin(), p->timeGrades.end(), 0)) : 0;
  return Rating(count, 5, "Rate", text, progress);
}

void cGameRules::RecordTimeGrade(int level, int grade) {
  cPlayer* p = CurrentPlayer();
  if (!p || level < 0 || level >= kLevelCount) return;
  grade = std::clamp(grade, 0, 2);
  const auto index = static_cast<size_t>(level);
  // Levels skipped when growing are filled with grade 2 so they count for nothing in GetRate:
  // grades of size 2 and level 4 with grade 0 become [.., .., 2, 2, 0].
  if (p->timeGrades.size() <= index) {
    p->timeGrades.resize(index, 2);
    p->timeGrades.push_back(grade);
  } else {
    // Keeps the best, i.e. lowest, grade over every attempt at the level.
    p->timeGrades[index] = std::min(p->timeGrades[index], grade);
  }
}

bool cGameRules::GetIslandRate(vek::string* text, int* progress) const {
  // Built buildings rated in grades of 10.
  return Rating(RulesWorld()->CountBuiltBuildings(), 10, "IslandRate", text, progress);
}

const char* cGameRules::GetMedalArea(int medal) {
  switch (medal) {
    case 1: return "silver";
    case 2: return "bronze";
    // Medal 0 and any number other than 1 or 2 map to gold.
    default: return "gold";
  }
}

const cSprite& cGameRules::GetMedalSprite(int medal) const {
  const int i = medal >= 0 && medal <= 2 ? medal : 0;
  // A texture of 0 marks a sprite not yet looked up; the lookup runs on first use and the result
  // stays in m_MedalSprites.
  if (m_MedalSprites[i].texture == 0) FindSprite(m_MedalSprites[i], "houses05", GetMedalArea(i));
  return m_MedalSprites[i];
}

std::vector<cPathKey> cGameRules::BuildWavyPath(vek::f32 ax, vek::f32 ay, vek::f32 bx, vek::f32 by,
                                                vek::f32 duration, int bends, vek::f32 amplitude) {
  // The path starts at a at time 0 and ends at b at the full duration.
  std::vector<cPathKey> keys{{ax, ay, 0.0f}};
  const vek::f32 dx = bx - ax;
  const vek::f32 dy = by - ay;
  const vek::f32 length = std::sqrt(dx * dx + dy * dy);
  // The direction from a to b turned a quarter turn to the left (none when a is b).
  const vek::f32 sx = length > 0.0f ? -dy / length : 0.0f;
  const vek::f32 sy = length > 0.0f ? dx / length : 0.0f;
  // Each bend sits at (i + 0.5) / bends of the way and time, pushed to alternate sides. For a =
  // (0, 0), b = (10, 0), two bends, amplitude 1 and duration 4: keys (0, 0, 0), (2.5, 1, 1), (7.5,
  // -1, 3), (10, 0, 4). Zero bends give only the ends.
  for (int i = 0; i < bends; ++i) {
    const vek::f32 t = (static_cast<vek::f32>(i) + 0.5f) / static_cast<vek::f32>(bends);
    const vek::f32 side = i % 2 == 0 ? amplitude : -amplitude;
    keys.push_back({ax + dx * t + sx * side, ay + dy * t + sy * side, t * duration});
  }
  keys.push_back({bx, by, duration});
  return keys;
}

bool cGameRules::SetupLevelMissions(int level) {
  cPlayer* p = CurrentPlayer();
  if (!p) return false;
  iRulesWorld* world = RulesWorld();
  world->ResetTaskIndicators();
  world->SendWindowMessage("garden", 2, 20);
  m_LevelFlags = 0;
  p->mission.Clear();
  // A negative level means the selected level, continued: the clock, issued tasks and money below
  // are then kept.
  p->currentLevel = level >= 0 ? level : p->selectedLevel;
  m_SetupFlag = false;
  const cLevelRow* row = GetLevelRow(p->currentLevel);
  // Without a row for the level the mission has no tasks and no time limit.
  if (row) {
    p->mission.timeLimit = static_cast<vek::f32>(row->timeLimit);
    for (const cLevelTask& t : row->tasks) {
      cMissionTask task;
      task.ware = RulesHost()->GetWareId(t.ware);
      task.count = t.count;
      task.startTime = t.startTime;
      p->mission.tasks.push_back(task);
    }
    m_LevelFlags = row->flags;
    m_SetupFlag = row->setupFlag;
  }
  // Only the next unplayed level carries the name of the building it leads to.
  if (p->currentLevel == p->levelProgress) p->mission.name = GetLevelBuilding(p->currentLevel);
  // With the institute built, bit 2 is set for levels that have no flags of their own or already
  // ask for flag 2.
  if (world->IsBuildingBuilt("institute00") && (m_LevelFlags == 0 || GetLevelFlag(2))) m_LevelFlags |= 1u << 2;
  // A new attempt at the level: whether it can still be won is judged afresh.
  m_ReachSteps = 0;
  m_OutOfReachChecks = 0;
  m_bToldOutOfReach = false;
  if (level >= 0) {
    p->activeTasks.clear();
    p->nextPendingTask = 0;
    p->elapsedTime = 0.0f;
    p->money = row ? std::max(0, row->money) : 0;
    world->UpdateToolbars();
  }
  // Water is refilled only on a fresh start, with the pump on and hint flag 1 set.
  if (RulesHost()->GetPumpState() != 0 && p->hintFlags.size() > 1 && p->hintFlags[1] != 0 && level >= 0)
    world->RefillToolCellWater();
  if (level >= 0) world->SwitchWindow("mission_start", 2);
  return true;
}

void cGameRules::UpdateMission() {
  cPlayer* p = CurrentPlayer();
  if (!p) return;
  iRulesWorld* world = RulesWorld();
  // A lesson, or a tip that holds the field until it is answered, holds the level's clock
  // too: the medal is judged on the time the player could play.
  if (!p->mission.done && world->GetActiveHint() < 0 && !world->IsFieldHeldByHint()) {
    if (!p->activeTasks.empty()) p->elapsedTime += kStep;
    if (p->elapsedTime > 0.5f) world->BindTaskControls(p->activeTasks);
    m_Animations.StepLevelAnimation();
    const auto pending = static_cast<vek::i32>(p->mission.tasks.size());
    // At most one task is issued per step, and only while fewer than kMaxActiveTasks are active.
    if (p->nextPendingTask < pending && static_cast<int>(p->activeTasks.size()) < kMaxActiveTasks) {
      const cMissionTask& next = p->mission.tasks[static_cast<size_t>(p->nextPendingTask)];
      // A player who has finished every issued task gets the next one at once: the clock
      // stands still without tasks, so waiting for its start time would never end.
      const bool due = next.startTime == 0.0f || next.startTime <= p->elapsedTime || p->activeTasks.empty();
      if (due) {
        p->activeTasks.push_back(next);
        world->UpdateNeedFlags(0);
        ++p->nextPendingTask;
      }
    }
    bool indicatorsDone = true;
    for (int i = 0; i < kMaxActiveTasks; ++i) {
      const int state = world->GetTaskIndicatorState(i);
      // Every indicator slot must be unused (negative) or in state 2.
      indicatorsDone = indicatorsDone && (state < 0 || state == 2);
    }
    // The level is won only when every task was issued and met, the indicators are done, no hint
    // shows and the car is in state 1; FinishLevel runs before the save so the save holds the
    // recorded time.
    if (p->activeTasks.empty() && p->nextPendingTask >= static_cast<vek::i32>(p->mission.tasks.size()) &&
        indicatorsDone && world->GetActiveHint() < 0 && world->GetCarState() == 1) {
      p->mission.done = 1;
      FinishLevel();
      p->SaveGame(-1);
      world->SwitchWindow("mission_finish", 2);
    }
    if (!p->mission.done) StepMissionReach();
    // The holes of a new layout come into view when their animation ends.
    if (m_Animations.StepHolesAnimation()) world->ShowHiddenHoles();
  }
  // Ships leave every 50 seconds of steps on levels above 0, even while a hint holds the field or
  // after the mission is done.
  if (p->currentLevel > 0) {
    m_ShipTimer += kStep;
    if (m_ShipTimer >= 50.0f) {
      world->LaunchShip();
      m_ShipTimer = 0.0f;
    }
  }
}

void cGameRules::StepMissionReach() {
  // Checks every 30 steps; three checks in a row out of reach (90 steps) tell the player once per
  // attempt, and a check in reach starts the count again.
  if (++m_ReachSteps < 30) return;
  m_ReachSteps = 0;
  iRulesWorld* world = RulesWorld();
  m_OutOfReachChecks = world->IsMissionOutOfReach() ? m_OutOfReachChecks + 1 : 0;
  if (m_OutOfReachChecks >= 3 && !m_bToldOutOfReach) {
    m_bToldOutOfReach = true;
    world->TellMissionOutOfReach();
  }
}

cMissionTask* cGameRules::FindDirectTask(vek::i32 ware) const {
  cPlayer* p = CurrentPlayer();
  if (!p) return nullptr;
  // The first active task for the ware that is not empty; the pointer goes into the player's
  // activeTasks and stays valid only while that vector is unchanged.
  for (auto& task : p->activeTasks)
    if (!task.IsEmpty() && task.ware == ware) return &task;
  return nullptr;
}

cMissionTask* cGameRules::FindTaskThroughChain(vek::i32 ware) const {
  if (cMissionTask* task = FindDirectTask(ware)) return task;
  iRulesWorld* world = RulesWorld();
  // Follows the factory chain at most two steps: the ware, what a factory makes of it, and what is
  // made of that.
  const vek::i32 product = world->GetFactoryProduct(ware);
  if (product < 0) return nullptr;
  if (cMissionTask* task = FindDirectTask(product)) return task;
  const vek::i32 next = world->GetFactoryProduct(product);
  return next < 0 ? nullptr : FindDirectTask(next);
}

cMissionTask* cGameRules::FindTaskForWare(vek::i32 ware) const {
  if (cMissionTask* task = FindDirectTask(ware)) return task;
  // Only plant sorts are matched through factories.
  return RulesWorld()->IsPlantSort(ware) ? FindTaskThroughChain(ware) : nullptr;
}

vek::i32 cGameRules::CountChainUnits(vek::i32 ware) const {
  iRulesWorld* world = RulesWorld();
  if (!world->IsPlantSort(ware)) return 0;
  vek::i32 units = 0;
  vek::i32 input = ware;
  // For a chain A to B to C the units are A's factory stock plus B in transfer, then B's stock
  // plus C in transfer.
  for (int step = 0; step < 2; ++step) {
    const vek::i32 product = world->GetFactoryProduct(input);
    if (product < 0) break;
    units += world->GetFactoryStock(input) + world->CountTransfers(product);
    input = product;
  }
  return units;
}

void cGameRules::PrepareCarLoad() {
  cPlayer* p = CurrentPlayer();
  if (!p) return;
  // Each unit counted its task down as it was loaded: a task taking a ware directly wanted
  // the load's units of that ware on top of the count it still shows.
  const std::vector<vek::i32> loaded = p->carLoad;
  for (size_t i = 0; i < p->carLoad.size(); ++i) {
    const vek::i32 ware = p->carLoad[i];
    if (ware == kNoWare) continue;
    const cMissionTask* task = FindTaskThroughChain(ware);
    const auto kept = std::count(p->carLoad.begin(), p->carLoad.begin() + static_cast<std::ptrdiff_t>(i), ware);
    const auto onBoard = task && task->ware == ware ? std::count(loaded.begin(), loaded.end(), ware) : 0;
    // A plant ware 5 feeding a task for ware 7 that still wants 2, with 1 unit in its chain and a
    // load of [5, 5, 5]: the first unit stays (0 + 1 < 2), the second goes (1 + 1), the third goes
    // too since the second no longer counts, leaving [5, none, none].
    if (!task || kept + CountChainUnits(ware) >= task->count + onBoard) p->carLoad[i] = kNoWare;
  }
}

vek::i32 cGameRules::SellCarLoad() {
  cPlayer* p = CurrentPlayer();
  if (!p) return 0;
  iRulesWorld* world = RulesWorld();
  vek::i32 earnings = 0;
  std::vector<cMissionTask*> sold;
  // A unit an active task takes directly earns its price; any other unit goes into a factory.
  for (vek::i32 ware : p->carLoad) {
    if (ware == kNoWare) continue;
    if (cMissionTask* task = FindDirectTask(ware)) {
      earnings += world->GetWarePrice(ware);
      sold.push_back(task);
    } else {
      world->AddFactoryInput(ware);
    }
  }
  for (cMissionTask* task : sold) {
    // Tasks whose count has reached zero are emptied only after the whole load is counted, so
    // later units of the same ware still find them.
    if (task->count > 0 || task->IsEmpty()) continue;
    world->UpdateNeedFlags(task->ware);
    task->ware = kNoWare;
  }
  p->carLoad.clear();
  if (earnings != 0) world->PlaySound(0);
  // The earnings are returned, not added to the player's money here.
  return earnings;
}

void cGameRules::CountProduced(vek::i32 ware) {
  cPlayer* p = CurrentPlayer();
  // Ids outside the player's limits are ignored.
  if (p && ware >= 0 && ware < cPlayer::kMaxWareIds) CountUp(p->produced, ware);
}

void cGameRules::CountAnimalBought(vek::i32 kind) {
  cPlayer* p = CurrentPlayer();
  if (p && kind >= 0 && kind < cPlayer::kMaxAnimalKinds) CountUp(p->animalsBought, kind);
}

void cGameRules::DecWareTask(vek::i32 ware) {
  cPlayer* p = CurrentPlayer();
  if (!p) return;
  // Counts down every active task of the ware, with no floor at zero.
  for (auto& task : p->activeTasks)
    if (task.ware == ware) --task.count;
}

void cGameRules::DecKindTask(vek::i32 kind) {
  cPlayer* p = CurrentPlayer();
  if (!p) return;
  for (auto& task : p->activeTasks) {
    if (task.kind != kind) continue;
    // A task of a kind stops matching once its count reaches zero.
    if (--task.count <= 0) task.kind = -1;
  }
}

void cGameRules::FinishLevel() {
  cPlayer* p = CurrentPlayer();
  if (!p) return;
  RulesWorld()->ClearLevel();
  p->carLoad.clear();
  // The grade is taken from the clock as it stands at the finish.
  m_LastTimeGrade = GetTimeGrade();
  if (p->currentLevel >= 0) {
    const auto index = static_cast<size_t>(p->currentLevel);
    // Grows with zeros so each level's time sits at its own index.
    if (p->levelTimes.size() <= index) p->levelTimes.resize(index + 1, 0.0f);
    p->levelTimes[index] = p->elapsedTime;
  }
  // A level that opens a new holes layout brings its holes in at the next level's start.
  if (GetLevelFlag(2)) m_Animations.RestartHolesAnimation();
}

int cGameRules::SortsForLevel(int level) {
  // For example level 10 offers 3 sorts and level 31 on offers 7.
  if (level < 1) return 0;
  if (level < 4) return 1;
  if (level < 9) return 2;
  if (level < 14) return 3;
  if (level < 19) return 4;
  if (level < 23) return 5;
  if (level < 31) return 6;
  return 7;
}

int cGameRules::AnimalsForLevel(int level) {
  // -1 before level 6, and kind 3 from level 36.
  if (level < 6) return -1;
  if (level < 13) return 0;
  if (level < 22) return 1;
  if (level < 36) return 2;
  return 3;
}

void cGameRules::SetUnlocksByLevel(cPlayer& player, int level, int layoutCount) {
  player.lastSort = SortsForLevel(level);
  // An animal is in the shop from the first level that asks for its ware; one the awards gave
  // earlier stays.
  player.animalKinds = std::max(player.animalKinds, AnimalsForLevel(level));
  player.holesLayout = HolesForLevel(level, layoutCount);
}

int cGameRules::HolesForLevel(int level, int layoutCount) {
  // Capped by the layouts there are: level 15 gives 3, or 2 with only three layouts.
  int holes = level < 1 ? 0 : level < 4 ? 1 : level < 12 ? 2 : level < 19 ? 3 : 4;
  if (layoutCount > 0) holes = std::min(holes, layoutCount - 1);
  return holes;
}

bool cGameRules::StartLevel(int level) {
  cPlayer* p = CurrentPlayer();
  if (!p) return false;
  iRulesWorld* world = RulesWorld();
  // The level animation restarts before the snapshot loads and the missions are set up.
  m_Animations.RestartLevelAnimation();
  p->LoadGame(level);
  world->ShowLevel();
  SetupLevelMissions(level);
  // The unlocks of the level being played (the selected one when the main save continues).
  SetUnlocksByLevel(*p, p->currentLevel, world->GetHolesLayoutCount());
  // The snapshot's field was laid out with the layout of the level before; a level whose
  // layout is a larger one gets its holes now, so the field played is the one a continued
  // game loads from the main save.
  world->AddLayoutHoles();
  CheckShips();
  world->SwitchWindow("garden", 1);
  world->UpdateToolbars();
  return true;
}

bool cGameRules::AdvanceIsland() {
  cPlayer* p = CurrentPlayer();
  if (!p) return false;
  // The progress counts up even when there is no gardener or the save fails and false is returned.
  ++p->levelProgress;
  iRulesWorld* world = RulesWorld();
  if (!world->HasGardener()) return false;
  if (!p->SaveGame(p->levelProgress)) return false;
  world->ResetGardenerWork();
  p->selectedLevel = -1;
  return true;
}

bool cGameRules::SaveBetweenLevels() {
  cPlayer* p = CurrentPlayer();
  // Nothing is saved while a selected level is replayed or in island mode 2.
  if (!p || p->selectedLevel >= 0 || RulesWorld()->GetIslandMode() == 2) return false;
  return p->SaveGame(-1);
}

bool cGameRules::NextHolesLayout() {
  cPlayer* p = CurrentPlayer();
  // Stops at the last layout.
  if (!p || p->holesLayout >= RulesWorld()->GetHolesLayoutCount() - 1) return false;
  ++p->holesLayout;
  return true;
}

bool cGameRules::AwardNextSort() {
  cPlayer* p = CurrentPlayer();
  iRulesWorld* world = RulesWorld();
  // Succeeds only when the world has a sort after the last one unlocked.
  if (!p || !world->HasPlantSort(p->lastSort + 1)) return false;
  ++p->lastSort;
  world->PlaySound(12);
  world->SendWindowMessage("garden", 1, 0);
  return true;
}

bool cGameRules::AwardNextAnimal() {
  cPlayer* p = CurrentPlayer();
  // Animal kinds stop at 3.
  if (!p || p->animalKinds + 1 >= 4) return false;
  ++p->animalKinds;
  RulesWorld()->PlaySound(12);
  RulesWorld()->SendWindowMessage("garden", 1, 0);
  return true;
}

bool cGameRules::IsIslandReady() const { return IsIslandReadyIn(RulesWorld()->GetIslandMode()); }

bool cGameRules::IsIslandReadyIn(int mode) const {
  const cPlayer* p = CurrentPlayer();
  iRulesWorld* world = RulesWorld();
  // Mode 2 is always ready; mode 1 needs seven levels done and the training step absent or at 3.
  if (mode == 2) return true;
  if (mode != 1 || !p) return false;
  const int step = world->GetTrainingStep();
  return p->levelProgress >= 7 && (step < 0 || step == 3);
}

bool cGameRules::HasIslandProgress() const {
  const cPlayer* p = CurrentPlayer();
  return (p && p->levelProgress > 0) || RulesWorld()->GetIslandMode() == 2;
}

void cGameRules::CheckShips() {
  iRulesWorld* world = RulesWorld();
  if (world->IsShipUnderway()) return;
  // Room is the houses' values less the people there; one ship for all of it is sent only when
  // none is underway.
  const int room = world->SumHouseValues() - world->CountPeople();
  if (room <= 0) return;
  world->ClearShips();
  world->SendShip(room);
}

vek::i32 cGameRules::ClampToBank(vek::i32 price) const {
  const cPlayer* p = CurrentPlayer();
  const vek::i32 bank = p ? p->bank : 0;
  if (price <= bank) return price;
  // A price above the bank leaves 5 in it: bank 20 and price 30 give 15, while a bank under 5 is
  // spent whole.
  return bank < 5 ? bank : bank - 5;
}
