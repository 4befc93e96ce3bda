// SPDX-License-Identifier: MIT
// vorla-sim: runs any registered scene headless at a fixed step and prints one JSON summary.
#include <cstdio>
#include <string_view>

#include "app/command_line.h"
#include "app/sim_clock.h"
#include "app/sim_options.h"
#include "app/sim_replay.h"
#include "app/sim_session.h"
#include "platform/scene_registry.h"
#include "progress/daily_path.h"
#include "progress/daily_run.h"
#include "scenes/scenes.h"

namespace vorla {
namespace {

int ListScenes() {
    for (const SceneInfo& s : SceneRegistry::All()) {
        const std::string_view kind = SceneRegistry::KindName(s.kind);
        std::printf("%s %.*s\n", s.name.c_str(), static_cast<int>(kind.size()), kind.data());
    }
    return 0;
}

// The daily path of the run's local date stands in for the scene, the seed and the mode.
void UseDailyPath(SimOptions& o) {
    const DateTime start = o.now.empty() ? kSimStartWall : *ParseWallTime(o.now);
    const DailyPath path = DailyPathOn({start.year, start.month, start.day}, DailyLevels());
    o.scene = path.level;
    o.seed = path.seed;
    o.mode = "normal";
    DailyRun::Start(path, {start.year, start.month, start.day});
}

}  // namespace
}  // namespace vorla

int main(int argc, char** argv) {
    using namespace vorla;
    const SimParse parse = ParseSimOptions(argc, argv);
    if (!parse.error.empty()) {
        std::fputs(CommandLineErrorLine("vorla-sim", parse.error).c_str(), stderr);
        return 2;
    }
    if (parse.options.help) {
        std::fputs(SimUsage(), stdout);
        return 0;
    }
    if (parse.options.version) {
        std::printf("vorla %s\n", VORLA_VERSION);
        return 0;
    }
    RegisterScenes();
    if (parse.options.listScenes) return ListScenes();
    SimOptions options = parse.options;
    if (options.daily) UseDailyPath(options);
    if (!options.replayPath.empty()) return ReplaySimulation(options);
    if (!options.recordPath.empty()) return RecordSimulation(options);
    return RunSimulation(options);
}
