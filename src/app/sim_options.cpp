// SPDX-License-Identifier: MIT
#include "app/sim_options.h"

#include "app/command_line.h"
#include "app/sim_clock.h"

#include <algorithm>
#include <cstdlib>

namespace vorla {

namespace {

// The most frames a run can have; a press at a later frame could never happen.
constexpr std::int64_t kMaxFrame = 1'000'000'000;

}  // namespace

// One string literal with static lifetime, so the caller prints it and frees nothing. The defaults
// are written out by hand: a change to kSimStartWall, for one, has to be made here too.
const char* SimUsage() {
    return "usage: vorla-sim [options]\n"
           "Runs a Vorla scene headless at a fixed step and prints a JSON summary.\n"
           "  --scene NAME       scene to run (default: Main; see --list-scenes)\n"
           "  --frames N         frames to run\n"
           "  --fps F            frames per second of game time (default: the scene's)\n"
           "  --seed N           random seed (default: 1)\n"
           "  --data-dir DIR     keep preferences in DIR/prefs.json (default: in memory only, so\n"
           "                     a run never touches the player's save)\n"
           "  --memory-prefs     keep preferences in memory only (the default)\n"
           "  --lang en|es       language of the texts (default: from the environment)\n"
           "  --size WxH         virtual screen in pixels (default: 540x960)\n"
           "  --mode easy|normal store this mode for the level before it starts\n"
           "  --taps F1,F2,...   press the pointer at these frames\n"
           "  --back F1,F2,...   press back (Esc) at these frames\n"
           "  --bot              let the autopilot play\n"
           "  --bot-until F      the autopilot plays until frame F, then stops pressing\n"
           "  --trace FILE       write every game event to FILE as JSON lines\n"
           "  --now YYYY-MM-DDTHH:MM:SS  local time of the first frame (default 2026-01-01T12:00:00)\n"
           "  --click NAME@FRAME press the control named NAME at FRAME (repeatable)\n"
           "  --list-controls    list the controls after the first frame and exit\n"
           "  --record FILE      write the level run as a replay to FILE\n"
           "  --replay FILE      play the replay in FILE again: exit 0 when it gives the score it\n"
           "                     claims, 1 when not, 2 when it cannot be read\n"
           "  --daily            play today's path (by --now): its level and seed, normal mode\n"
           "  --list-scenes      list the scenes and exit\n"
           "  --version          print the version and exit\n"
           "  --help             show this help and exit\n";
}

// Adds to `out` without clearing it, then sorts the whole list, so a repeated option merges with
// what came before. Duplicates stay. On a bad field it returns false at once and leaves the fields
// already read in `out`, unsorted.
bool ParseFrameList(const std::string& text, std::vector<std::int64_t>& out) {
    std::size_t start = 0;
    // The test is <= so that an empty last field is parsed too and not silently dropped: in "10,"
    // start reaches 3, the size of the text.
    while (start <= text.size()) {
        // With no comma left, find gives npos and min turns it into the end of the text. "10,42"
        // has its fields end at 2 and 5, so start goes 0, 3, 6 and the loop stops.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::optional<std::int64_t> n =
            ParseDecimal(std::string_view(text).substr(start, comma - start), 0, kMaxFrame);
        if (!n) return false;
        out.push_back(*n);
        start = comma + 1;
    }
    std::sort(out.begin(), out.end());
    return !out.empty();
}

namespace {

// A replay holds a level run of taps at the scene's rate; what it cannot hold cannot go with it.
std::string ReplayConflict(const SimOptions& o) {
    // --replay is looked at first, so giving it together with --record reports the --replay
    // message. An empty path means the option was not given, which holds because the parser
    // refuses empty paths.
    if (!o.replayPath.empty()) {
        if (!o.recordPath.empty() || o.daily || o.bot || !o.taps.empty() || !o.clicks.empty() ||
            !o.backs.empty() || o.frames || o.fps)
            return "--replay takes the run from its file: not with --record, --daily, --bot, --taps, "
                   "--click, --back, --frames or --fps";
    } else if (!o.recordPath.empty() && (!o.clicks.empty() || !o.backs.empty() || o.fps)) {
        // --taps, --bot and --frames remain allowed with --record.
        return "--record keeps taps and the autopilot's presses at the scene's rate: "
               "not with --click, --back or --fps";
    }
    return "";
}

}  // namespace

// Each turn of the loop takes one flag, and its branch reads the value if the flag has one.
// Problems gather in `cl` and come back as r.error; the options are returned either way, so a
// caller must test the error before using them, as main does. A repeated plain option keeps its
// last value, while --taps, --back and --click add up.
SimParse ParseSimOptions(int argc, char** argv) {
    SimParse r;
    SimOptions& o = r.options;
    CommandLine cl(argc, argv);
    while (cl.Next()) {
        const std::string& f = cl.flag();
        if (f == "--help" || f == "-h") {
            o.help = cl.Switch();
        } else if (f == "--version") {
            o.version = cl.Switch();
        } else if (f == "--list-scenes") {
            o.listScenes = cl.Switch();
        } else if (f == "--memory-prefs") {
            o.memoryPrefs = cl.Switch();
        } else if (f == "--scene") {
            if (auto v = cl.Value()) o.scene = *v;
        } else if (f == "--frames") {
            if (auto v = cl.IntValue(0, kMaxFrame)) o.frames = *v;
        } else if (f == "--fps") {
            if (auto v = cl.NumberValue(1, 1000)) o.fps = *v;
        } else if (f == "--seed") {
            // The upper bound is that of a signed 64-bit number and negatives are refused, so the
            // cast to unsigned never changes the value.
            if (auto v = cl.IntValue(0, INT64_MAX)) o.seed = static_cast<std::uint64_t>(*v);
        } else if (f == "--data-dir") {
            if (auto v = cl.Value()) {
                // The value is still stored after BadValue, here and in the branches like it. That
                // does no harm because main exits on the error before it reads any option.
                if (v->empty()) cl.BadValue(*v, "use a non-empty path");
                o.dataDir = *v;
            }
        } else if (f == "--lang") {
            if (auto v = cl.Value()) {
                if (*v != "en" && *v != "es") cl.BadValue(*v, "use en or es");
                o.lang = *v;
            }
        } else if (f == "--mode") {
            if (auto v = cl.Value()) {
                if (*v != "easy" && *v != "normal") cl.BadValue(*v, "use easy or normal");
                o.mode = *v;
            }
        } else if (f == "--taps") {
            if (auto v = cl.Value()) {
                // Frames may come in any order and over several options: --taps 42 --taps 10 gives
                // 10, 42.
                if (!ParseFrameList(*v, o.taps)) cl.BadValue(*v, "use frame numbers, e.g. 10,42");
            }
        } else if (f == "--back") {
            if (auto v = cl.Value()) {
                if (!ParseFrameList(*v, o.backs)) cl.BadValue(*v, "use frame numbers, e.g. 10,42");
            }
        } else if (f == "--bot") {
            o.bot = cl.Switch();
        } else if (f == "--bot-until") {
            if (auto v = cl.IntValue(0, 1'000'000'000)) {
                // Turns the autopilot on by itself, so --bot is not needed beside it, and --replay
                // refuses this option through o.bot.
                o.bot = true;
                o.botUntil = *v;
            }
        } else if (f == "--trace") {
            if (auto v = cl.Value()) {
                if (v->empty()) cl.BadValue(*v, "use a non-empty path");
                o.tracePath = *v;
            }
        } else if (f == "--now") {
            if (auto v = cl.Value()) {
                // Only checked here and kept as text. UseDailyPath parses it again and
                // dereferences the result without a test, so a malformed time must not get past
                // this line.
                if (!ParseWallTime(*v)) cl.BadValue(*v, "use YYYY-MM-DDTHH:MM:SS");
                o.now = *v;
            }
        } else if (f == "--click") {
            if (auto v = cl.Value()) {
                // The last '@' splits the value, so a control's name may hold one: "a@b@12" is the
                // control "a@b" at frame 12.
                const std::size_t at = v->rfind('@');
                std::vector<std::int64_t> frame;
                // Refuses a missing '@', an empty name and a bad frame. The size test below also
                // refuses a list such as "Play@10,12", since a click has one frame; a second click
                // takes a second --click.
                if (at == std::string::npos || at == 0 || !ParseFrameList(v->substr(at + 1), frame) ||
                    frame.size() != 1)
                    cl.BadValue(*v, "use NAME@FRAME");
                else
                    o.clicks.push_back({v->substr(0, at), frame[0]});
            }
        } else if (f == "--list-controls") {
            o.listControls = cl.Switch();
        } else if (f == "--record" || f == "--replay") {
            // The flag is compared again after its value is read, to choose which of the two paths
            // to set.
            if (auto v = cl.Value()) {
                if (v->empty()) cl.BadValue(*v, "use a non-empty path");
                (f == "--record" ? o.recordPath : o.replayPath) = *v;
            }
        } else if (f == "--daily") {
            o.daily = cl.Switch();
        } else if (f == "--size") {
            if (auto v = cl.Value()) {
                // Width and height are set together or not at all, so a bad size leaves both
                // defaults.
                if (auto size = ParseSize(*v)) {
                    o.width = size->first;
                    o.height = size->second;
                } else {
                    cl.BadValue(*v, "use WxH, e.g. 540x960");
                }
            }
        } else {
            cl.Unknown();
        }
    }
    // Options may come in any order, so pairs that exclude each other can be checked only once the
    // loop has read them all.
    if (cl.ok() && o.memoryPrefs && !o.dataDir.empty())
        cl.Fail("--data-dir and --memory-prefs exclude each other");
    // cl.ok() is asked again because the check above may just have failed; the first problem found
    // is the one reported, and a conflict does not replace it.
    if (const std::string conflict = ReplayConflict(o); cl.ok() && !conflict.empty()) cl.Fail(conflict);
    r.error = cl.error();
    return r;
}

}  // namespace vorla
