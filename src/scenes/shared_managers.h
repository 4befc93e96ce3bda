// SPDX-License-Identifier: MIT
// The single-instance managers every scene brings: score, coins, sound and characters. The first
// scene loaded keeps its set for the whole program; the set a later scene brings removes itself. So
// every scene adds the same set, from here.
#pragma once

namespace vorla {

class Engine;

void AddSharedManagers(Engine& engine);

}  // namespace vorla
