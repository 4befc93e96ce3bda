// vorla-sim: runs any registered scene headless at a fixed step and prints one JSON summary.
#include <chrono>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/sim_options.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "scenes/scenes.h"

namespace vorla {
namespace {

int ListScenes() {
    for (const SceneInfo& s : SceneRegistry::All())
        std::printf("%s %.*s\n", s.name.c_str(), static_cast<int>(SceneRegistry::KindName(s.kind).size()),
                    SceneRegistry::KindName(s.kind).data());
    return 0;
}

int Run(const SimOptions& o) {
    const SceneInfo* info = SceneRegistry::Find(o.scene);
    if (!info) {
        std::fprintf(stderr, "vorla-sim: unknown scene: %s (see --list-scenes)\n%s", o.scene.c_str(), SimUsage());
        return 2;
    }
    Random::Seed(o.seed);
    Engine engine;
    Input::SetScreen(o.width, o.height, 160);
    engine.LoadSceneNow(o.scene);

    const double fps = o.fps.value_or(info->frameRate);
    const std::int64_t frames = o.frames.value_or(static_cast<std::int64_t>(fps * 10));
    const float step = static_cast<float>(1.0 / fps);
    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};
    for (std::int64_t f = 0; f < frames; ++f) {
        Input::Feed({});
        const Clock::time_point t0 = Clock::now();
        engine.Frame(step);
        busy += Clock::now() - t0;
    }
    const double us = frames > 0 ? std::chrono::duration<double, std::micro>(busy).count() / static_cast<double>(frames) : 0;

    nlohmann::ordered_json summary;
    summary["scene"] = engine.activeSceneName();
    summary["seed"] = o.seed;
    summary["fps"] = fps;
    summary["frames"] = frames;
    summary["time"] = Time::timeAsDouble();
    summary["objects"] = engine.liveObjectCount();
    summary["routines"] = engine.scheduler().runningRoutines();
    summary["usPerFrame"] = us;
    std::cout << summary.dump() << std::endl;
    return 0;
}

}  // namespace
}  // namespace vorla

int main(int argc, char** argv) {
    using namespace vorla;
    const SimParse parse = ParseSimOptions(argc, argv);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "vorla-sim: %s\n%s", parse.error.c_str(), SimUsage());
        return 2;
    }
    if (parse.options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    RegisterScenes();
    if (parse.options.listScenes) return ListScenes();
    return Run(parse.options);
}
