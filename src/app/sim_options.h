// vorla-sim's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorla {

struct SimOptions {
    std::string scene = "Demo";
    std::optional<std::int64_t> frames;  // default: the scene's own length
    std::optional<double> fps;           // default: the scene's frame rate
    std::uint64_t seed = 1;
    std::string dataDir;                 // empty: the default data directory
    bool memoryPrefs = false;
    std::string lang;                    // "", "en" or "es"
    int width = 540, height = 960;
    bool listScenes = false;
    bool help = false;
};

struct SimParse {
    SimOptions options;
    std::string error;  // one line naming the bad flag; empty when fine
};

SimParse ParseSimOptions(int argc, char** argv);
const char* SimUsage();

}  // namespace vorla
