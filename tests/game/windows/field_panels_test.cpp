// The play windows leave the field to the player: with every task indicator and factory row a
// level brings in, a click anywhere on the field, on the delivery car or on the water pump
// goes past the windows to the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/app/level_table.h"
#include "game/app/sprite.h"
#include "game/windows/controls/mission_ctrl.h"
#include "game/windows/garden_bar_wf.h"
#include "game/world/car.h"
#include "tests/game/windows/play_fixture.h"

namespace playtest {
namespace {

class FieldPanels : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ASSERT_TRUE(sprites->Load("texture/world/images00.png"));
    gui->ShowWindow("garden");
    gui->ShowWindow("score");
    Settle();
  }
  cGardenWF* Garden() const { return Function<cGardenWF>("garden"); }
  // Whether a click at the point (GUI units, y upwards) is taken by a window: the mouse goes
  // there, then presses and lets go, as a player's click does.
  bool Taken(vek::f32 x, vek::f32 y) {
    const auto cx = static_cast<vek::i32>(x), cy = static_cast<vek::i32>(768.0f - y);
    gui->OnMouseMove(cx, cy);
    const bool down = gui->OnMouseButton(false, 0, cx, cy);
    gui->OnMouseButton(true, 0, cx, cy);
    return down;
  }
};

// Every level's panels: its first four tasks (the indicators the score window has) and one
// factory row for each product it asks for (up to the garden bar's three), all moved in.
TEST_F(FieldPanels, CarPumpAndFieldAnswerClicksWithEveryLevelsPanelsIn) {
  const cSprite car = FindSprite("images00", "car"), pump = FindSprite("images00", "pump");
  ASSERT_GT(car.width, 0.0f);
  ASSERT_GT(pump.width, 0.0f);
  // The parked car from the screen's left edge to its right end (its picture and the 40 units
  // of its cab that the field counts), the pump at the right edge with its rotor on top.
  const vek::rectf carRect{0.0f, cCar::kParkedY, cCar::kParkedX + car.width + 40.0f, car.height};
  const vek::rectf pumpRect{1024.0f - pump.width, 251.0f, pump.width, pump.height};
  const vek::rectf rotorRect{pumpRect.x + 30.0f, pumpRect.y + 148.0f, 70.0f, 70.0f};
  const vek::rectf field{130.0f, 130.0f, 740.0f, 540.0f};

  size_t mostTasks = 0;
  player.elapsedTime = 10.0f;
  // After the 45 levels, every panel the windows have at once: four tasks and three rows.
  for (int level = 0; level <= kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    std::vector<std::string> products;
    size_t tasks = 4;
    if (level < kLevelCount) {
      const cLevelRow* row = GetLevelRow(level);
      ASSERT_NE(row, nullptr);
      for (const cLevelTask& t : row->tasks)
        if (std::string(t.ware).rfind("product", 0) == 0 && products.size() < 3) products.push_back(t.ware);
      tasks = std::min<size_t>(row->tasks.size(), 4);
      mostTasks = std::max(mostTasks, tasks);
    } else {
      products = {"product00", "product01", "product01_1"};
    }
    host->SendWindowMessage("garden", 2, 20);  // every factory row parked
    for (const std::string& p : products) {
      const vek::i32 ware = g_pWareManager->GetWareId(p.c_str());
      Garden()->ShowFactoryOf(Garden()->FindParkedItem(), ware >= 0 ? ware : Ware("product00"));
    }
    for (size_t i = 0; i < 4; ++i) {
      auto* task = Control<cTaskCtrl>("score", "task" + std::to_string(i));
      ASSERT_NE(task, nullptr);
      if (i < tasks) task->StartMoveIn();
      else task->StartMoveOut();
    }
    Step(60);
    for (size_t i = 0; i < products.size(); ++i) ASSERT_EQ(Garden()->GetItem(static_cast<vek::u32>(i)).GetState(), cChainItem::e_Shown);

    for (const vek::rectf& r : {carRect, pumpRect, rotorRect, field}) {
      for (vek::f32 y = r.y + 2.0f; y < r.y + r.h - 1.0f; y += 6.0f)
        for (vek::f32 x = r.x + 2.0f; x < r.x + r.w - 1.0f; x += 6.0f)
          ASSERT_FALSE(Taken(x, y)) << "a panel over " << x << "," << y;
    }
    // Where the car was clicked in vain (screen pixels, y downwards).
    for (const vek::vec2 p : {vek::vec2{30, 388}, vek::vec2{60, 405}, vek::vec2{20, 440}, vek::vec2{120, 445}})
      EXPECT_FALSE(Taken(p.x, 768.0f - p.y)) << p.x << "," << p.y;
  }
  EXPECT_EQ(mostTasks, 4u) << "a level shows four orders";
}

}  // namespace
}  // namespace playtest
