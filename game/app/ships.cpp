/*
 * Moves ships along the course a fixed step at a time, each trailed by a rules-world emitter that
 * Update or Clear finishes when the ship leaves the list. A ship with people sounds its horn on
 * passing a quarter of the way and hands its people over on arrival. Also opens the water pump
 * once.
 */
#include "game/app/ships.h"

#include "game/app/game_rules.h"
#include "game/app/hints.h"
#include "game/app/rules_host.h"

namespace {
constexpr int kSoundHorn = 27;
constexpr int kSoundNewSort = 12;
}  // namespace

cShip& cShips::Add(int people, cHints* hints) {
  cShip ship;
  ship.people = people;
  ship.speed = people > 0 ? kPeopleSpeed : kSceneSpeed;
  ship.emitter = RulesWorld()->AddShipEmitter();
  // The drift starts where the ship does, not where a new emitter sits until the first step.
  if (ship.emitter) RulesWorld()->MoveEmitter(ship.emitter, CourseX(0.0f) + kDriftX, kCourseY + kDriftY);
  m_Ships.push_back(ship);
  // The tip doubles the front ship's speed, which is the new ship only when the list was empty
  // before this call.
  if (hints && hints->ShowTraining(2, 0)) m_Ships.front().speed *= 2.0f;
  return m_Ships.back();
}

void cShips::Step(cShip& ship) {
  if (ship.speed == 0.0f) return;
  iRulesWorld* world = RulesWorld();
  const vek::f32 before = ship.progress;
  ship.progress += ship.speed * cGameRules::kStep;
  if (ship.people > 0 && before < 0.25f && ship.progress >= 0.25f) world->PlaySound(kSoundHorn);
  // People are handed over on the step in which progress passes 1, the same step in which Update
  // removes the ship, so it happens once.
  if (ship.progress > 1.0f && ship.people > 0) world->AddPeople(ship.people);
  if (ship.emitter) world->MoveEmitter(ship.emitter, CourseX(ship.progress) + kDriftX, kCourseY + kDriftY);
}

void cShips::Update() {
  for (size_t i = 0; i < m_Ships.size();) {
    Step(m_Ships[i]);
    const vek::f32 p = m_Ships[i].progress;
    if (p < 0.0f || p > 1.0f) {
      if (m_Ships[i].emitter) RulesWorld()->FinishEmitter(m_Ships[i].emitter);
      // i is not incremented here: the next ship has moved down into slot i.
      m_Ships.erase(m_Ships.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void cShips::Clear() {
  for (const auto& ship : m_Ships)
    if (ship.emitter) RulesWorld()->FinishEmitter(ship.emitter);
  m_Ships.clear();
}

void cShips::OpenWaterPump() {
  if (RulesHost()->GetPumpState() != 0) return;
  RulesHost()->SetPumpState(1);
  iRulesWorld* world = RulesWorld();
  world->BurstAt("can", 50);
  world->BurstAt("pump", 50);
  world->PlaySound(kSoundNewSort);
}
