// SPDX-License-Identifier: MIT
// The kinds of hazard as data: one row per kind names its tags, its template and pool on the
// conductor, what touching it does to the runner and what a player must do about it. Every place
// that deals with all kinds loops over this table, so a new trap is one template plus one row.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vorla {

class GameManager;
class SceneObject;

// What the runner does when it touches the kind's touch tag.
enum class RunnerEffect { None, SlowDown, Kill, Burn, Freeze, Spikes };

// What whoever steers the runner must do about the kind.
enum class Avoidance {
    None,    // harmless to touch
    Pad,     // slows the runner: better jumped over
    Jump,    // deadly where it stands
    Sweep,   // deadly, and slides to and fro
    Spring,  // deadly, and springs up when touched
    Flies,   // deadly, and flies down the run
    Chase,   // deadly, and runs at the runner
};

struct HazardKind {
    const char* name;                   // for logs and traces
    const char* tag;                    // on the template's root
    const char* touchTag;               // on the collider that the runner reacts to; nullptr when none
    SceneObject* GameManager::*prefab;  // the template, or nullptr for a template list
    std::vector<SceneObject*> GameManager::*prefabs;  // the templates, or nullptr for a single one
    std::vector<SceneObject*> GameManager::*pool;
    const char* poolName;
    bool trapPass;  // cloned in the trap passes of the first frame, in table order
    int pickSlot;   // place in the trap choice by score, -1 when the choice never gives it
    int fromStep;   // the score step (score div scoreToCreateNewTrap) from which the choice may give it
    int deadSlot;   // place among the runner's deadly tags, -1 when not deadly
    RunnerEffect effect;
    Avoidance avoidance;
};

// Rows in the order of the trap passes that clone them.
std::span<const HazardKind> HazardKinds();

// The kind whose touch tag is `tag`, or nullptr.
const HazardKind* HazardByTouchTag(std::string_view tag);
// The kind whose template root carries `tag`, or nullptr.
const HazardKind* HazardByTag(std::string_view tag);

// The runner's deadly tags, in the order it lists them.
std::vector<const char*> DeadlyTags();

}  // namespace vorla
