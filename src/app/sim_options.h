// SPDX-License-Identifier: MIT
// vorla-sim's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorla {

struct SimOptions {
    std::string scene = "Main";
    std::optional<std::int64_t> frames;  // default: the scene's own length
    std::optional<double> fps;           // default: the scene's frame rate
    std::uint64_t seed = 1;
    std::string dataDir;                 // empty: the default data directory
    bool memoryPrefs = false;
    std::string lang;                    // "", "en" or "es"
    int width = 540, height = 960;
    std::string mode;                    // "", "easy" or "normal": stored as the level's mode first
    std::vector<std::int64_t> taps;      // frames with a pointer press
    std::vector<std::int64_t> backs;     // frames with a press of back (Esc)
    bool bot = false;                    // the autopilot plays
    std::optional<std::int64_t> botUntil;  // it plays only before this frame
    std::string tracePath;
    std::string now;                     // local wall time of the first frame, YYYY-MM-DDTHH:MM:SS
    struct Click {
        std::string control;  // the scene object's name
        std::int64_t frame;
    };
    std::vector<Click> clicks;
    bool listControls = false;
    std::string recordPath;  // write the run as a replay
    std::string replayPath;  // play a replay again and check its score
    bool daily = false;      // today's path: its level and seed, normal mode
    // Stored before the scene loads: a replay's character and the values that change its run.
    std::vector<std::pair<std::string, std::int64_t>> preset;
    bool listScenes = false;
    bool help = false;
    bool version = false;
};

struct SimParse {
    SimOptions options;
    std::string error;  // one line naming the bad flag; empty when fine
};

SimParse ParseSimOptions(int argc, char** argv);
// "3,10,42" -> {3, 10, 42}, sorted; false when an item is not a frame number.
bool ParseFrameList(const std::string& text, std::vector<std::int64_t>& out);
const char* SimUsage();

}  // namespace vorla
