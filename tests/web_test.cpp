// SPDX-License-Identifier: MIT
// The browser build's portable parts, off the browser: the localStorage preferences store and the
// replays kept beside it on a stand-in storage, the page's input, and the URL's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/storage_replay_shelf.h"
#include "app/web_options.h"
#include "backends/web/local_storage_preferences.h"
#include "backends/web/web_input.h"
#include "platform/log.h"

namespace vorla {
namespace {

// Drives the browser build's stores, input and URL options with an in-memory map in place of
// localStorage. A preferences store loads the entries when constructed, holds changes in memory
// and writes them out at EndFrame or Flush, so the tests seed the map first and inspect it
// afterwards. The storage is declared before the stores that write to it, and Warnings before the
// store whose loading it watches. Input events gather in the same way until TakeFrame or
// TakeCommands collects them.
class FakeStorage : public KeyValueStorage {
public:
    bool open = true;
    // Makes Set fail while reads and removals go on working, unlike open, which reports the whole
    // storage as unavailable.
    bool full = false;
    std::map<std::string, std::string> entries;

    bool available() const override { return open; }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (const auto& e : entries) keys.push_back(e.first);
        return keys;
    }
    std::optional<std::string> Get(const std::string& key) const override {
        const auto it = entries.find(key);
        return it == entries.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // A refused write leaves the earlier value in place, so a test can tell a failed save from a
    // lost one.
    bool Set(const std::string& key, const std::string& value) override {
        if (full) return false;
        entries[key] = value;
        return true;
    }
    void Remove(const std::string& key) override { entries.erase(key); }
};

// The lambda writes to lines through this, so a Warnings must not be moved. Because lines is
// declared first, it is built before the sink and destroyed after it.
struct Warnings {
    std::vector<std::string> lines;
    ScopedLogSink sink{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) lines.emplace_back(text);
    }};
};

TEST(LocalStoragePrefs, EachKeyInItsOwnEntryByTheEndOfTheFrame) {
    FakeStorage storage;
    {
        LocalStoragePreferences prefs(storage, false);
        prefs.SetInt("HIGHSCORE", 12);
        prefs.SetString("NORMAL", "EASY");
        EXPECT_TRUE(storage.entries.empty()) << "written before the frame ended";
        prefs.EndFrame();
        EXPECT_EQ(storage.entries["vorla.HIGHSCORE"], "12");
        // Strings are stored as JSON text with their quotes, which keeps the string "12" apart
        // from the integer 12.
        EXPECT_EQ(storage.entries["vorla.NORMAL"], "\"EASY\"");
        prefs.DeleteKey("NORMAL");
        prefs.EndFrame();
        EXPECT_FALSE(storage.entries.count("vorla.NORMAL"));
    }
    // Without the "vorla." prefix the entry belongs to someone else on the same page storage, and
    // loading must pass over it.
    storage.entries["other.app"] = "not ours";
    LocalStoragePreferences again(storage, false);
    EXPECT_EQ(again.GetInt("HIGHSCORE", 0), 12);
    EXPECT_FALSE(again.HasKey("NORMAL"));
    EXPECT_FALSE(again.HasKey("other.app"));
}

TEST(LocalStoragePrefs, DamagedEntriesAreSetAsideOneWarningEach) {
    struct Case {
        std::string text;
        const char* fault;
    };
    // 4294967296 is 2 to the power 32, one past the largest unsigned 32-bit value, and the byte
    // 0xff cannot occur in UTF-8. The last row gives its length of 3 because a plain literal would
    // end at the first NUL and become a valid "7".
    const Case cases[] = {
        {"{\"a\":", "not valid JSON text"},
        {"1.5", "neither a 32-bit integer nor a string"},
        {"[1]", "neither a 32-bit integer nor a string"},
        {"4294967296", "neither a 32-bit integer nor a string"},
        {"\"\xff\"", "not valid JSON text"},
        {std::string("7\0\0", 3), "NUL"},
    };
    for (const Case& c : cases) {
        FakeStorage storage;
        storage.entries["vorla.COINS"] = c.text;
        storage.entries["vorla.HIGHSCORE"] = "7";
        Warnings warnings;
        LocalStoragePreferences prefs(storage, false);
        EXPECT_FALSE(prefs.HasKey("COINS")) << c.text;
        EXPECT_EQ(prefs.GetInt("HIGHSCORE", 0), 7) << "a damaged key spoils only itself";
        EXPECT_EQ(storage.entries["vorla.COINS.corrupt"], c.text);
        EXPECT_FALSE(storage.entries.count("vorla.COINS"));
        ASSERT_EQ(warnings.lines.size(), 1u) << c.text;
        EXPECT_NE(warnings.lines[0].find(c.fault), std::string::npos) << warnings.lines[0];
        // Setting an entry aside must not switch saving off for the rest.
        EXPECT_TRUE(prefs.persistent());
    }
}

TEST(LocalStoragePrefs, OversizeEntryIsSetAside) {
    FakeStorage storage;
    // Valid JSON apart from its size: 1,048,577 letters and two quotes, so length is the sole
    // reason to refuse it.
    storage.entries["vorla.NAME"] = "\"" + std::string((1 << 20) + 1, 'x') + "\"";
    Warnings warnings;
    LocalStoragePreferences prefs(storage, false);
    EXPECT_FALSE(prefs.HasKey("NAME"));
    EXPECT_TRUE(storage.entries.count("vorla.NAME.corrupt"));
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST(LocalStoragePrefs, ValueOfTheOtherKindIsCopiedAsideBeforeItIsOverwritten) {
    FakeStorage storage;
    storage.entries["vorla.NORMAL"] = "3";
    Warnings warnings;
    LocalStoragePreferences prefs(storage, false);
    // The stored 3 is a sound integer, so it loads without complaint; asking for a string gives
    // the fallback, which here has the same spelling as the key.
    EXPECT_EQ(prefs.GetString("NORMAL", "NORMAL"), "NORMAL");
    prefs.SetString("NORMAL", "EASY");
    prefs.EndFrame();
    EXPECT_EQ(storage.entries["vorla.NORMAL.corrupt"], "3");
    EXPECT_EQ(storage.entries["vorla.NORMAL"], "\"EASY\"");
    // Now the mismatch runs the other way, an integer asked of a string, and it must add neither a
    // second copy nor a second warning.
    prefs.GetInt("NORMAL", 0);
    prefs.EndFrame();
    EXPECT_EQ(warnings.lines.size(), 1u) << "one copy, one line";
}

TEST(LocalStoragePrefs, RefusesToGrowPastAPreferencesFile) {
    FakeStorage storage;
    Warnings warnings;
    LocalStoragePreferences prefs(storage, false);
    prefs.SetInt("COINS", 5);
    // The letters alone use up the limit, leaving no room for the quotes. Both long values are
    // refused under a single warning, and COINS, set before them, still gets saved.
    prefs.SetString("NAME", std::string(kMaxPrefsTextBytes, 'x'));
    prefs.SetString("OTHER", std::string(kMaxPrefsTextBytes, 'y'));
    prefs.EndFrame();
    EXPECT_FALSE(prefs.HasKey("NAME"));
    EXPECT_EQ(storage.entries["vorla.COINS"], "5") << "the rest is saved";
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST(LocalStoragePrefs, StorageThatRefusesKeepsTheGameGoing) {
    FakeStorage blocked;
    blocked.open = false;
    Warnings warnings;
    LocalStoragePreferences prefs(blocked, false);
    prefs.SetInt("COINS", 3);
    prefs.EndFrame();
    EXPECT_EQ(prefs.GetInt("COINS", 0), 3);
    EXPECT_FALSE(prefs.persistent());
    EXPECT_EQ(warnings.lines.size(), 1u);

    FakeStorage full;
    full.entries["vorla.COINS"] = "1";
    LocalStoragePreferences onFull(full, false);
    // Switched on after loading, so the store starts with the readable 1 and meets the refusal
    // when it first saves.
    full.full = true;
    warnings.lines.clear();
    // Four frames, with coins from 2 to 5, each try a write that is refused.
    for (int coins = 2; coins < 6; ++coins) {
        onFull.SetInt("COINS", coins);
        onFull.EndFrame();
    }
    EXPECT_EQ(warnings.lines.size(), 1u) << "one line for a run of refusals";
    full.full = false;
    onFull.SetInt("COINS", 9);
    onFull.EndFrame();
    EXPECT_EQ(full.entries["vorla.COINS"], "9") << "writes again once storage has room";
}

TEST(LocalStoragePrefs, SecondTabReadsButNeverWrites) {
    FakeStorage storage;
    storage.entries["vorla.COINS"] = "40";
    storage.entries["vorla.HIGHSCORE"] = "{";
    const auto before = storage.entries;
    Warnings warnings;
    // The seeded "{" is damaged, which would normally be moved to a .corrupt entry; a store that
    // does not own the storage must leave even that where it is.
    LocalStoragePreferences second(storage, /*otherTabOwns=*/true);
    EXPECT_EQ(second.GetInt("COINS", 0), 40);
    EXPECT_FALSE(second.HasKey("HIGHSCORE"));
    second.SetInt("COINS", 0);
    second.EndFrame();
    second.Flush();
    EXPECT_EQ(storage.entries, before) << "not even the damaged entry is moved";
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[0].find("another tab"), std::string::npos);
}

// The replays share the page's storage with the preferences: each store reads back exactly its own,
// through a reload, and a full storage refuses a replay with the reason.
TEST(StorageReplays, KeptBesideThePreferencesAndEachReadsOnlyItsOwn) {
    FakeStorage storage;
    const std::string canyon = "vorla-replay 1\nlevel Canyon\nend\n",
                      daily = "vorla-replay 1\nlevel Dusk\nend\n";
    {
        LocalStoragePreferences prefs(storage, false);
        prefs.SetInt("HIGHSCORE", 12);
        prefs.Flush();
        StorageReplayShelf shelf(storage);
        std::string error;
        EXPECT_TRUE(shelf.Write("Canyon", canyon, error));
        EXPECT_TRUE(shelf.Write("daily-2026-12-24", "older", error));
        EXPECT_TRUE(shelf.Write("daily-2026-12-24", daily, error)) << "a better run replaces it";
        EXPECT_TRUE(shelf.Write("daily-2026-11-23", daily, error));
        shelf.Remove("daily-2026-11-23");
        EXPECT_EQ(error, "");
    }
    // Installed after the first pair of stores is gone, so the empty list checked below speaks for
    // the reload alone.
    Warnings warnings;
    LocalStoragePreferences prefs(storage, false);
    EXPECT_EQ(prefs.GetInt("HIGHSCORE", 0), 12);
    EXPECT_EQ(prefs.values().size(), 1u) << "no replay read as a preference";
    StorageReplayShelf shelf(storage);
    std::vector<std::string> names = shelf.Names();
    // Sorted so that the check does not depend on the order in which Names lists the replays.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Canyon", "daily-2026-12-24"}))
        << "no preference read as a replay";
    std::string error;
    EXPECT_EQ(shelf.Read("Canyon", error), canyon);
    EXPECT_EQ(shelf.Read("daily-2026-12-24", error), daily);
    EXPECT_EQ(shelf.Read("Meadow", error), std::nullopt);
    EXPECT_EQ(error, "") << "none kept is no fault";
    // The prefixes "vorla-replay." and "vorla." part at their sixth character, so neither store's
    // prefix matches the other's entries.
    EXPECT_EQ(shelf.Where("Canyon"), "vorla-replay.Canyon");
    prefs.Flush();
    // The message is evaluated just when the check fails, and then the list has a first line for
    // front() to return.
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    // The three are HIGHSCORE, Canyon and the one daily replay left: the rewrite reused its entry
    // and the removed one is gone.
    EXPECT_EQ(storage.entries.size(), 3u);

    storage.full = true;
    EXPECT_FALSE(shelf.Write("Meadow", canyon, error));
    EXPECT_EQ(error, "it is full or blocked");
    EXPECT_EQ(shelf.Read("Meadow", error), std::nullopt);
}

TEST(WebInput, OneTapIsOnePressWhateverTheBrowserAdds) {
    WebInput input;
    input.TouchStarted(7, {100, 200}, 1000);
    input.TouchStarted(8, {300, 300}, 1010);  // a second finger
    // The argument is the page height used to flip y: 800 - 200 = 600. The position stays with
    // finger 7, although finger 8 came down later.
    InputFrame f = input.TakeFrame(800);
    EXPECT_TRUE(f.pointerDown);
    EXPECT_EQ(f.pointerPosition.x, 100);
    EXPECT_EQ(f.pointerPosition.y, 600) << "y up";
    input.TouchEnded(8, 1020);
    EXPECT_TRUE(input.TakeFrame(800).pointerHeld) << "the second finger's lift is not the first's";
    input.TouchEnded(7, 1100);
    // The made-up mouse events that follow a touch.
    input.MouseButton(0, true, {100, 200}, 1150);
    input.MouseButton(0, false, {100, 200}, 1160);
    f = input.TakeFrame(800);
    EXPECT_TRUE(f.pointerUp);
    EXPECT_FALSE(f.pointerDown);
    EXPECT_FALSE(input.TakeFrame(800).pointerDown);
    // A real click, long after.
    input.MouseButton(0, true, {50, 60}, 5000);
    input.MouseButton(0, false, {50, 60}, 5010);
    f = input.TakeFrame(800);
    EXPECT_TRUE(f.pointerDown && f.pointerUp) << "a quick click shows within one frame";
}

TEST(WebInput, KeysAreTheDesktops) {
    WebInput input;
    // The result tells whether the game took the key; for F5 it is false, so the browser can act
    // on it.
    EXPECT_TRUE(input.Key(" ", true, false, false));
    InputFrame f = input.TakeFrame(800);
    EXPECT_TRUE(f.pointerDown);
    EXPECT_LT(f.pointerPosition.x, 0) << "a key's tap lands on no control";
    EXPECT_TRUE(input.Key("Escape", true, false, false));
    // With the last argument true, Tab steps backwards and sets navPrev.
    EXPECT_TRUE(input.Key("Tab", true, false, true));
    EXPECT_TRUE(input.Key("m", true, false, false));
    EXPECT_FALSE(input.Key("F5", true, false, false)) << "the browser keeps its own keys";
    f = input.TakeFrame(800);
    EXPECT_TRUE(f.backPressed);
    EXPECT_TRUE(f.navPrev);
    // Page commands such as mute are collected apart from the input frame, so taking the frame
    // above has not used them up.
    const PageCommands c = input.TakeCommands();
    EXPECT_TRUE(c.toggleMute && c.userActed);
    input.Back();
    EXPECT_TRUE(input.TakeFrame(800).backPressed);
}

TEST(WebOptions, MirrorTheCommandLine) {
    const WebParse good = ParseWebQuery("?scene=Canyon&lang=es&demo=1&mute=1");
    EXPECT_TRUE(good.warnings.empty());
    EXPECT_EQ(good.options.scene, "Canyon");
    EXPECT_EQ(good.options.lang, "es");
    EXPECT_TRUE(good.options.demo && good.options.mute && !good.options.bench);

    // The leading question mark may be left out, %20 is decoded to a space, the empty piece
    // between the two ampersands is skipped silently, and bench with no value counts as on.
    const WebParse bad = ParseWebQuery("lang=fr&demo=maybe&zoom=2&scene=Ice%20Cave&&bench");
    EXPECT_EQ(bad.options.lang, "");
    EXPECT_FALSE(bad.options.demo);
    EXPECT_EQ(bad.options.scene, "Ice Cave");
    EXPECT_TRUE(bad.options.bench);
    // One warning apiece for lang, demo and zoom, in the order of the query; the refused options
    // keep their defaults.
    ASSERT_EQ(bad.warnings.size(), 3u);
    EXPECT_NE(bad.warnings[0].find("lang"), std::string::npos);
    EXPECT_NE(bad.warnings[0].find("fr"), std::string::npos);
    EXPECT_NE(bad.warnings[1].find("maybe"), std::string::npos);
    EXPECT_NE(bad.warnings[2].find("zoom"), std::string::npos);
}

}  // namespace
}  // namespace vorla
