// SPDX-License-Identifier: MIT
#include "app/sim_replay.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/command_line.h"
#include "app/sim_session.h"
#include "platform/prefs.h"
#include "platform/scene_registry.h"

namespace vorla {

namespace {

// Turns a level run into a replay file and plays such a file back to compare scores. Recording
// runs RunSimulation with a SimRun to fill, then copies the options and that record into a Replay
// and writes it as text. Playing back goes the other way: the file is parsed into a Replay,
// ReplayOptions turns that into run options, and RunSimulation plays them in memory. No state is
// kept between calls; each step hands its result to the next, and the first failure ends the chain
// with its status.
constexpr std::int64_t kLongestRunSeconds = 3600;  // vorla-sim ends a level after an hour

bool IsLevel(const SceneInfo* scene) {
    return scene && (scene->kind == SceneKind::LevelEasy || scene->kind == SceneKind::LevelNormal);
}

Replay MakeReplay(const SimOptions& o, const SimRun& run) {
    Replay r;
    r.version = VORLA_VERSION;
    r.level = o.scene;
    r.mode = run.mode == "EASY" ? "easy" : "normal";  // as the game reads the stored mode
    r.character = CharacterName(run.character);
    r.width = o.width;
    r.height = o.height;
    r.seed = o.seed;
    r.store = run.store;
    r.score = run.score;
    r.steps = run.frames;
    r.presses = run.presses;
    return r;
}

}  // namespace

// Leaves `text` untouched when the file cannot be opened; after a read error it may hold part of
// the file.
bool ReadTextFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, because a failed flush of buffered data only shows in the stream's
    // state once the file is closed.
    out.close();
    return static_cast<bool>(out);
}

SimOptions ReplayOptions(const Replay& r, const SimOptions& base) {
    // Starts from defaults, so the bot, clicks, back presses and frame rate in `base` do not reach
    // the replayed run.
    SimOptions o;
    o.lang = base.lang;
    o.tracePath = base.tracePath;
    o.now = base.now;
    o.memoryPrefs = true;  // a replay never writes the save
    o.scene = r.level;
    o.mode = r.mode;
    o.width = r.width;
    o.height = r.height;
    o.seed = r.seed;
    o.frames = r.steps;
    o.taps = r.presses;
    o.preset = ReplayPreset(r);
    return o;
}

int RecordSimulation(const SimOptions& o) {
    const SceneInfo* scene = SceneRegistry::Find(o.scene);
    // An unknown scene passes this test on purpose of order: RunSimulation reports it and returns
    // 2.
    if (scene && !IsLevel(scene)) {
        std::fputs(CommandLineErrorLine("vorla-sim", "bad value for --scene: \"" + o.scene +
                                                         "\" (--record needs a level scene)")
                       .c_str(),
                   stderr);
        return 2;
    }
    SimRun run;
    // Without a frame count, a 60 fps level gives 3600 * 60 = 216000 steps, so 108001 presses are
    // reserved.
    const std::int64_t longest = kLongestRunSeconds * (scene ? scene->frameRate : 60);
    // Room for a press every other step, reserved now: recording then costs no allocation per step.
    run.presses.reserve(static_cast<std::size_t>(o.frames.value_or(longest) / 2 + 1));
    const int status = RunSimulation(o, &run);
    if (status != 0) return status;
    if (!WriteTextFile(o.recordPath, WriteReplay(MakeReplay(o, run)))) {
        std::fprintf(stderr, "vorla-sim: cannot write the replay %s\n", o.recordPath.c_str());
        return 1;
    }
    return 0;
}

std::optional<Replay> ReadReplay(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = "cannot read the replay " + path;
        return std::nullopt;
    }
    ReplayParse parse = ParseReplay(text, ThisGame());
    if (!parse.error.empty()) {
        error = path + ": " + parse.error;
        return std::nullopt;
    }
    return std::move(parse.replay);
}

int ReplaySimulation(const SimOptions& base) {
    std::string error;
    const std::optional<Replay> replay = ReadReplay(base.replayPath, error);
    if (!replay) {
        std::fprintf(stderr, "vorla-sim: %s\n", error.c_str());
        return 2;
    }
    SimRun run;
    // The run's own status comes first: scores are compared only after a run that returned 0.
    const int status = RunSimulation(ReplayOptions(*replay, base), &run);
    if (status != 0) return status;
    return ScoreVerdict("vorla-sim", base.replayPath, run.score, replay->score);
}

}  // namespace vorla
