// SPDX-License-Identifier: MIT
// The browser check's smoke run: the portable core, linked to WebAssembly and run under Node.js, loads
// every registered scene and plays it for a few seconds of game time. It proves the core links without
// device code and runs its frames, routines and calls in the browser's runtime.
#include <cstdio>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_registry.h"
#include "scenes/scenes.h"

int main() {
    using namespace vorla;
    int warnings = 0;
    Log::SetSink([&warnings](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    RegisterScenes();
    int failures = 0;
    for (const SceneInfo& scene : SceneRegistry::All()) {
        Engine engine;
        if (!engine.LoadSceneNow(scene.name)) {
            std::printf("core-smoke: %s did not load\n", scene.name.c_str());
            ++failures;
            continue;
        }
        const int frames = scene.frameRate * 5;
        for (int f = 0; f < frames; ++f) engine.Frame(1.0f / static_cast<float>(scene.frameRate));
        std::printf("core-smoke: %s: %d frames, %zu objects, %zu routines\n", scene.name.c_str(), frames,
                    engine.liveObjectCount(), engine.scheduler().runningRoutines());
    }
    std::printf("core-smoke: %zu scenes, %d warnings\n", SceneRegistry::All().size(), warnings);
    return failures == 0 && !SceneRegistry::All().empty() ? 0 : 1;
}
