// SPDX-License-Identifier: MIT
// vorla in the browser: reads the page's URL, starts the game and hands its frames to the browser's
// animation frames. The page reaches it through the exported functions below (window.vorla).
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/web_options.h"
#include "app/web_session.h"
#include "backends/web/web_page.h"
#include "scenes/scenes.h"

namespace {

// The one game of the page; it lives until the page goes.
std::unique_ptr<vorla::WebSession>& Game() {
    static std::unique_ptr<vorla::WebSession> game;
    return game;
}

// Returned strings stay valid until the next call.
const char* Keep(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vorla_status() { return Keep(Game() ? Game()->StatusJson() : "null"); }
EMSCRIPTEN_KEEPALIVE const char* vorla_controls() { return Keep(Game() ? Game()->ControlsJson() : "[]"); }
EMSCRIPTEN_KEEPALIVE void vorla_back() {
    if (Game()) Game()->Back();
}

}  // extern "C"

int main() {
    using namespace vorla;
    RegisterScenes();
    const WebParse parse = ParseWebQuery(WebPage::Query());
    for (const std::string& w : parse.warnings) WebPage::ConsoleWarn("vorla: " + w);
    std::string error;
    Game() = WebSession::Start(parse.options, error);
    if (!Game()) {
        WebPage::ConsoleWarn("vorla: " + error);
        WebPage::ShowMessage(error);
        return 0;
    }
    emscripten_set_main_loop(
        [] {
            if (!Game()->Frame()) emscripten_cancel_main_loop();
        },
        0, false);
    return 0;
}
