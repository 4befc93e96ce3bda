// SPDX-License-Identifier: MIT
// The command lines of vorla and vorla-sim: switches take no value, numbers are plain decimals in range,
// and every fault is one line naming the flag and the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/sim_options.h"
#include "app/vorla_options.h"

namespace vorla {
namespace {

// Parses made-up argument lists with the real parsers and compares the whole error text, so a
// changed wording or range shows up here. Argv lends the parsers writable pointers into the
// caller's strings, which must therefore stay alive and unchanged until parsing is over. SimError
// and VorlaError put the program name in front and hand back just the error, empty when all was
// accepted. The last tests cover what must still be read, the numbers given by position and the
// line printed to the user.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return argv;
}

// Takes the list by value, so the program name can be put in front without touching the caller's
// case. The pointers are taken after that insertion: it moves the strings, and earlier pointers
// would be left dangling.
std::string SimError(std::vector<std::string> args) {
    args.insert(args.begin(), "vorla-sim");
    std::vector<char*> argv = Argv(args);
    return ParseSimOptions(static_cast<int>(argv.size()), argv.data()).error;
}

std::string VorlaError(std::vector<std::string> args) {
    args.insert(args.begin(), "vorla");
    std::vector<char*> argv = Argv(args);
    return ParseVorlaOptions(static_cast<int>(argv.size()), argv.data()).error;
}

// One refused command line. The expected text is compared as a whole, including the quotes round
// the value, which make a leading space visible.
struct Refusal {
    std::vector<std::string> args;
    std::string error;  // exactly
};

TEST(CommandLine, SimRefusesLenientFlagsWithOneLineNamingThem) {
    // Each numeric flag gets spellings that the lenient C conversions would take: a leading space,
    // a plus sign, trailing letters, hexadecimal, an exponent, infinity. The range is tried just
    // outside, 1000000001 against a limit of 1000000000, and 99999999999999999999 does not fit 64
    // bits, so it must be refused rather than wrapped or cut to the largest value.
    const Refusal cases[] = {
        {{"--bot=0"}, "--bot takes no value (got --bot=0)"},
        {{"--help=no"}, "--help takes no value (got --help=no)"},
        {{"--memory-prefs=1"}, "--memory-prefs takes no value (got --memory-prefs=1)"},
        {{"--frames", " 5"}, "bad value for --frames: \" 5\" (use a whole number from 0 to 1000000000)"},
        {{"--frames", "+5"}, "bad value for --frames: \"+5\" (use a whole number from 0 to 1000000000)"},
        {{"--frames=5x"}, "bad value for --frames: \"5x\" (use a whole number from 0 to 1000000000)"},
        {{"--frames", "1000000001"},
         "bad value for --frames: \"1000000001\" (use a whole number from 0 to 1000000000)"},
        {{"--seed", "99999999999999999999"},
         "bad value for --seed: \"99999999999999999999\" (use a whole number from 0 to 9223372036854775807)"},
        {{"--fps", "0x1p3"}, "bad value for --fps: \"0x1p3\" (use a decimal number from 1 to 1000)"},
        {{"--fps", "3e1"}, "bad value for --fps: \"3e1\" (use a decimal number from 1 to 1000)"},
        {{"--fps", "30."}, "bad value for --fps: \"30.\" (use a decimal number from 1 to 1000)"},
        {{"--fps", "inf"}, "bad value for --fps: \"inf\" (use a decimal number from 1 to 1000)"},
        {{"--size", "540x 960"}, "bad value for --size: \"540x 960\" (use WxH, e.g. 540x960)"},
        {{"--size", " 540x960"}, "bad value for --size: \" 540x960\" (use WxH, e.g. 540x960)"},
        {{"--taps", "5,99999999999999999999"},
         "bad value for --taps: \"5,99999999999999999999\" (use frame numbers, e.g. 10,42)"},
        {{"--taps", "2000000000"}, "bad value for --taps: \"2000000000\" (use frame numbers, e.g. 10,42)"},
        {{"--back", " 3"}, "bad value for --back: \" 3\" (use frame numbers, e.g. 10,42)"},
        {{"--click", "playBtn@99999999999999999999"},
         "bad value for --click: \"playBtn@99999999999999999999\" (use NAME@FRAME)"},
        {{"--lang", "fr"}, "bad value for --lang: \"fr\" (use en or es)"},
        {{"--frames"}, "missing value for --frames"},
        {{"--bogus"}, "unknown option: --bogus"},
    };
    // The flag labels a failure; several cases share one, and the compared texts tell those apart.
    for (const Refusal& c : cases) EXPECT_EQ(SimError(c.args), c.error) << c.args[0];
}

TEST(CommandLine, VorlaRefusesLenientFlagsWithOneLineNamingThem) {
    // The limits differ from the simulator's: frames run from 1 to 1000000 here, from 0 to
    // 1000000000 there. "0x960" is a width of 0 and a height of 960, not a hexadecimal number, and
    // is refused for the zero side. An empty value after the equals sign counts as a bad value,
    // not a missing one, and --blur-at is refused when --frames does not come with it.
    const Refusal cases[] = {
        {{"--demo=0"}, "--demo takes no value (got --demo=0)"},
        {{"--help=no"}, "--help takes no value (got --help=no)"},
        {{"--fullscreen=false"}, "--fullscreen takes no value (got --fullscreen=false)"},
        {{"--frames", " 5"}, "bad value for --frames: \" 5\" (use a whole number from 1 to 1000000)"},
        {{"--frames", "2000000"},
         "bad value for --frames: \"2000000\" (use a whole number from 1 to 1000000)"},
        {{"--size", "540x 960"}, "bad value for --size: \"540x 960\" (use WxH, e.g. 540x960)"},
        {{"--size", "0x960"}, "bad value for --size: \"0x960\" (use WxH, e.g. 540x960)"},
        {{"--data-dir="}, "bad value for --data-dir: \"\" (use a non-empty path or name)"},
        {{"--blur-at", "30"}, "--blur-at needs --frames N"},
    };
    for (const Refusal& c : cases) EXPECT_EQ(VorlaError(c.args), c.error) << c.args[0];
}

TEST(CommandLine, PlainValuesStillRead) {
    // Mixes the two ways of giving a value, --frames=0 and --fps 29.97, with a bare switch in
    // front, to show that --bot does not swallow the argument after it. Zero frames is the lowest
    // value allowed.
    std::vector<std::string> args = {"vorla-sim", "--bot",    "--frames=0", "--fps",      "29.97",
                                     "--size",    "720x1280", "--taps",     "0,9,3",      "--seed",
                                     "7",         "--click",  "a@b@12",     "--data-dir", "/tmp/d"};
    std::vector<char*> argv = Argv(args);
    const SimParse parse = ParseSimOptions(static_cast<int>(argv.size()), argv.data());
    // Stops here on an error, because the options read below, the dereferenced fps above all, mean
    // something only after a successful parse.
    ASSERT_EQ(parse.error, "");
    EXPECT_TRUE(parse.options.bot);
    EXPECT_EQ(parse.options.frames, 0);
    EXPECT_DOUBLE_EQ(*parse.options.fps, 29.97);
    EXPECT_EQ(parse.options.width, 720);
    // Given as 0,9,3 and handed back in rising order, so whoever replays the taps can walk the
    // list once.
    EXPECT_EQ(parse.options.taps, (std::vector<std::int64_t>{0, 3, 9}));
    ASSERT_EQ(parse.options.clicks.size(), 1u);
    // The name ends at the last @, so a control may have one in its own name: "a@b@12" is control
    // "a@b" at frame 12.
    EXPECT_EQ(parse.options.clicks[0].control, "a@b");
    EXPECT_EQ(parse.options.clicks[0].frame, 12);
    EXPECT_EQ(parse.options.dataDir, "/tmp/d");
}

TEST(CommandLine, BenchmarkNumbersArePlainDecimalsInRange) {
    // One call with two optional numbers, FRAMES and SEEDS. The expected values matter for failed
    // parses too: they show what had been written before the fault was met.
    struct Case {
        std::vector<std::string> args;
        std::string error;
        std::int64_t frames, seeds;
    };
    // Reading goes from left to right and stops at the first fault. "3x" leaves both defaults,
    // 30000 and 20; "500" followed by " 3" has already stored 500 when the second is refused; with
    // three arguments the first two are stored before the extra one is reported.
    const Case cases[] = {
        {{}, "", 30000, 20},
        {{"500", "3"}, "", 500, 3},
        {{"3x"}, "bad value for FRAMES: \"3x\" (use a whole number from 1 to 100000000)", 30000, 20},
        {{"500", " 3"}, "bad value for SEEDS: \" 3\" (use a whole number from 1 to 100000)", 500, 20},
        {{"99999999999999999999"},
         "bad value for FRAMES: \"99999999999999999999\" (use a whole number from 1 to 100000000)",
         30000,
         20},
        {{"1", "2", "3"}, "unexpected argument: \"3\"", 1, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "bench");
        std::vector<char*> argv = Argv(args);
        // Set anew for each case: the parser writes through references to these two, and an
        // argument that is not given leaves its default standing.
        std::int64_t frames = 30000, seeds = 20;
        bool help = false;
        EXPECT_EQ(
            ParsePositionalNumbers(static_cast<int>(argv.size()), argv.data(),
                                   {{"FRAMES", 1, 100'000'000, frames}, {"SEEDS", 1, 100'000, seeds}}, help),
            c.error);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(seeds, c.seeds);
    }
}

TEST(CommandLine, TheErrorLinePointsToHelp) {
    // The program name appears twice, as the prefix and in the hint, and the newline is part of
    // the text, so the caller prints it as it is.
    EXPECT_EQ(CommandLineErrorLine("vorla-sim", "unknown option: --x"),
              "vorla-sim: unknown option: --x; run vorla-sim --help\n");
}

}  // namespace
}  // namespace vorla
