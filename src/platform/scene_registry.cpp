// SPDX-License-Identifier: MIT
#include "platform/scene_registry.h"

#include "platform/engine.h"

namespace vorla {

namespace {

// Keeps the scenes in one list shared by the whole program and hands scene loads on to the current
// engine. The list is built on first use, so a static initialiser elsewhere can register a scene
// whatever the order of start-up.
std::vector<SceneInfo>& Scenes() {
    static std::vector<SceneInfo> scenes;
    return scenes;
}

}  // namespace

void SceneRegistry::Register(SceneInfo info) {
    for (SceneInfo& s : Scenes())
        if (s.name == info.name) {
            // Overwriting in place keeps the scene's position in the list.
            s = std::move(info);
            return;
        }
    Scenes().push_back(std::move(info));
}

// The pointer is into the list: adding a new name may move the entries and leave it dangling.
const SceneInfo* SceneRegistry::Find(std::string_view name) {
    for (const SceneInfo& s : Scenes())
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<SceneInfo>& SceneRegistry::All() { return Scenes(); }

std::string_view SceneRegistry::KindName(SceneKind kind) {
    switch (kind) {
        case SceneKind::Menu: return "menu";
        case SceneKind::LevelEasy: return "level easy";
        case SceneKind::LevelNormal: return "level normal";
        case SceneKind::Demo: return "demo";
    }
    return "demo";
}

void SceneManager::LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
const std::string& SceneManager::ActiveSceneName() { return Engine::Current().activeSceneName(); }

}  // namespace vorla
