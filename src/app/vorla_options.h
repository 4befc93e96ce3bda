// SPDX-License-Identifier: MIT
// The desktop game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorla {

struct VorlaOptions {
    std::string scene;    // empty: the main menu, or the first level when there is none
    std::string lang;     // "", "en" or "es"
    std::string dataDir;  // empty: the default data directory
    bool mute = false;    // this session only
    bool demo = false;
    int width = 540, height = 960;
    bool sizeGiven = false;
    bool fullscreen = false;
    std::optional<std::int64_t> frames;  // render this many frames at a fixed step, then exit
    std::string screenshot;              // with frames: the last one as a PNG
    std::optional<std::int64_t> blurAt;  // with frames: the frame at which the window loses the focus
    std::string replayPath;              // watch this replay and check its score
    bool benchRender = false;
    bool help = false;
    bool version = false;
};

struct VorlaParse {
    VorlaOptions options;
    std::string error;  // one line naming the bad flag; empty when fine
};

VorlaParse ParseVorlaOptions(int argc, char** argv);
const char* VorlaUsage();

}  // namespace vorla
