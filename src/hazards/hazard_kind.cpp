// SPDX-License-Identifier: MIT
#include "hazards/hazard_kind.h"

#include <algorithm>

#include "flow/game_manager.h"

namespace vorla {

namespace {

using GM = GameManager;
using E = RunnerEffect;
using A = Avoidance;

// Obstacles and mini enemies come from template lists and are cloned in passes of their own.
const HazardKind kKinds[] = {
    {"speedDown", "SpeedDownTrap", "SpeedDownTrap", &GM::speedDownTrapPrefab, nullptr, &GM::listSpeedDownTrap,
     "listSpeedDownTrap", true, 0, 0, -1, E::SlowDown, A::Pad},
    {"thorn", "ThornTrap", "ThornTrap", &GM::thornTrapPrefab, nullptr, &GM::listThornTrap, "listThornTrap",
     true, 1, 1, 0, E::Spikes, A::Spring},
    {"saw", "SawTrap", "Saw", &GM::sawTrapPrefab, nullptr, &GM::listSawTrap, "listSawTrap", true, 3, 4, 1,
     E::Kill, A::Sweep},
    {"fire", "FireTrap", "FireTrap", &GM::fireTrapPrefab, nullptr, &GM::listFireTrap, "listFireTrap", true, 2,
     2, 3, E::Burn, A::Jump},
    {"ice", "IceTrap", "IceTrap", &GM::iceTrapPrefab, nullptr, &GM::listIceTrap, "listIceTrap", true, 4, 3, 2,
     E::Freeze, A::Jump},
    {"torus", "TorusTrap", nullptr, &GM::torusTrapPrefab, nullptr, &GM::listTorusTrap, "listTorusTrap", true,
     -1, -1, -1, E::None, A::None},
    {"bullet", "Bullet", "Bullet", &GM::bulletPrefab, nullptr, &GM::listBullet, "listBullet", true, -1, -1, 4,
     E::Kill, A::Flies},
    {"obstacle", "Obstacle", "Obstacle", nullptr, &GM::listObstaclePrefab, &GM::listObstacle, "listObstacle",
     false, -1, -1, 5, E::Kill, A::Jump},
    {"miniEnemi", "MiniEnemi", "MiniEnemi", nullptr, &GM::listEnemisPrefab, &GM::listEnemis, "listEnemis",
     false, -1, -1, 6, E::Kill, A::Chase},
};

}  // namespace

// A view of the static table, not a copy, so it stays valid for the whole run.
std::span<const HazardKind> HazardKinds() { return kKinds; }

// Compares the text, not the pointers, and the first matching row wins. "Saw" finds the saw row
// here, while "SawTrap", its root tag, gives nullptr. The torus row has no touch tag, so the null
// check must come before the comparison.
const HazardKind* HazardByTouchTag(std::string_view tag) {
    for (const HazardKind& kind : kKinds)
        if (kind.touchTag && tag == kind.touchTag) return &kind;
    return nullptr;
}

// Every row needs a non-null tag, since it is compared unchecked. "SawTrap" finds the saw row here
// and "Saw" gives nullptr.
const HazardKind* HazardByTag(std::string_view tag) {
    for (const HazardKind& kind : kKinds)
        if (tag == kind.tag) return &kind;
    return nullptr;
}

// Collects touch tags by deadSlot rather than by row, so ice (2) comes before fire (3) although
// its row is later. The slots must run from 0 without a gap: the first number that no row holds
// ends the list, here 7, after seven tags. Rows with -1 are never matched.
std::vector<const char*> DeadlyTags() {
    std::vector<const char*> tags;
    for (int slot = 0;; ++slot) {
        const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [slot](const HazardKind& k) { return k.deadSlot == slot; });
        if (it == std::end(kKinds)) return tags;
        // A row with a deadSlot of 0 or more must therefore have a touch tag, or a null pointer
        // enters the list.
        tags.push_back(it->touchTag);
    }
}

}  // namespace vorla
