// SPDX-License-Identifier: MIT
// The selectable characters, in character-index order, and the two things made of each: the model
// the selection screen shows (a template) and the runner of a level (a live object, inactive until
// the conductor picks it). Each figure is built from primitives, faces +z and has its feet at its
// object's position.
#pragma once

#include <span>

#include "platform/math.h"

namespace vorla {

class Engine;
class SceneObject;
class GameManager;
class CameraController;

enum class Figure { Kid, Robot, Blob, Ranger };

struct CharacterLook {
    const char* name;  // also the preferences key of its unlocked flag, in upper case
    int price;         // in coins
    bool isFree;
    Figure figure;
    Color primary, secondary, skin, accent;
};

std::span<const CharacterLook> CharacterRoster();

SceneObject& MakeCharacterTemplate(Engine& engine, const CharacterLook& look);
SceneObject& MakeRunner(Engine& engine, const CharacterLook& look, GameManager& manager,
                        CameraController& camera, SceneObject& parent);

}  // namespace vorla
