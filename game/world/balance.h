#pragma once
// The game's balance (upgrade effects per level, animal prices), the product table that makes
// every ware, and the two matrix helpers of the wavy path builder.
#include <vector>

#include "engine/core/types.h"
#include "engine/core/vec.h"

#include "game/app/balance_record.h"

// Makes the 21 wares in id order; display names come from the game's text table as it is now.
void BuildProductTable();

// Row-major rotation about z.
void MatrixRotationZ(vek::f32 out[16], vek::f32 angle);
// (x, y, z, 1) times the matrix, without the division by w.
vek::vec3 Vec3TransformCoord(const vek::vec3& v, const vek::f32 m[16]);

// The running game's balance record, or the defaults while no game gives one.
const cBalance& GameBalance();
