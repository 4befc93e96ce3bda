// SPDX-License-Identifier: MIT
// The browser game's options, from the page's URL query: the desktop's flags as parameters,
// "?scene=NAME&lang=en|es&demo=1&mute=1", and "bench=1" for the frame-time bench. A parameter that is
// not one of these, or a bad value, gives one warning line and is left at its default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

struct WebOptions {
    std::string scene;  // empty: the main menu (a level in the demo and the bench)
    std::string lang;   // "", "en" or "es"
    bool demo = false;
    bool mute = false;
    bool bench = false;
};

struct WebParse {
    WebOptions options;
    std::vector<std::string> warnings;
};

// `query` is location.search, with or without its "?".
WebParse ParseWebQuery(std::string_view query);

}  // namespace vorla
