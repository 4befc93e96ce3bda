// SPDX-License-Identifier: MIT
// vorla-sim as a user runs it: flags, exit statuses, the summary and the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_process.h"

namespace {

using vorla::test::ReadFile;
using vorla::test::Result;
using vorla::test::Sim;

// Runs the vorla-sim binary through a shell and judges it only from outside, by its exit status,
// its printed text, its trace file and the prefs.json it leaves behind. A test builds an argument
// string, hands it to Sim and as a rule asserts the status before it parses the output, since the
// JSON parser throws on anything that is not JSON. Tests of stored settings get an emptied
// directory from DataDir and read the result back through Prefs, while Events filters a trace by
// event type. Scripted input is given as control@frame, so the order of the frame numbers is the
// order of the steps.
TEST(SimCli, BadFlagsNameThemselvesAndExit2) {
    const char* cases[] = {"--bogus", "--frames x", "--frames", "--fps 0", "--lang fr", "--size 10", "--mode hard",
                           "--taps 1,,2", "--scene NoSuchScene", "--memory-prefs --data-dir /tmp/x", "--bot=0"};
    for (const char* args : cases) {
        // Folds stderr into the captured text; otherwise Sim sends it to /dev/null and the checks
        // below could not see a message printed there.
        const Result r = Sim(args, true);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.find("usage:"), std::string::npos) << "not the whole usage: " << args;
        EXPECT_EQ(r.out.rfind("vorla-sim: ", 0), 0u) << r.out;
        // The first newline must also be the last character, so exactly one line was printed. On
        // empty output both sides would equal npos, so it is the prefix check above that rejects
        // that case.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        EXPECT_NE(r.out.find("; run vorla-sim --help"), std::string::npos) << r.out;
    }
    EXPECT_EQ(Sim("--help").status, 0);
}

TEST(SimCli, ListsScenesWithTheirKinds) {
    const Result r = Sim("--list-scenes");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Demo demo\n"), std::string::npos);
    // The newline in the needle pins the kind to the end of its line, and the leading space keeps
    // it apart from the scene name before it.
    EXPECT_NE(r.out.find(" level easy\n"), std::string::npos);
    EXPECT_NE(r.out.find(" level normal\n"), std::string::npos);
}

// NAME STATE X Y W H per control, from the top left; the menu's first frame is at rest, so every
// active control lies wholly on the screen and apart from the others.
TEST(SimCli, ListsControlsWithTheirStateAndPlace) {
    for (const char* size : {"360x640", "720x1280", "1280x720"}) {
        SCOPED_TRACE(size);
        const Result r = Sim(std::string("--list-controls --size ") + size);
        ASSERT_EQ(r.status, 0);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(size, "%dx%d", &width, &height), 2);
        struct Box {
            std::string name;
            float x, y, w, h;
        };
        std::vector<Box> active;
        int offscreen = 0;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            Box b;
            std::string state;
            // Extraction stops at whitespace, so a control name must be a single word; a missing
            // or non-numeric field fails the whole chain and reports the line.
            ASSERT_TRUE(fields >> b.name >> state >> b.x >> b.y >> b.w >> b.h) << line;
            ASSERT_TRUE(state == "active" || state == "offscreen" || state == "hidden") << line;
            if (state == "offscreen") ++offscreen;
            if (state != "active") continue;
            // With the origin at the top left, x + w and y + h are the right and bottom edges. A
            // control may touch the border of the window but not cross it.
            EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= width && b.y + b.h <= height) << line;
            active.push_back(b);
        }
        EXPECT_GT(offscreen, 0) << "the level pages wait aside";
        ASSERT_FALSE(active.empty());
        for (std::size_t i = 0; i < active.size(); ++i)
            for (std::size_t j = i + 1; j < active.size(); ++j) {
                const Box &a = active[i], &b = active[j];
                // Two boxes overlap only if their spans cross on both axes. The comparisons are
                // strict, so neighbours may share an edge: with a at x 0, w 10 and b at x 10, b.x
                // < a.x + a.w is 10 < 10, which is false.
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                    << a.name << " overlaps " << b.name;
            }
    }
    // The start button lies in the lower half of a portrait window, measured from its top.
    const Result portrait = Sim("--list-controls --size 720x1280");
    // The state is part of the needle, so a start button listed as offscreen or hidden is not
    // found. The offset then serves as the start of the sscanf below.
    const std::size_t at = portrait.out.find("tapToStart active ");
    ASSERT_NE(at, std::string::npos);
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(portrait.out.c_str() + at, "tapToStart active %f %f", &x, &y), 2);
    // 640 is half the height of 1280, and y is the top edge, so the whole button lies below the
    // middle.
    EXPECT_GT(y, 640);
}

TEST(SimCli, DemoPrintsOneJsonSummary) {
    const Result r = Sim("--scene Demo --memory-prefs --frames 90 --fps 30");
    ASSERT_EQ(r.status, 0);
    // The parser rejects trailing text, so this also proves that stdout holds one JSON document
    // and nothing else.
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["frames"], 90);
    EXPECT_EQ(j["fps"], 30.0);
}

TEST(SimCli, SameSeedSameTraceByteForByte) {
    const std::string dir = testing::TempDir();
    std::string traces[2];
    std::string level;
    {
        const Result list = Sim("--list-scenes");
        std::istringstream lines(list.out);
        // Each match overwrites the one before, so the last normal level listed is used, its name
        // being the text up to the first space.
        for (std::string line; std::getline(lines, line);)
            if (line.find(" level normal") != std::string::npos) level = line.substr(0, line.find(' '));
    }
    ASSERT_FALSE(level.empty());
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own file; with a shared path, a second run that wrote nothing would be
        // compared with the first run's trace.
        const std::string path = dir + "/trace" + std::to_string(i) + ".jsonl";
        const Result r = Sim("--memory-prefs --scene " + level + " --seed 7 --frames 900 --taps 400,401,500 --trace " + path);
        ASSERT_EQ(r.status, 0) << r.out;
        traces[i] = ReadFile(path);
    }
    // ReadFile returns an empty string for a file it cannot open, and two empty traces would
    // compare equal.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(traces[0].find("{\"f\":0,\"ev\":\"log\",\"text\":\"CreatePath()\"}"), std::string::npos);
    EXPECT_NE(traces[0].find("\"ev\":\"state\",\"from\":\"Prepare\",\"to\":\"Playing\""), std::string::npos);
}

// Parses each line as its own JSON document and keeps the matches in file order, so the first and
// last elements are the earliest and latest written. Each line must be an object with an "ev" key:
// j is const, so indexing cannot create a missing one.
std::vector<nlohmann::json> Events(const std::string& trace, const std::string& ev) {
    std::vector<nlohmann::json> found;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["ev"] == ev) found.push_back(j);
    }
    return found;
}

// The autopilot picks up a gun, shoots what stands on its line and lets go at --bot-until.
TEST(SimCli, TracesWeaponsAndStopsTheBotWhereAsked) {
    const std::string path = testing::TempDir() + "/weapons.jsonl";
    const Result r = Sim("--memory-prefs --scene Canyon --seed 10 --bot-until 1200 --trace " + path);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["weapon"], "gun");
    EXPECT_EQ(summary["death"], "turn") << "left alone, the runner misses the next turn";
    EXPECT_GE(summary["deathFrame"].get<int>(), 1200);
    const std::string trace = ReadFile(path);
    const auto pickups = Events(trace, "pickup");
    ASSERT_FALSE(pickups.empty());
    EXPECT_EQ(pickups[0]["kind"], "gun");
    EXPECT_GT(pickups[0]["bullets"].get<int>(), 0);
    EXPECT_TRUE(pickups[0].contains("damage"));
    const auto shots = Events(trace, "shot");
    ASSERT_FALSE(shots.empty());
    // A shot records the count left after it: a pickup with 12 bullets must be followed by a first
    // shot showing 11.
    EXPECT_EQ(shots[0]["bullets"], pickups[0]["bullets"].get<int>() - 1);
    EXPECT_EQ(summary["bullets"], shots.back()["bullets"]);
    for (const auto& kill : Events(trace, "kill")) {
        EXPECT_TRUE(kill["by"] == "shot" || kill["by"] == "fireball");
        // The trailing comma ends the id, so a kill of id 1 is not matched by the placing of id
        // 12.
        EXPECT_NE(trace.find("\"ev\":\"place\",\"id\":" + kill["id"].dump() + ","), std::string::npos);
    }
}

// A fresh data directory for one run, optionally seeded with a prefs.json.
std::string DataDir(const std::string& name, const std::string& prefs = "") {
    const std::string dir = testing::TempDir() + "/vorla-sim-" + name;
    // Deleting first keeps a prefs.json from an earlier run under the same name out of this one.
    // The path stands in single quotes, so the name must not contain one.
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the caller starts vorla-sim.
    if (!prefs.empty()) std::ofstream(dir + "/prefs.json") << prefs;
    return dir;
}

nlohmann::json Prefs(const std::string& dir) { return nlohmann::json::parse(ReadFile(dir + "/prefs.json")); }

// Without --data-dir an autopilot run keeps everything in memory: the player's own save is untouched.
TEST(SimCli, TheDefaultStoreIsMemory) {
    const std::string home = DataDir("home");
    // Both variables point into the empty directory, so a save placed by either one would be found
    // below. The prefix must precede the binary's path, which Sim does not allow for, hence the
    // direct std::system call.
    const std::string env = "HOME='" + home + "' XDG_DATA_HOME='" + home + "/xdg' ";
    const int status = std::system((env + VORLA_SIM_PATH + " --bot --scene Canyon --frames 900 >/dev/null 2>&1").c_str());
    EXPECT_EQ(status, 0);
    // -mindepth 1 leaves out the directory itself, so a single file or folder created inside it
    // makes the test fail.
    EXPECT_EQ(std::system(("test -z \"$(find '" + home + "' -mindepth 1)\"").c_str()), 0) << "wrote into " << home;
    EXPECT_NE(Sim("--help").out.find("default: in memory"), std::string::npos);
}

// The instructions open by themselves on a first launch and cover the menu: close them first.
constexpr const char* kCloseInstructions = " --click closeInstructionsBtn@60";

TEST(SimMenus, ModeChoiceStoresTheModeAndTheTutorialChoice) {
    const std::string dir = DataDir("mode");
    const Result r = Sim("--data-dir " + dir + kCloseInstructions +
                         " --click easyModeBtn@90 --click toggleEasy@130 --click closeModalEasyBtn@160 --frames 220");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto prefs = Prefs(dir);
    EXPECT_EQ(prefs["VORLA_LEVEL_MODE"], "EASY");
    EXPECT_EQ(prefs["MODAL_EASY"], "NO") << "the dialog is not shown again";
    EXPECT_EQ(prefs["VORLA_INSTRUCTIONS_SHOWN"], 999);
}

TEST(SimMenus, LevelPageStartsItsLevelByName) {
    const Result r = Sim(std::string("--memory-prefs") + kCloseInstructions +
                         " --click tapToStart@100 --click playCanyonBtn@140 --frames 300");
    // The first level page holds Meadow; Canyon's is one page on and not pressable yet.
    ASSERT_EQ(r.status, 0);
    // The early click on Canyon's button must be harmless: the run still exits with 0 and never
    // leaves Main.
    EXPECT_EQ(nlohmann::json::parse(r.out)["scenes"], nlohmann::json::array({"Main"}));
    const Result started = Sim(std::string("--memory-prefs") + kCloseInstructions +
                               " --click tapToStart@100 --click levelOneNextBtn@140 --click playCanyonBtn@180 --frames 400");
    ASSERT_EQ(started.status, 0);
    const auto j = nlohmann::json::parse(started.out);
    EXPECT_EQ(j["scenes"], nlohmann::json::array({"Main", "Canyon"}));
    EXPECT_EQ(j["scene"], "Canyon");
}

TEST(SimMenus, CharacterUnlockAndSelect) {
    const std::string dir = DataDir("chars", R"({"VORLA_COINS": 1000, "VORLA_CURRENT_CHARACTER": 1})");
    const Result r = Sim("--data-dir " + dir + " --scene CharacterSelection --click unlockButton@10 --click selectButon@40 --frames 120");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["scenes"], nlohmann::json::array({"CharacterSelection", "Main"}));
    const auto prefs = Prefs(dir);
    EXPECT_EQ(prefs["VORLA_CURRENT_CHARACTER"], 1);
    EXPECT_LT(prefs["VORLA_COINS"].get<int>(), 1000) << "the unlock spent coins";
    int unlocked = 0;
    // Counts the entries set to 1. The current character's key is left out because it holds 1 as
    // well, as a choice and not as an unlock.
    for (const auto& [key, value] : prefs.items()) unlocked += value == 1 && key != "VORLA_CURRENT_CHARACTER";
    EXPECT_EQ(unlocked, 1) << prefs.dump();
}

TEST(SimMenus, BackLeavesALevelAndQuitsFromMain) {
    const Result back = Sim("--memory-prefs --scene Canyon --back 30 --frames 90");
    ASSERT_EQ(back.status, 0);
    EXPECT_EQ(nlohmann::json::parse(back.out)["scenes"], nlohmann::json::array({"Canyon", "Main"}));
    const Result quit = Sim(std::string("--memory-prefs") + kCloseInstructions + " --back 100 --click exitYes@130");
    ASSERT_EQ(quit.status, 0);
    // Frames count from 0, so a quit clicked at frame 130 ends a run of 131 frames. No --frames is
    // passed.
    EXPECT_EQ(nlohmann::json::parse(quit.out)["frames"], 131) << "the run ends with the quit";
}

}  // namespace
