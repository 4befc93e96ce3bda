// SPDX-License-Identifier: MIT
// Scenes by name. A scene is a builder function that makes the scene's objects and templates; the
// engine runs it when the scene loads, with callbacks held until the builder returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

class Engine;

enum class SceneKind { Menu, LevelEasy, LevelNormal, Demo };

struct SceneInfo {
    std::string name;
    SceneKind kind;
    void (*build)(Engine&);
    int frameRate = 30;  // what the scene asks of the engine; vorla-sim's default step
};

class SceneRegistry {
public:
    // A later registration under the same name replaces the earlier one.
    static void Register(SceneInfo info);
    static const SceneInfo* Find(std::string_view name);
    static const std::vector<SceneInfo>& All();
    // "menu", "level easy", "level normal" or "demo".
    static std::string_view KindName(SceneKind kind);
};

// What behaviours call: scene loads wait until the end of the frame.
class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
};

}  // namespace vorla
