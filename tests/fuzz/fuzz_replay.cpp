// SPDX-License-Identifier: MIT
// Replay files come from anywhere (shared, edited, cut off): the parser must refuse what it cannot play
// without crashing, and what it accepts must write back to text that parses to the same replay.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/replay_file.h"

namespace {

using namespace vorla;

const ReplayGame& Game() {
    static const ReplayGame game{
        "0.1.0", {"Meadow", "Canyon", "Glacier", "Dusk"}, {"Rookie", "Robo", "Blobby", "Ranger"}};
    return game;
}

[[noreturn]] void Broken(const char* property) {
    std::fprintf(stderr, "broken property: %s\n", property);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReplayParse parse = ParseReplay(text, Game());
    if (!parse.error.empty()) {
        if (parse.error.find('\n') != std::string::npos) Broken("an error is one line");
        return 0;
    }
    const ReplayParse again = ParseReplay(WriteReplay(parse.replay), Game());
    if (!again.error.empty()) Broken("an accepted replay writes back to text that parses");
    if (!(again.replay == parse.replay)) Broken("an accepted replay writes back to the same replay");
    return 0;
}
