#include "game/play/mission_reach.h"

#include <algorithm>
#include <set>

#include "game/app/garden_services.h"
#include "game/app/player.h"
#include "game/app/rules_host.h"
#include "game/world/animal.h"
#include "game/world/level.h"
#include "game/world/tools.h"
#include "game/world/ware_manager.h"

namespace {

// The animal kind that makes a ware: 0 ostrich (eggs), 1 goat (milk), 2 hive (honey),
// 3 peacock (nibs); -1 for any other ware.
vek::i32 MakerKind(vek::i32 ware) {
  static const char* const kWares[] = {"egg", "milk", "honey", "nib"};
  for (vek::i32 kind = 0; kind < 4; ++kind)
    if (g_pWareManager->GetWareId(kWares[kind]) == ware) return kind;
  return -1;
}

}  // namespace

bool IsMissionOutOfReach(cLevel& level, iGardenServices& services, iRulesWorld& rules, const cPlayer& player) {
  if (!g_pWareManager || player.mission.done) return false;
  // The orders left: the open ones that still want units, and those not issued yet.
  std::vector<const cMissionTask*> left;
  for (const cMissionTask& t : player.activeTasks)
    if (!t.IsEmpty() && t.count > 0) left.push_back(&t);
  for (size_t i = static_cast<size_t>(std::max(player.nextPendingTask, 0)); i < player.mission.tasks.size(); ++i)
    if (!player.mission.tasks[i].IsEmpty()) left.push_back(&player.mission.tasks[i]);
  if (left.empty()) return false;

  const vek::i32 money = player.money;
  auto affords = [&](vek::i32 price) { return price >= 0 && price <= money; };
  auto animalWithin = [&](vek::i32 kind) {
    return level.CountKind(kind) > 0 || (kind <= player.animalKinds && affords(services.GetAnimalPrice(kind)));
  };
  // Every ware that serves an order: the order's own, and what its factories (one or two
  // steps before it) take.
  std::set<vek::i32> serving;
  for (const cMissionTask* t : left) {
    if (t->kind >= 0 && animalWithin(t->kind)) return false;
    if (t->ware == static_cast<vek::i32>(kNoWare)) continue;
    serving.insert(t->ware);
    for (vek::u32 id = 0; id < g_pWareManager->GetCount(); ++id) {
      const vek::i32 product = rules.GetFactoryProduct(static_cast<vek::i32>(id));
      if (product < 0) continue;
      if (product == t->ware || rules.GetFactoryProduct(product) == t->ware) serving.insert(static_cast<vek::i32>(id));
    }
  }
  for (const vek::i32 ware : serving) {
    // Something on its way: in a factory, flying, in the car.
    if (rules.GetFactoryStock(ware) > 0 || level.CountTransfers(ware) > 0) return false;
    for (const vek::i32 loaded : player.carLoad)
      if (loaded == ware) return false;
    // An animal that makes it, or one the shop offers within the money.
    if (const vek::i32 kind = MakerKind(ware); kind >= 0 && animalWithin(kind)) return false;
    // A seed the shop offers within the money.
    const cWare& w = g_pWareManager->GetWare(static_cast<vek::u32>(ware));
    if (w.GetType() == e_WareTypeSort && ware <= player.lastSort && affords(w.GetPrice())) return false;
  }
  // On the field or in the bin.
  for (cObject* o : level.GetRegistry()) {
    if (serving.count(static_cast<vek::i32>(o->GetWareId()))) return false;
    if (o->IsType(e_TypeToolBin))
      for (const vek::u32 item : static_cast<const cToolBin*>(o)->GetItems())
        if (serving.count(static_cast<vek::i32>(item))) return false;
  }
  return true;
}
