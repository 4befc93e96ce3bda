// SPDX-License-Identifier: MIT
// Replays: the file's format and its errors, vorla-sim recording a level run and playing it again, and
// vorla-sim playing the daily path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay_file.h"
#include "sim_process.h"

namespace vorla {
namespace {

using test::ReadFile;
using test::Sim;

// Checks recorded runs at two levels. The format tests write and parse text in memory against this
// small made-up game, whose version and lists of levels and characters decide what the parser
// accepts. The remaining tests run the simulator through Sim and look at its exit status, its JSON
// summary and the files it leaves. Most of them record a run, play the file back and compare the
// two summaries without their timing. The daily tests fix the date on the command line, so they do
// not depend on the day they are run.
const ReplayGame kGame{"0.4.2", {"Meadow", "Canyon"}, {"Rookie", "Robo"}};

// A valid replay with values near the limits. Its version is one step older than the game's and
// must be accepted, and the other tests damage the text written from it.
Replay Sample() {
    Replay r;
    r.version = "0.4.1";
    r.level = "Canyon";
    r.mode = "normal";
    r.character = "Robo";
    r.width = 720;
    r.height = 1280;
    // This is 2^53 + 1, the first whole number a double cannot hold, so a seed that passed through
    // floating point would come back changed.
    r.seed = 9'007'199'254'740'993ULL;
    r.store = {{"GS_WEAPONS", 2}, {"GS_DAMAGE", -3}};
    r.score = 17;
    r.steps = 5000;
    // The first and the last step a press may fall on: counting starts at 0, and 4999 is the last
    // one below 5000 steps.
    r.presses = {0, 301, 302, 4999};
    return r;
}

TEST(ReplayFile, WritesItsLinesInOrderAndReadsThemBack) {
    const std::string text = WriteReplay(Sample());
    // The whole text is compared, so the order of the lines and their spelling are fixed here.
    // Store entries come out in the order they were given, not alphabetically.
    EXPECT_EQ(text,
              "vorla-replay 1\nversion 0.4.1\nlevel Canyon\nmode normal\ncharacter Robo\nsize 720x1280\n"
              "seed 9007199254740993\nstore GS_WEAPONS=2,GS_DAMAGE=-3\nscore 17\nsteps 5000\n"
              "presses 0,301,302,4999\nend\n");
    const ReplayParse back = ParseReplay(text, kGame);
    EXPECT_EQ(back.error, "");
    EXPECT_TRUE(back.replay == Sample());

    Replay bare = Sample();
    bare.store.clear();
    bare.presses.clear();
    const ReplayParse empty = ParseReplay(WriteReplay(bare), kGame);
    EXPECT_EQ(empty.error, "");
    EXPECT_TRUE(empty.replay == bare) << "empty lists read back empty";
}

TEST(ReplayFile, EachProblemIsOneLineNamingIt) {
    const std::string good = WriteReplay(Sample());
    // Returns a copy of the good text with the first occurrence of one piece replaced. The piece
    // must be present, otherwise find gives npos and replace throws.
    const auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* named;
    };
    const Case cases[] = {
        {"", "not a replay"},
        {"{\"score\": 3}\n", "not a replay"},
        {good.substr(0, good.find("score")), "truncated: it ends before \"score\""},
        {good.substr(0, good.size() - 1), "truncated"},
        {with("vorla-replay 1", "vorla-replay 2"), "replay format 2 is newer"},
        {with("vorla-replay 1", "vorla-replay one"), "bad format"},
        {with("version 0.4.1", "version 0.10.0"), "recorded by vorla 0.10.0, newer than this one (0.4.2)"},
        {with("version 0.4.1", "version 1.x"), "bad version"},
        {with("level Canyon", "level Moon"), "unknown level: Moon (levels: Meadow, Canyon)"},
        {with("character Robo", "character Zed"), "unknown character: Zed"},
        {with("mode normal", "mode hard"), "bad mode"},
        {with("size 720x1280", "size 720x0"), "bad size"},
        {with("seed 9007199254740993", "seed -4"), "bad seed"},
        {with("seed 9007199254740993", "seed 99999999999999999999"), "bad seed"},
        {with("GS_DAMAGE=-3", "gs_damage=-3"), "bad store"},
        {with("score 17", "score 1.5"), "bad score"},
        {with("presses 0,301,302,4999", "presses 0,302,301"), "bad presses"},
        {with("presses 0,301,302,4999", "presses 0,301,302,5000"), "below 5000"},
        {with("presses 0,301,302,4999", "presses 0,,4999"), "bad presses"},
        {with("mode normal\ncharacter Robo", "character Robo\nmode normal"), "line 4: expected \"mode\""},
        {with("score 17\n", "score 17\r\n"), "bad score: \"17?\""},
        {good + "score 99\n", "line 13: text after \"end\""},
    };
    for (const Case& c : cases) {
        const ReplayParse p = ParseReplay(c.text, kGame);
        EXPECT_NE(p.error.find(c.named), std::string::npos) << c.text << "\ngave: " << p.error;
        // The simulator puts its name and the file's path in front of the message, so a line break
        // inside it would split the report.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

TEST(ReplayFile, EveryCutOfAFileIsTruncated) {
    const std::string good = WriteReplay(Sample());
    // Begins with the format's name and the space after it, and ends with only the last newline
    // gone. Without a closing "end" line, a cut through "4999" could pass for a valid shorter
    // list.
    for (std::size_t n = 13; n < good.size(); ++n)
        EXPECT_NE(ParseReplay(good.substr(0, n), kGame).error, "") << "cut at " << n;
}

// Parts are compared as numbers from the left, a missing part counts as 0, and the result is 1, 0
// or -1.
TEST(ReplayFile, VersionsCompareByTheirNumbers) {
    EXPECT_EQ(CompareVersions("0.10.0", "0.9.2"), 1);
    EXPECT_EQ(CompareVersions("0.1", "0.1.0"), 0);
    EXPECT_EQ(CompareVersions("1.2.3", "1.2.4"), -1);
}

// --- vorla-sim --record and --replay ---

std::string TempPath(const std::string& name) { return testing::TempDir() + "/vorla-replay-" + name; }

// Asks the simulator for its scenes and keeps the first word of the lines marked as levels, so a
// new level is covered without touching the tests.
std::vector<std::string> Levels() {
    std::vector<std::string> levels;
    std::istringstream lines(Sim("--list-scenes").out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" level ") != std::string::npos) levels.push_back(line.substr(0, line.find(' ')));
    return levels;
}

// The summary without its timing, which differs from run to run.
nlohmann::json Played(const std::string& out) {
    // Text that is not JSON makes parse throw, which fails the calling test.
    nlohmann::json j = nlohmann::json::parse(out);
    j.erase("usPerFrame");
    return j;
}

TEST(SimReplay, ARecordedRunOfEachLevelPlaysAgainToItsScore) {
    const std::vector<std::string> levels = Levels();
    ASSERT_GE(levels.size(), 2u);
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        const std::string file = TempPath(level + ".txt");
        // The autopilot plays while recording, but the replay below is started without it, so the
        // file's own presses must be enough to steer the same run.
        const test::Result recorded =
            Sim("--memory-prefs --scene " + level + " --seed 5 --bot --frames 3600 --record " + file);
        ASSERT_EQ(recorded.status, 0) << recorded.out;
        const std::string text = ReadFile(file);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with the header.
        EXPECT_EQ(text.rfind("vorla-replay 1\n", 0), 0u) << text;
        EXPECT_NE(text.find("\nlevel " + level + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nsteps 3600\n"), std::string::npos) << text;
        const test::Result replayed = Sim("--replay " + file);
        ASSERT_EQ(replayed.status, 0) << replayed.out;
        EXPECT_EQ(Played(replayed.out), Played(recorded.out));
        // Two runs that ended at once would also have equal summaries, so a score above 0 is
        // needed to give the comparison any weight.
        EXPECT_GT(Played(replayed.out)["score"].get<int>(), 0) << "the autopilot took turns";
    }
}

TEST(SimReplay, TapsTheModeAndTheStoreAreKeptAndTheSaveIsNotWritten) {
    const std::string data = TempPath("data");
    // The directory is emptied first, so a save left by an earlier run cannot change the result.
    std::system(("rm -rf '" + data + "' && mkdir -p '" + data + "'").c_str());
    // The temporary stream closes at the end of this statement, so the save is complete before the
    // simulator starts. Character 1 is expected to come back as the name Robo on a line of its
    // own, leaving only GS_DAMAGE in the store line.
    std::ofstream(data + "/prefs.json") << R"({"GS_DAMAGE": 5, "VORLA_CURRENT_CHARACTER": 1})";
    const std::string file = TempPath("taps.txt");
    const test::Result recorded =
        Sim("--data-dir " + data + " --scene Canyon --mode easy --taps 400,420,610 " +
            "--frames 1200 --size 600x900 --seed 12 --record " + file);
    ASSERT_EQ(recorded.status, 0);
    const std::string text = ReadFile(file);
    for (const char* line : {"\nmode easy\n", "\ncharacter Robo\n", "\nsize 600x900\n", "\nseed 12\n",
                             "\nstore GS_DAMAGE=5\n", "\npresses 400,420,610\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    // Read after the recording, so the comparison at the end covers only what the replay does to
    // the save.
    const std::string before = ReadFile(data + "/prefs.json");
    const test::Result replayed = Sim("--data-dir " + data + " --replay " + file);
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(Played(replayed.out), Played(recorded.out));
    EXPECT_EQ(ReadFile(data + "/prefs.json"), before) << "a replay never writes the save";
}

// Exit status 1 means the file was read and played but ended on another score than it claims.
// Status 2 means there was nothing to play: the file is cut short or missing.
TEST(SimReplay, AClaimThePressesDoNotBearOutExitsOneAndAnUnreadableFileTwo) {
    const std::string file = TempPath("claim.txt");
    ASSERT_EQ(Sim("--memory-prefs --scene Canyon --bot --frames 2400 --record " + file).status, 0);
    std::string text = ReadFile(file);
    // Seven characters are the newline, the word and its space, which puts the position on the
    // first digit. The next statement replaces everything up to the line's end, however many
    // digits the real score has.
    const std::size_t at = text.find("\nscore ") + 7;
    text.replace(at, text.find('\n', at) - at, "999");
    const std::string forged = TempPath("forged.txt");
    std::ofstream(forged) << text;
    const test::Result bad = Sim("--replay " + forged, true);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("not the 999 it claims"), std::string::npos) << bad.out;

    const std::string cut = TempPath("cut.txt");
    std::ofstream(cut) << text.substr(0, text.size() / 2);
    const test::Result unreadable = Sim("--replay " + cut, true);
    EXPECT_EQ(unreadable.status, 2);
    // The message must begin with the program's name and the path, so the user sees which file was
    // refused.
    EXPECT_EQ(unreadable.out.rfind("vorla-sim: " + cut + ": ", 0), 0u) << unreadable.out;
    EXPECT_EQ(Sim("--replay " + TempPath("missing.txt")).status, 2);
}

TEST(SimReplay, FlagsAReplayCannotHoldAreRefused) {
    // A replay brings its own input and speed, so flags that would change them are refused beside
    // it. A recording holds presses only and cannot keep clicks or the back key. It also needs a
    // file name, and a level rather than the menu.
    const char* cases[] = {"--replay x --bot",
                           "--replay x --taps 3",
                           "--replay x --record y",
                           "--replay x --fps 30",
                           "--record y --click tapToStart@3",
                           "--record y --back 4",
                           "--record",
                           "--scene Main --record y"};
    for (const char* args : cases) {
        const test::Result r = Sim(args, true);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.rfind("vorla-sim: ", 0), 0u) << args << ": " << r.out;
    }
}

// --- vorla-sim --daily ---

// The same local date in two zones: the child runs under the TZ given.
test::Result InZone(const char* zone, const std::string& args) {
    const char* had = std::getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = had ? had : "";
    setenv("TZ", zone, 1);
    const test::Result r = Sim(args);
    // An unset variable is removed again instead of being left empty, so the tests that follow see
    // the environment as it was.
    had ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    return r;
}

// The two moments are almost 37 hours apart, and in UTC they fall on 11 March for New York and 9
// March for Tokyo. Equal summaries and equal traces therefore show that the path depends on the
// local calendar date alone.
TEST(SimDaily, PlayersOfOneLocalDateShareThePathWhateverTheirZone) {
    const std::string trace[2] = {TempPath("daily-ny.jsonl"), TempPath("daily-tokyo.jsonl")};
    const std::string args = " --memory-prefs --daily --frames 900 --trace ";
    const test::Result ny = InZone("America/New_York", "--now 2026-03-10T23:59:00" + args + trace[0]);
    const test::Result tokyo = InZone("Asia/Tokyo", "--now 2026-03-10T00:01:00" + args + trace[1]);
    ASSERT_EQ(ny.status, 0);
    ASSERT_EQ(tokyo.status, 0);
    EXPECT_EQ(Played(ny.out), Played(tokyo.out));
    EXPECT_EQ(ReadFile(trace[0]), ReadFile(trace[1]));
    const test::Result next = Sim("--memory-prefs --daily --now 2026-03-11T00:01:00 --frames 10");
    EXPECT_NE(Played(next.out)["scene"], Played(ny.out)["scene"]) << "the next day is the next level";
}

TEST(SimDaily, TheDailyPathOverridesTheSeedAndTheMode) {
    const std::string file = TempPath("daily.txt");
    const test::Result plain = Sim("--memory-prefs --daily --now 2026-05-01T08:00:00 --frames 10");
    // Asks for a seed, a mode and a level of its own, all of which must give way: the summary has
    // to equal the plain daily run's, and the recorded file has to say normal mode.
    const test::Result told =
        Sim("--memory-prefs --daily --now 2026-05-01T08:00:00 --frames 10 --seed 3 --mode easy "
            "--scene Meadow --record " +
            file);
    ASSERT_EQ(told.status, 0);
    EXPECT_EQ(Played(told.out), Played(plain.out));
    EXPECT_NE(ReadFile(file).find("\nmode normal\n"), std::string::npos) << ReadFile(file);
}

}  // namespace
}  // namespace vorla
