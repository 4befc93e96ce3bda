// SPDX-License-Identifier: MIT
// The measures every level piece is built to.
//
// A block's position is the centre of its bottom face. Ground and turn blocks are 3 (x) by 2 (y) by 3
// (z), so the sizes the conductor measures from their renderers are (3, 2, 3) and the path steps by 3.
// A stair is the same block with its top stepping down by 1 towards local +x: a forward run turns it
// to 270 degrees (local +x along +z), and the piece after it lies 1 lower. Traps replace a ground
// block: a full block with the plate on its top. The saw trap's renderer is 3 long along local x (the
// run) but sits 1 unit behind its position, because the generator puts the trap 1 past the cursor;
// its footprint is then exactly that of a ground block at the cursor. Obstacles, mini enemies and
// runners stand on a block's top: their position is at their feet, at block position + (0, 2, 0).
// Coins, pickups and the fireball have their position at their centre. A rock is put 1 below its
// turn block's position; its body reaches up to touch the block's underside and hangs down from it.
#pragma once

#include "platform/math.h"

namespace vorla::geometry {

inline constexpr Vec3 kBlockSize{3, 2, 3};
inline constexpr Vec3 kBlockCenter{0, 1, 0};  // of the block's box, from its position
inline constexpr float kBlockTop = 2;
inline constexpr float kStairDrop = 1;
inline constexpr float kSawShift = 1;  // the generator's shift of a saw trap past the cursor

// The runner's character mover: its position is at the capsule's bottom.
inline constexpr float kRunnerRadius = 0.4f;
inline constexpr float kRunnerHeight = 1.6f;

// The fireball: a trigger sphere a little larger than its mover, so a touch is seen as a trigger
// contact before the two movers push each other apart.
inline constexpr float kFireBallTriggerRadius = 0.6f;
inline constexpr float kFireBallMoverRadius = 0.5f;

// Rocks hang from the underside of the turn block, which is this far above their position.
inline constexpr float kRockHang = 1;

}  // namespace vorla::geometry
