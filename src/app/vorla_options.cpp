// SPDX-License-Identifier: MIT
#include "app/vorla_options.h"

#include "app/command_line.h"

#include <string>
#include <tuple>
#include <utility>

namespace vorla {

// Turns argv into options plus one error text. A loop takes one flag at a time from CommandLine
// and stores its value; the checks that span several flags run after the loop, so the order of
// flags on the command line does not matter to them. Problems are reported to CommandLine, and its
// error is copied into the result last. The usage text is written by hand, so a new flag or a
// changed default must be edited here as well as in the parser and VorlaOptions.
const char* VorlaUsage() {
    return "usage: vorla [options]\n"
           "Plays Vorla in a window.\n"
           "  --scene NAME       start in this scene (default: the main menu)\n"
           "  --lang en|es       language of the texts (default: from the environment)\n"
           "  --data-dir DIR     keep the save file in DIR (default: $XDG_DATA_HOME/vorla)\n"
           "  --mute             no sound this session; the stored sound setting stays\n"
           "  --demo             the autopilot plays; any key or tap hands control back\n"
           "  --size WxH         window size (default: 540x960)\n"
           "  --fullscreen       start in full screen (F11 toggles)\n"
           "  --frames N         render N frames at a fixed step, then exit\n"
           "  --screenshot FILE  with --frames: write the last frame to FILE as a PNG\n"
           "  --blur-at N        with --frames: the window loses the focus at frame N\n"
           "  --bench-render     time the rendering of a level in play; print one JSON line\n"
           "  --replay FILE      watch the replay in FILE (any key or tap leaves); print its summary\n"
           "                     and exit 0 when it gives the score it claims, 1 when not, 2 when the\n"
           "                     file cannot be read\n"
           "  --version          print the version and exit\n"
           "  --help             show this help and exit\n"
           "Controls: tap, click, Space or Enter to jump and turn; Esc goes back; arrows and Tab\n"
           "move between buttons, Enter presses; M mutes; F11 toggles full screen. Gamepad: A jumps,\n"
           "B goes back, Start presses, the D-pad and the left stick move between buttons.\n";
}

namespace {

// A replay carries its own level, screen and presses, and is watched in real time.
void RefuseWithReplay(const VorlaOptions& o, CommandLine& cl) {
    // Each pair tells whether a flag was given and how to name it. --mute, --lang, --data-dir and
    // --fullscreen are absent, so they combine with a replay; --screenshot and --blur-at need
    // --frames, which is listed, so they are ruled out too.
    const std::pair<bool, const char*> clashes[] = {
        {!o.scene.empty(), "--scene"},     {o.demo, "--demo"},
        {o.sizeGiven, "--size"},           {o.frames.has_value(), "--frames"},
        {o.benchRender, "--bench-render"},
    };
    for (const auto& [given, flag] : clashes)
        if (given) {
            // Only the first clash in table order is reported: "--demo --scene X --replay F" names
            // --scene.
            cl.Fail(std::string(flag) + " cannot go with --replay: the replay plays its own run");
            return;
        }
}

}  // namespace

VorlaParse ParseVorlaOptions(int argc, char** argv) {
    VorlaParse r;
    VorlaOptions& o = r.options;
    CommandLine cl(argc, argv);
    // A missing value leaves the option as it was. An empty one is reported but still stored, so
    // the options mean something only when the error is empty.
    auto nonEmpty = [&cl](std::optional<std::string> v, std::string& into) {
        if (!v) return;
        if (v->empty()) cl.BadValue(*v, "use a non-empty path or name");
        into = *v;
    };
    while (cl.Next()) {
        const std::string& f = cl.flag();
        if (f == "--help" || f == "-h") {
            o.help = cl.Switch();
        } else if (f == "--version") {
            o.version = cl.Switch();
        } else if (f == "--mute") {
            o.mute = cl.Switch();
        } else if (f == "--demo") {
            o.demo = cl.Switch();
        } else if (f == "--fullscreen") {
            o.fullscreen = cl.Switch();
        } else if (f == "--bench-render") {
            o.benchRender = cl.Switch();
        } else if (f == "--scene") {
            nonEmpty(cl.Value(), o.scene);
        } else if (f == "--data-dir") {
            nonEmpty(cl.Value(), o.dataDir);
        } else if (f == "--replay") {
            nonEmpty(cl.Value(), o.replayPath);
        } else if (f == "--screenshot") {
            nonEmpty(cl.Value(), o.screenshot);
        } else if (f == "--lang") {
            if (auto v = cl.Value()) {
                if (*v != "en" && *v != "es") cl.BadValue(*v, "use en or es");
                o.lang = *v;
            }
        } else if (f == "--size") {
            if (auto v = cl.Value()) {
                const auto size = ParseSize(*v);
                if (!size)
                    cl.BadValue(*v, "use WxH, e.g. 540x960");
                else
                    std::tie(o.width, o.height) = *size;
                // Kept apart from the numbers because "--size 540x960" equals the default, and the
                // replay check must still see that the flag was given.
                o.sizeGiven = true;
            }
        } else if (f == "--frames") {
            if (auto v = cl.IntValue(1, 1'000'000)) o.frames = *v;
        } else if (f == "--blur-at") {
            // Frame 0 is a legal value, so the option is an optional and the check below asks
            // whether it was given, not whether it is non-zero.
            if (auto v = cl.IntValue(0, 1'000'000)) o.blurAt = *v;
        } else {
            cl.Unknown();
        }
    }
    // These checks run only while nothing has failed, so an earlier problem is not replaced by one
    // about missing partners. They apply beside --help too.
    if (cl.ok() && !o.screenshot.empty() && !o.frames) cl.Fail("--screenshot needs --frames N");
    if (cl.ok() && o.blurAt && !o.frames) cl.Fail("--blur-at needs --frames N");
    if (cl.ok() && !o.replayPath.empty()) RefuseWithReplay(o, cl);
    r.error = cl.error();
    return r;
}

}  // namespace vorla
