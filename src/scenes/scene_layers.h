// SPDX-License-Identifier: MIT
// Physics layers of the level scenes. The recycler meets only the path layer, so it sweeps the
// pieces the runner has passed and never the runner, the fireball or the scenery around the start.
#pragma once

#include <cstdint>

namespace vorla::layers {

inline constexpr std::uint32_t kPath = 0;  // pooled pieces and what stands on them
inline constexpr std::uint32_t kRunner = 1;
inline constexpr std::uint32_t kFireBall = 2;
inline constexpr std::uint32_t kRecycler = 3;
inline constexpr std::uint32_t kScenery = 4;  // fixed blocks that are never recycled

constexpr std::uint32_t Bit(std::uint32_t layer) { return 1u << layer; }

}  // namespace vorla::layers
