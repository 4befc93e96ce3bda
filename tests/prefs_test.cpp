// SPDX-License-Identifier: MIT
// The preferences store: the memory store, the game's facade, and the desktop's prefs.json.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/save_file/data_directory.h"
#include "backends/save_file/file_preferences.h"
#include "backends/save_file/prefs_json.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace vorla {
namespace {

namespace fs = std::filesystem;
using SaveStep = FilePreferences::SaveStep;

// A fresh directory for one test, deleted with its contents at the end. Declare it before the
// stores that use it: they are then destroyed first and can still save while the directory exists.
// Copying is forbidden because two owners would delete the same path.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vorla-prefs-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, hence the writable
        // string, and returns that same buffer, which is copied into path_.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    fs::path prefs() const { return path_ / "prefs.json"; }

private:
    fs::path path_;
};

// Collects the warning lines logged while it lives.
class Warnings {
public:
    Warnings()
        : sink_([this](LogLevel level, std::string_view text) {
              if (level == LogLevel::Warning) lines.emplace_back(text);
          }) {}
    // One entry per warning, in order. Tests check the number as well as the text, because a store
    // is meant to warn once and not on each save.
    std::vector<std::string> lines;

private:
    // Declared after lines on purpose: the sink is made last and removed first, so its callback
    // never reaches a vector that does not exist.
    ScopedLogSink sink_;
};

// Returns the bytes unchanged, with NULs and line ends as they are. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is a temporary and closes at the end of the statement, so
// the bytes can be read by the time the function returns.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Calling rfind with position 0 asks whether the name begins with the prefix. The order of a
// directory listing is not defined, so callers must not rely on it.
std::vector<fs::path> FilesNamed(const TempDir& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

std::vector<fs::path> AsideFiles(const TempDir& dir) { return FilesNamed(dir, "prefs.json.corrupt-"); }
// The prefix covers both prefs.json.tmp itself and names with a suffix, such as
// prefs.json.tmp-dead01.
std::vector<fs::path> TempFiles(const TempDir& dir) { return FilesNamed(dir, "prefs.json.tmp"); }

// What the next start would read, without opening a store (which would find the directory in use).
PrefValues OnDisk(const fs::path& file) {
    // Reads with the same parser the store uses. A fault fails the test but does not stop it, so
    // the values returned may then be incomplete.
    const ParsedPrefs parsed = ParsePrefsText(ReadAll(file));
    EXPECT_EQ(parsed.fault, "");
    return parsed.values;
}

// A read never changes the store: an absent key, or one holding the other kind, gives the caller's
// default and leaves the content as it was.
TEST(MemoryPreferences, ReadsTheCallersDefaultForAbsentOrMismatchedKeys) {
    MemoryPreferences prefs;
    EXPECT_EQ(prefs.GetInt("HIGHSCORE", 7), 7);
    EXPECT_EQ(prefs.GetString("MODAL_EASY", "SI"), "SI");
    EXPECT_FALSE(prefs.HasKey("HIGHSCORE"));

    prefs.SetInt("HIGHSCORE", 12);
    prefs.SetString("MODAL_EASY", "NO");
    EXPECT_EQ(prefs.GetInt("HIGHSCORE", 0), 12);
    EXPECT_EQ(prefs.GetString("MODAL_EASY", "SI"), "NO");
    // The other kind of value reads as the default, and keeps its own value.
    EXPECT_EQ(prefs.GetString("HIGHSCORE", "none"), "none");
    EXPECT_EQ(prefs.GetInt("MODAL_EASY", -1), -1);
    EXPECT_TRUE(prefs.HasKey("HIGHSCORE"));

    // A key changes kind when written with the other one; a number's decimal text still reads as it.
    prefs.SetString("HIGHSCORE", "12");
    // The conversion goes one way. The text "12" can be read as the integer 12, while the integer
    // 12 above could not be read as text.
    EXPECT_EQ(prefs.GetInt("HIGHSCORE", 0), 12);
    EXPECT_EQ(prefs.GetString("HIGHSCORE", ""), "12");
    prefs.DeleteKey("HIGHSCORE");
    EXPECT_FALSE(prefs.HasKey("HIGHSCORE"));
    EXPECT_EQ(prefs.GetString("HIGHSCORE", "gone"), "gone");
}

// Writing the value already held and deleting an absent key are no changes. The text "1" in place
// of the integer 1 is one, since the kind is part of the value.
TEST(MemoryPreferences, RevisionGrowsOnlyWhenAValueChanges) {
    MemoryPreferences prefs;
    prefs.SetInt("MutePreference", 1);
    const auto after = prefs.revision();
    prefs.SetInt("MutePreference", 1);
    prefs.DeleteKey("absent");
    EXPECT_EQ(prefs.revision(), after);
    prefs.SetString("MutePreference", "1");
    EXPECT_GT(prefs.revision(), after);
}

// New keys take entries made when the store opened; past those, and for names longer than they hold,
// the store goes on as a plain map.
TEST(MemoryPreferences, KeepsEveryKeyBeyondTheEntriesMadeAtOpening) {
    // The store starts with one value and is compared at the end with an ordinary map that
    // received the same operations.
    MemoryPreferences prefs({{"HIGHSCORE", 3}});
    PrefValues expected = {{"HIGHSCORE", 3}};
    // The 150 keys grow by up to 69 extra characters and the texts by up to 149, so both the
    // number of entries and their length vary widely. Every fifth key is deleted right after it is
    // written, which leaves 120 of them.
    for (int i = 0; i < 150; ++i) {
        const std::string key =
            "KEY_" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 70), 'k');
        if (i % 3 == 0) {
            prefs.SetInt(key, i);
            expected[key] = i;
        } else {
            prefs.SetString(key, std::string(static_cast<std::size_t>(i), 'v'));
            expected[key] = std::string(static_cast<std::size_t>(i), 'v');
        }
        if (i % 5 == 0) {
            prefs.DeleteKey(key);
            expected.erase(key);
        }
    }
    // Entries given back by deletes are reused whole, with nothing of the value they held.
    prefs.SetString("REUSED", "x");
    expected["REUSED"] = std::string("x");
    EXPECT_EQ(prefs.values(), expected);
    EXPECT_EQ(prefs.GetInt("HIGHSCORE", 0), 3);
}

// The static functions work on the store of the engine now alive: what they write can be read
// through engine.prefs(), and the other way round. Their defaults behave as in the store itself.
TEST(Prefs, ReachesTheRunningEnginesStore) {
    Engine engine;
    Prefs::SetInt("VORLA_COINS", 40);
    Prefs::SetString("MODAL_NORMAL", "NO");
    EXPECT_EQ(engine.prefs().GetInt("VORLA_COINS", 0), 40);
    EXPECT_EQ(Prefs::GetString("MODAL_NORMAL", "SI"), "NO");
    EXPECT_TRUE(Prefs::HasKey("VORLA_COINS"));
    Prefs::DeleteKey("VORLA_COINS");
    EXPECT_EQ(Prefs::GetInt("VORLA_COINS", 100), 100);
}

TEST(FilePreferences, RoundTripsIntegersAndStrings) {
    TempDir dir;
    // Holds both ends of the int range, a long numeral that must remain text, and a text with
    // characters JSON has to escape. That literal is split after \xA1 because the following c is a
    // hexadecimal digit and would be taken into the escape.
    const PrefValues written = {
        {"HIGHSCORE", 12},
        {"MIN", INT_MIN},
        {"MAX", INT_MAX},
        {"EMPTY", std::string()},
        {"VORLA_NEXT_DAILY_REWARD_TIME", std::string("-8584807488000000000")},
        {"Level", std::string("EASY")},
        {"TEXT", std::string("F\xC3\xA1"
                             "cil \"quoted\"\nline\\")},
        {"", 3},
    };
    {
        Warnings warnings;
        FilePreferences prefs(dir.str());
        for (const auto& [key, value] : written) {
            if (const int* n = std::get_if<int>(&value))
                prefs.SetInt(key, *n);
            else
                prefs.SetString(key, std::get<std::string>(value));
        }
        // A key written and deleted before the save must leave no trace; the size check on the
        // file below would notice it.
        prefs.SetInt("DELETED", 1);
        prefs.DeleteKey("DELETED");
        prefs.Flush();
        EXPECT_TRUE(warnings.lines.empty());
    }
    Warnings warnings;
    // The first store had to close before this one opens, because a directory has a single owner
    // at a time; a second store would have logged a warning.
    const FilePreferences reread(dir.str());
    EXPECT_EQ(reread.values(), written);
    EXPECT_TRUE(warnings.lines.empty());

    // On disk: one flat object of JSON integers and strings.
    const nlohmann::json json = nlohmann::json::parse(ReadAll(dir.prefs()));
    ASSERT_TRUE(json.is_object());
    // The file is read with the JSON library itself, so a mistake shared by the store's own
    // writing and reading would still show.
    EXPECT_EQ(json.size(), written.size());
    EXPECT_TRUE(json["MIN"].is_number_integer());
    EXPECT_EQ(json["MIN"].get<int>(), INT_MIN);
    EXPECT_TRUE(json["VORLA_NEXT_DAILY_REWARD_TIME"].is_string());
    EXPECT_TRUE(TempFiles(dir).empty());
}

// Neither of the two nested directories exists beforehand. There is no flush either: closing the
// store is enough to save the value.
TEST(FilePreferences, MakesTheDataDirectory) {
    TempDir dir;
    const fs::path nested = dir.path() / "share" / "vorla";
    {
        FilePreferences prefs(nested.string());
        prefs.SetInt("HIGHSCORE", 3);
    }
    EXPECT_EQ(FilePreferences(nested.string()).GetInt("HIGHSCORE", 0), 3);
}

// Changes are gathered and saved at the end of a frame on a separate thread. The test counts
// completed saves and checks that neither an idle frame, nor writing an equal value, nor a flush
// with nothing pending adds one.
TEST(FilePreferences, SavesOnceAtTheEndOfEachFrameThatChangedSomething) {
    TempDir dir;
    std::atomic<int> writes = 0;  // counted on the writer thread
    EngineServices services;
    services.prefs = std::make_unique<FilePreferences>(dir.str(), [&](SaveStep step) {
        // The hook is called at each step of a save; Renamed marks the one at which the new file
        // has taken its place. Returning true lets the save go on.
        if (step == SaveStep::Renamed) ++writes;
        return true;
    });
    Engine engine(std::move(services));

    // A hundred changes and one more within the same frame must end in a single write that holds
    // the last value, 99.
    for (int i = 0; i < 100; ++i) Prefs::SetInt("VORLA_COINS", i);
    Prefs::SetString("MODAL_EASY", "NO");
    engine.Frame(1 / 60.f);
    // Written by the writer without a flush, so a kill soon after loses nothing.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (writes == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(std::get<int>(OnDisk(dir.prefs()).at("VORLA_COINS")), 99);

    engine.Frame(1 / 60.f);
    // The value is already 99, so this frame has nothing to save.
    Prefs::SetInt("VORLA_COINS", 99);
    engine.Frame(1 / 60.f);
    // Comes before the count is read, so that a save still on its way would show up in it.
    Prefs::Flush();
    EXPECT_EQ(writes, 1) << "frames without a real change write nothing";

    Prefs::SetInt("HIGHSCORE", 5);
    Prefs::DeleteKey("MODAL_EASY");
    engine.Frame(1 / 60.f);
    Prefs::Flush();
    EXPECT_EQ(writes, 2);
    Prefs::Flush();
    EXPECT_EQ(writes, 2) << "a flush with nothing new writes nothing";
}

// One bad value condemns the whole file: although HIGHSCORE is readable in many of these texts,
// the store must start empty. The file is moved aside byte for byte with one warning, and saving
// goes on under the old name.
TEST(FilePreferences, MovesADamagedFileAsideAndStartsOnDefaults) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Some texts need a reason. 4294967296 is 2 to the power 32 and would become 0 if cut to 32
    // bits. In the UTF-8 case, \x28 cannot follow \xC3. Texts with NULs are put together from
    // std::string parts, as a plain literal would end at the first NUL. The last one is 9 bytes
    // over the limit, the size of its frame around the filler.
    const Case cases[] = {
        {"garbage", "this is not a preferences file"},
        {"empty", ""},
        {"truncated", R"({"HIGHSCORE": 12, "VORLA_CO)"},
        {"not UTF-8", "{\"HIGHSCORE\": 12, \"Level\": \"E\xC3\x28SY\"}"},
        {"not UTF-8 in a key", "{\"HIGH\xFFSCORE\": 12}"},
        {"array", "[12, 40]"},
        {"number", "12"},
        {"fraction", R"({"HIGHSCORE": 12, "VORLA_COINS": 1.5})"},
        {"boolean", R"({"HIGHSCORE": 12, "MutePreference": true})"},
        {"null", R"({"HIGHSCORE": null})"},
        {"nested", R"({"HIGHSCORE": {"value": 12}})"},
        {"beyond 32 bits", R"({"HIGHSCORE": 12, "VORLA_COINS": 4294967296})"},
        {"torn: NULs and another write's tail",
         std::string(R"({"HIGHSCORE": 5})") + std::string(64, '\0') + R"("VORLA_COINS": 250})"},
        {"padded with NULs",
         std::string(R"({"HIGHSCORE": 5, "VORLA_COINS": 250})") + std::string(4096, '\0')},
        {"NUL inside", std::string("{\"HIGHSCORE\": 5") + '\0' + ", \"VORLA_COINS\": 250}"},
        {"trailing junk", R"({"HIGHSCORE": 5, "VORLA_COINS": 250} {"HIGHSCORE": 9})"},
        {"over the size limit", "{\"A\": \"" + std::string(kMaxPrefsTextBytes, 'a') + "\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteAll(dir.prefs(), c.text);
        Warnings warnings;
        FilePreferences prefs(dir.str());

        ASSERT_EQ(warnings.lines.size(), 1u);
        EXPECT_NE(warnings.lines[0].find("moved it to"), std::string::npos) << warnings.lines[0];
        EXPECT_EQ(prefs.GetInt("HIGHSCORE", -1), -1);
        EXPECT_TRUE(prefs.values().empty());
        // Moved, not copied: the damaged file must not be there at the next start, where it would
        // be reported again.
        EXPECT_FALSE(fs::exists(dir.prefs()));
        const std::vector<fs::path> aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), c.text);

        // The game goes on saving to a fresh file.
        prefs.SetInt("HIGHSCORE", 1);
        prefs.Flush();
        EXPECT_EQ(OnDisk(dir.prefs()), (PrefValues{{"HIGHSCORE", 1}}));
        EXPECT_EQ(warnings.lines.size(), 1u);
    }
}

// Damage found at two starts must give two files aside, the second not overwriting the first. Each
// store closes before the next text is written.
TEST(FilePreferences, KeepsEveryDamagedFileAside) {
    TempDir dir;
    WriteAll(dir.prefs(), "first");
    { FilePreferences first(dir.str()); }
    WriteAll(dir.prefs(), "second");
    { FilePreferences second(dir.str()); }
    std::vector<std::string> texts;
    for (const fs::path& p : AsideFiles(dir)) texts.push_back(ReadAll(p));
    // Sorted because the listing may return the two files in either order.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
}

// A save writes a temporary file, syncs it and renames it over the old one. Stopping at each of
// these steps must leave a readable file: the old values until the rename, the new ones from then
// on, and never a mixture.
TEST(FilePreferences, ACrashDuringASaveLeavesTheOldOrTheNewFileWhole) {
    const PrefValues before = {{"HIGHSCORE", 1}, {"Level", std::string("NORMAL")}};
    const PrefValues after = {{"HIGHSCORE", 2}, {"Level", std::string("EASY")}, {"VORLA_COINS", 250}};
    struct Case {
        SaveStep crashAt;
        // A reference to one of the two maps above, which outlive the table.
        const PrefValues& survivor;
    };
    const Case cases[] = {
        {SaveStep::TempHalfWritten, before},
        {SaveStep::TempSynced, before},
        {SaveStep::Renamed, after},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.crashAt));
        TempDir dir;
        {
            FilePreferences old(dir.str());
            old.SetInt("HIGHSCORE", 1);
            old.SetString("Level", "NORMAL");
        }
        {
            // Returning false at the chosen step makes the store stop there as if the process had
            // been killed.
            FilePreferences dying(dir.str(), [&](SaveStep step) { return step != c.crashAt; });
            dying.SetInt("HIGHSCORE", 2);
            dying.SetString("Level", "EASY");
            dying.SetInt("VORLA_COINS", 250);
            // Starts the save that the hook cuts short. The store's destructor must not repair it
            // afterwards, or the old values would not survive in the first two cases.
            dying.EndFrame();
        }
        if (c.crashAt != SaveStep::Renamed) {
            // The crash really left a temporary file behind.
            const std::vector<fs::path> temps = TempFiles(dir);
            ASSERT_EQ(temps.size(), 1u);
            const std::string partial = ReadAll(temps[0]);
            EXPECT_FALSE(partial.empty());
            // Parsing without exceptions marks broken text as discarded. A half-written file has
            // to be broken, while one stopped after the sync is already complete and merely lacks
            // the rename.
            EXPECT_EQ(nlohmann::json::parse(partial, nullptr, false).is_discarded(),
                      c.crashAt == SaveStep::TempHalfWritten);
        }

        Warnings warnings;
        const FilePreferences restarted(dir.str());
        EXPECT_EQ(restarted.values(), c.survivor);
        EXPECT_TRUE(warnings.lines.empty());
        EXPECT_TRUE(TempFiles(dir).empty()) << "the next owner deletes what a killed copy left";
    }
}

// Whatever is wrong with the place, the game must go on with its values in memory. Each case
// prepares one kind of trouble, then saves several times and expects a single warning.
TEST(FilePreferences, UnusableStorageKeepsPreferencesInMemoryWithOneWarning) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> prepare;  // returns the data directory
    };
    const Case cases[] = {
        {"directory cannot be made",
         [](const TempDir& d) {
             // A regular file stands where a parent directory would be needed, so the data
             // directory cannot be created.
             WriteAll(d.path() / "file", "in the way");
             return (d.path() / "file" / "vorla").string();
         }},
        {"no directory known", [](const TempDir&) { return std::string(); }},
        {"file cannot be written",
         [](const TempDir& d) {
             // The link points into a directory that does not exist: there is nothing to read, and
             // writing through the link fails.
             fs::create_symlink(d.path() / "missing" / "prefs.json", d.prefs());
             return d.str();
         }},
        {"file is a directory",
         [](const TempDir& d) {
             fs::create_directory(d.prefs());
             return d.str();
         }},
        {"file is a FIFO: opened without blocking",
         [](const TempDir& d) {
             // Opening a FIFO for reading normally waits until someone opens it for writing.
             // Nobody does here, so a plain open would hang the test.
             EXPECT_EQ(::mkfifo(d.prefs().c_str(), 0644), 0);
             return d.str();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string dataDir = c.prepare(dir);
        Warnings warnings;
        FilePreferences prefs(dataDir);
        // Three frames with changes, and a flush after them, give the store several chances to
        // warn again.
        for (int i = 1; i <= 3; ++i) {
            prefs.SetInt("VORLA_COINS", i * 10);
            prefs.EndFrame();
        }
        prefs.SetString("MODAL_EASY", "NO");
        prefs.Flush();

        EXPECT_EQ(warnings.lines.size(), 1u);
        EXPECT_EQ(prefs.GetInt("VORLA_COINS", 0), 30);
        EXPECT_EQ(prefs.GetString("MODAL_EASY", "SI"), "NO");
        EXPECT_FALSE(fs::is_regular_file(dir.prefs()));
    }
}

// The first store to open a directory owns it. A later one reads what is on disk, says so in one
// warning and keeps its own changes in memory; it must touch neither prefs.json nor the temporary
// files.
TEST(FilePreferences, ASecondCopyOnTheDirectoryReadsButNeverWrites) {
    TempDir dir;
    FilePreferences owner(dir.str());
    owner.SetInt("HIGHSCORE", 40);
    owner.SetInt("VORLA_COINS", 300);
    // Puts the values on disk, since the second store reads the file and not the owner's memory.
    owner.Flush();
    // A dead copy's temporary file: only the owner may delete it, and it is busy now.
    WriteAll(dir.path() / "prefs.json.tmp-dead01", "{\"HIGHSCORE\": 1");
    {
        Warnings warnings;
        FilePreferences second(dir.str());
        EXPECT_TRUE(second.inUse());
        EXPECT_FALSE(second.persistent());
        EXPECT_EQ(warnings.lines,
                  (std::vector<std::string>{
                      dir.str() + " is in use by another Vorla; this copy will not save progress"}));
        EXPECT_EQ(second.GetInt("HIGHSCORE", 0), 40) << "the player's progress still shows";
        second.SetInt("HIGHSCORE", 2);
        second.SetInt("VORLA_COINS", 0);
        second.EndFrame();
        second.Flush();
        EXPECT_EQ(warnings.lines.size(), 1u);
        // The one file left is the dead copy's: the second store has neither deleted it nor added
        // one of its own.
        EXPECT_EQ(TempFiles(dir).size(), 1u);
    }
    EXPECT_EQ(OnDisk(dir.prefs()), (PrefValues{{"HIGHSCORE", 40}, {"VORLA_COINS", 300}}));
    owner.SetInt("HIGHSCORE", 41);
    owner.Flush();
    EXPECT_EQ(std::get<int>(OnDisk(dir.prefs()).at("HIGHSCORE")), 41) << "the owner goes on saving";
}

// Opening as the owner clears temporary files under both forms of the name. Closing gives up the
// directory, so the next store owns it and saves as usual.
TEST(FilePreferences, TheDirectoryIsFreeAgainOnceItsOwnerCloses) {
    TempDir dir;
    WriteAll(dir.path() / "prefs.json.tmp-dead01", "{\"HIGHSCORE\": 1");
    WriteAll(dir.path() / "prefs.json.tmp", "{");
    { FilePreferences first(dir.str()); }
    EXPECT_TRUE(TempFiles(dir).empty());
    Warnings warnings;
    FilePreferences next(dir.str());
    EXPECT_FALSE(next.inUse());
    EXPECT_TRUE(next.persistent());
    EXPECT_TRUE(warnings.lines.empty());
}

// Here the file is well formed but a value has the other kind than the game asks for. The original
// is copied aside at that point, not at opening, and unlike a damaged file it stays in use:
// VORLA_COINS must still be 40 at the end.
TEST(FilePreferences, AValueReadAsTheOtherKindKeepsTheFileAsideOnce) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(FilePreferences&)> read;
        int highscore;  // as the game reads it
    };
    // Whole decimal text in the int range is read as its number. A trailing space, or 2147483648,
    // one more than the largest int, makes it read as the default. In each case the copy is kept,
    // even when the number could be read.
    const Case cases[] = {
        {"score as decimal text", R"({"HIGHSCORE": "696", "VORLA_COINS": 40})",
         [](FilePreferences& p) { EXPECT_EQ(p.GetInt("HIGHSCORE", 0), 696); }, 696},
        {"negative decimal text", R"({"HIGHSCORE": "-3", "VORLA_COINS": 40})",
         [](FilePreferences& p) { EXPECT_EQ(p.GetInt("HIGHSCORE", 0), -3); }, -3},
        {"text that is no number", R"({"HIGHSCORE": "696 ", "VORLA_COINS": 40})",
         [](FilePreferences& p) { EXPECT_EQ(p.GetInt("HIGHSCORE", 0), 0); }, 0},
        {"beyond 32 bits", R"({"HIGHSCORE": "2147483648", "VORLA_COINS": 40})",
         [](FilePreferences& p) { EXPECT_EQ(p.GetInt("HIGHSCORE", 0), 0); }, 0},
        {"number where text is read", R"({"HIGHSCORE": 5, "VORLA_COINS": 40, "Level": 1})",
         [](FilePreferences& p) { EXPECT_EQ(p.GetString("Level", "NORMAL"), "NORMAL"); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteAll(dir.prefs(), c.text);
        Warnings warnings;
        {
            FilePreferences prefs(dir.str());
            EXPECT_TRUE(warnings.lines.empty()) << "the file itself is well formed";
            c.read(prefs);
            // The second read must add neither a warning nor another copy.
            c.read(prefs);
            prefs.SetInt("HIGHSCORE", c.highscore + 1);
            prefs.SetString("Level", "EASY");
            prefs.EndFrame();
            // Changed again after the frame's save, so a second save follows on closing; the copy
            // must still hold the text from before the first.
            prefs.SetInt("HIGHSCORE", c.highscore + 2);
        }
        ASSERT_EQ(warnings.lines.size(), 1u);
        EXPECT_NE(warnings.lines[0].find("kept a copy"), std::string::npos) << warnings.lines[0];
        const std::vector<fs::path> aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), c.text) << "the original, from before the first save";
        EXPECT_EQ(std::get<int>(OnDisk(dir.prefs()).at("HIGHSCORE")), c.highscore + 2);
        EXPECT_EQ(std::get<int>(OnDisk(dir.prefs()).at("VORLA_COINS")), 40);
    }
}

// The limit concerns the size of the file as written, not the length of the values. A value that
// would pass it is refused when it is set, while earlier and later values that fit are kept.
TEST(FilePreferences, RefusesAValueThatWouldPassTheSizeLimitAndKeepsTheRest) {
    TempDir dir;
    Warnings warnings;
    {
        FilePreferences prefs(dir.str());
        prefs.SetInt("HIGHSCORE", 7);
        prefs.SetString("BIG", std::string(kMaxPrefsTextBytes / 2, 'a'));
        // Each byte of a control character takes six in the file.
        prefs.SetString("HUGE", std::string(kMaxPrefsTextBytes / 6, '\x01'));
        // Two halves of the limit do not fit together, because keys, quotes and the other values
        // need room as well.
        prefs.SetString("FITS_NOT", std::string(kMaxPrefsTextBytes / 2, 'b'));
        prefs.SetInt("VORLA_COINS", 12);
        // A refused value does not stay in memory either, so the game never shows something that
        // would be lost at the next start.
        EXPECT_FALSE(prefs.HasKey("HUGE"));
        EXPECT_FALSE(prefs.HasKey("FITS_NOT"));
    }
    EXPECT_EQ(warnings.lines.size(), 1u) << "one warning, however many refusals";
    // A larger file would be taken for damaged at the next start and moved aside with everything
    // in it.
    EXPECT_LE(fs::file_size(dir.prefs()), kMaxPrefsTextBytes);
    Warnings later;
    const FilePreferences reread(dir.str());
    EXPECT_TRUE(later.lines.empty());
    EXPECT_EQ(reread.GetInt("HIGHSCORE", 0), 7);
    EXPECT_EQ(reread.GetInt("VORLA_COINS", 0), 12);
    EXPECT_EQ(reread.GetString("BIG", "").size(), kMaxPrefsTextBytes / 2);
}

// Renaming a new file onto prefs.json would replace the link by a regular file and leave its
// target out of date. The save has to land in the target, with the link still in place afterwards.
TEST(FilePreferences, WritesThroughASymlinkToItsTarget) {
    TempDir dir;
    fs::create_directory(dir.path() / "synced");
    const fs::path target = dir.path() / "synced" / "vorla.json";
    WriteAll(target, R"({"HIGHSCORE": 3})");
    fs::create_symlink(target, dir.prefs());
    {
        FilePreferences prefs(dir.str());
        EXPECT_EQ(prefs.GetInt("HIGHSCORE", 0), 3);
        prefs.SetInt("HIGHSCORE", 4);
    }
    EXPECT_TRUE(fs::is_symlink(dir.prefs()));
    EXPECT_EQ(OnDisk(target), (PrefValues{{"HIGHSCORE", 4}}));
    EXPECT_EQ(FilePreferences(dir.str()).GetInt("HIGHSCORE", 0), 4);
}

// The first argument counts only as an absolute path; a relative or empty one gives way to
// .local/share under the second. With neither there is no directory, and the result is empty.
TEST(DataDirectory, FollowsXdgThenHome) {
    EXPECT_EQ(DataDirectory("/x/data", "/home/ana"), "/x/data/vorla");
    EXPECT_EQ(DataDirectory("", "/home/ana"), "/home/ana/.local/share/vorla");
    EXPECT_EQ(DataDirectory("relative/data", "/home/ana"), "/home/ana/.local/share/vorla");
    EXPECT_EQ(DataDirectory("", ""), "");
}

}  // namespace
}  // namespace vorla
