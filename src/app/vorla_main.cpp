// SPDX-License-Identifier: MIT
// vorla: the game in a desktop window.
#include <chrono>
#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_session.h"
#include "app/render_bench.h"
#include "app/vorla_options.h"
#include "scenes/scenes.h"

// Parses the command line and then runs either the render bench or the desktop session, whose
// result becomes the exit code. A bad command line exits with 2, and help or version with 0,
// before any scene is registered.
int main(int argc, char** argv) {
    using namespace vorla;
    // Read first, so the time handed to the bench also covers parsing and scene registration.
    const auto launch = std::chrono::steady_clock::now();
    const VorlaParse parse = ParseVorlaOptions(argc, argv);
    if (!parse.error.empty()) {
        std::fputs(CommandLineErrorLine("vorla", parse.error).c_str(), stderr);
        return 2;
    }
    if (parse.options.help) {
        std::fputs(VorlaUsage(), stdout);
        return 0;
    }
    if (parse.options.version) {
        std::printf("vorla %s\n", VORLA_VERSION);
        return 0;
    }
    RegisterScenes();
    if (parse.options.benchRender) return RunRenderBench(parse.options, launch);
    return RunDesktop(parse.options);
}
