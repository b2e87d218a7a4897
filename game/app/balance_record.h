#pragma once
// The game's balance record: upgrade effects per upgrade level and the animal prices. The
// play field holds the running game's record; the application hands it to scripts ("gb").
#include <vector>

#include "engine/core/types.h"

// Upgrades 0..5: gardener speed, water volume, bin volume, watering, weeding and bin times.
// Each row has one entry per upgrade level 0..3.
struct cBalance {
  std::vector<vek::i32> waterVolume{3, 4, 5, 6};
  vek::f32 pumpTime = 0.3f;
  std::vector<vek::i32> binVolume{3, 4, 5, 6};
  std::vector<vek::f32> gardenerSpeed{280.0f, 310.0f, 340.0f, 370.0f};
  std::vector<vek::f32> wateringTime{1.1f, 0.8f, 0.6f, 0.4f};
  std::vector<vek::f32> weedingTime{1.1f, 0.8f, 0.6f, 0.4f};
  std::vector<vek::f32> binTime{0.9f, 0.7f, 0.5f, 0.4f};
  vek::i32 ostrichPrice = 300;
  vek::i32 goatPrice = 100;
  vek::i32 hivePrice = 200;
  vek::i32 peacockPrice = 400;

  // The value of upgrade u (0..5, in the order above) at a level; 0 outside the table.
  vek::f32 GetFloat(vek::i32 upgrade, vek::i32 level) const;
};

inline vek::f32 cBalance::GetFloat(vek::i32 upgrade, vek::i32 level) const {
  if (level < 0) return 0.0f;
  const auto at = [level](const auto& row) {
    return static_cast<size_t>(level) < row.size() ? static_cast<vek::f32>(row[static_cast<size_t>(level)]) : 0.0f;
  };
  switch (upgrade) {
    case 0: return at(gardenerSpeed);
    case 1: return at(waterVolume);
    case 2: return at(binVolume);
    case 3: return at(wateringTime);
    case 4: return at(weedingTime);
    case 5: return at(binTime);
    default: return 0.0f;
  }
}
