// SPDX-License-Identifier: MIT
// The screens of the main menu and of the levels, the mode choice and the menu's pages, on the real
// "Main" and level scenes, driven through the pointer and the back key as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "flow/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/local_clock.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render/render_world.h"
#include "platform/scene_registry.h"
#include "platform/system_language.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_world.h"
#include "player/ghost_runner.h"
#include "player/player_controller.h"
#include "progress/coin_manager.h"
#include "progress/daily_bests.h"
#include "progress/daily_path.h"
#include "progress/daily_reward_controller.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "text/dictionary_controller.h"
#include "ui/reduced_motion.h"
#include "ui/reward_ui_controller.h"
#include "ui/sliding_manager.h"
#include "ui/swipe_menu.h"
#include "ui/ui_manager.h"

// Counts heap allocations of this test program, for the steady-frame check.
namespace {
// Plays the real menu and level scenes through fed input and reads the outcome from named objects,
// labels and stored preferences. The fixture owns one engine at a time. Loading destroys the old
// engine and builds a new one over the given preferences, so passing on what the last one stored
// acts as a restart of the program. A helper feeds one input and steps one frame, and waiting,
// clicking and going back are built on it. The clock, language, game count and daily run are
// shared by the whole program and are reset after each test. The counter here is read before and
// after steady stretches to show that they take no memory.
std::size_t allocations = 0;
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replacing the global operator catches allocations made inside the engine and the standard
// library too. Since memory now comes from malloc, each form of delete below has to hand it to
// free.
void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, while new must return a valid pointer even for size 0, so at
    // least one byte is requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// The library's temporary buffers come from the nothrow forms and go back through plain delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    // Gives null on failure where the plain form throws, as the nothrow contract asks.
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The compiler may choose this form when it knows the size. free does not need the size, so it is
// ignored.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// Key under which the menu notes that the instructions have been shown; it stores 999 there once
// they have opened.
constexpr const char* kShown = UIManager::INSTRUCTIONS_SHOWN_PPK;

// One run of the game in a fresh engine, on a portrait screen the size of the canvas (pixels are
// canvas units). A new Start is a new start of the program with the values the last one stored.
class Screens : public testing::Test {
protected:
    Screens() {
        RegisterScenes();
        Input::SetScreen(1080, 1920, 160);
        // With a count of 0 the next load passes for the first game since the program began, which
        // decides whether the daily reward button is shown.
        GameManager::GameCount = 0;
        Random::Seed(7);
    }
    ~Screens() override {
        // The engine goes first, so the scene's objects are gone before the shared state they used
        // is reset.
        engine_.reset();
        Input::Feed({});
        Input::SetScreen(540, 960, 160);
        SystemLanguage::SetCurrent({});
        DictionaryController::Reset();
        GameManager::GameCount = 0;
        DailyRun::Stop();
        // Tests register the address of a clock that is local to their body, so the pointer must
        // not be carried into the next test.
        LocalClock::SetCurrent(nullptr);
    }

    // Preferences are taken by value, because callers pass what they have just read from the
    // engine that is destroyed here.
    void Load(const char* scene, PrefValues stored = {}) {
        engine_.reset();
        DailyRun::Stop();  // a new start of the program
        EngineServices services;
        services.prefs = std::make_unique<MemoryPreferences>(std::move(stored));
        engine_ = std::make_unique<Engine>(std::move(services));
        // Seeded as the game's frontends seed each load, and each load's seed noted.
        engine_->SetSceneSeeds([this](const std::string& name) {
            const std::optional<std::uint64_t> seed = DailyRun::SeedFor(name);
            seeds_.push_back({name, seed});
            return seed;
        });
        ASSERT_TRUE(engine_->LoadSceneNow(scene));
    }
    // Runs one frame after loading. Tests that must change something before the first frame call
    // Load directly.
    void Start(const char* scene, PrefValues stored = {}) {
        Load(scene, std::move(stored));
        Frame();
    }
    // The menu with its instructions seen already, so nothing covers the page.
    void StartMenu(PrefValues stored = {}) {
        // emplace leaves an existing entry alone, so a test that passes its own value for this key
        // keeps it.
        stored.emplace(kShown, 999);
        Start("Main", std::move(stored));
    }

    Engine& engine() { return *engine_; }
    // The cast holds because Load gives each engine a MemoryPreferences. The result is a copy that
    // outlives the engine.
    PrefValues Stored() { return static_cast<MemoryPreferences&>(engine_->prefs()).values(); }
    // A missing key gives a marker text, so it can be told apart from a stored empty string. A key
    // that holds a number makes std::get throw.
    std::string StoredString(const std::string& key) {
        const PrefValues values = Stored();
        const auto it = values.find(key);
        return it == values.end() ? "(absent)" : std::get<std::string>(it->second);
    }

    void Frame(InputFrame input = {}) {
        // The input has to be in place before the step that reads it. Called without an argument,
        // it feeds a frame in which nothing is pressed.
        Input::Feed(input);
        engine_->Frame(kStep);
    }
    void Run(float seconds) {
        // Rounded, not cut: 1.5 s divided by a sixtieth may come out just under 90 in floating
        // point, and cutting would lose a frame that the timing tests depend on.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) Frame();
    }
    void Back() {
        InputFrame back;
        back.backPressed = true;
        Frame(back);
    }

    SceneObject& Find(const std::string& name) {
        SceneObject* object = engine_->FindObject(name);
        // Throwing fails the test with the missing name, where a null pointer would crash it.
        // Hidden objects are found as well, so asking whether one is shown gives false and does
        // not throw.
        if (!object) throw std::runtime_error("no object named " + name);
        return *object;
    }
    bool Shown(const std::string& name) { return Find(name).activeInHierarchy(); }
    std::string Text(const std::string& name) { return Find(name).GetComponent<Label>()->text(); }
    Vec2 At(const std::string& name) { return Find(name).GetComponent<RectTransform>()->anchoredPosition; }

    // A finger on the control's centre, down in one frame and up in the next; it must be the control
    // a finger there would press.
    void Click(const std::string& name) {
        Control* control = Find(name).GetComponent<Control>();
        const Vec2 at = control->sceneObject().GetComponent<RectTransform>()->screenRect().center();
        // Asks the UI which control lies on top at this point. Without this a press on a page
        // still sliding, or beneath a dialog, would land elsewhere and the test would fail later
        // for no clear reason.
        ASSERT_EQ(engine_->ui().ControlAt(at), control) << name << " is hidden or covered";
        InputFrame input;
        input.pointerDown = input.pointerHeld = true;
        input.pointerPosition = at;
        Frame(input);
        // Cleared first, so that down and held are off in the release frame. The position is set
        // again because a release elsewhere would not be a click on this control.
        input = {};
        input.pointerUp = true;
        input.pointerPosition = at;
        Frame(input);
    }

    // A level on its way: playing, with the runner held on the first block so it never dies by itself.
    void StartPlaying(PrefValues stored = {}) {
        Start(kMeadowScene, std::move(stored));
        while (GameManager::Instance->gameState() != GameState::Playing) Frame();
        // Set once play has begun, after which the countdown can no longer bring the runner to its
        // first turn and its fall.
        GameManager::Instance->playerController->movingSpeed = 0;
    }
    ScoreManager& score() { return *ScoreManager::Instance; }

    // A run of today's path from the menu, ended with `points`; leaves its game-over screen shown.
    void PlayTodaysPathTo(int points) {
        // Needs the menu's first page in view with nothing over it, so callers start the menu with
        // the instructions already seen.
        Click("dailyPathBtn");
        while (GameManager::Instance->gameState() != GameState::Playing) Frame();
        GameManager::Instance->playerController->movingSpeed = 0;
        score().AddScore(points);
        GameManager::Instance->GameOver();
        // The game-over screen opens a second and a half after the end of the run, which is
        // exactly how long this waits.
        Run(1.5f);
    }

    struct SeededLoad {
        std::string scene;
        std::optional<std::uint64_t> seed;
    };
    // Every load in order, including the menu's own. Tests that count loads clear it first.
    std::vector<SeededLoad> seeds_;

private:
    std::unique_ptr<Engine> engine_;
};

// ---- A level's screens ------------------------------------------------------------------------------

TEST_F(Screens, LevelShowsTheGameThenTheGameOverScreenLater) {
    struct Case {
        const char* locale;
        int storedBest;
        const char* points;
        bool newBest;
    };
    // The stored best of 12 against a score of 12 shows that equalling the best is not a new best.
    // French has no texts of its own here and is expected to show the English line.
    const Case cases[] = {{"en_GB", 5, "Points: 12", true},
                          {"es_ES", 20, "Puntos: 12", false},
                          {"fr_FR", 12, "Points: 12", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        SystemLanguage::SetCurrent(SystemLanguage::FromLocale(c.locale));
        DictionaryController::Reset();
        // The game over at the end of each case would otherwise keep the reward button hidden at
        // the next start.
        GameManager::GameCount = 0;
        Start(kMeadowScene, {{ScoreManager::HIGHSCORE, c.storedBest}});
        EXPECT_TRUE(Shown("header"));
        EXPECT_FALSE(Shown("score"));
        EXPECT_FALSE(Shown("modalGameOver"));
        EXPECT_TRUE(Shown("dailyRewardBtn")) << "the first start since the program began";

        while (GameManager::Instance->gameState() != GameState::Playing) Frame();
        GameManager::Instance->playerController->movingSpeed = 0;
        EXPECT_TRUE(Shown("score"));
        EXPECT_FALSE(Shown("dailyRewardBtn"));

        score().AddScore(12);
        Frame();
        EXPECT_EQ(Text("score"), "12");
        GameManager::Instance->GameOver();
        // Runs 89 of the 90 frames of the delay. The single frame after the check is the one that
        // must open the screen.
        Run(1.5f - kStep);
        EXPECT_FALSE(Shown("modalGameOver")) << "the game-over screen waits 1.5 s";
        Frame();
        EXPECT_TRUE(Shown("modalGameOver"));
        EXPECT_EQ(Text("points"), c.points);
        EXPECT_EQ(Shown("newBestScore"), c.newBest);
        EXPECT_TRUE(Shown("dailyRewardBtn"));
    }
}

// The label's animation starts within the call that adds the point, before any frame runs. A
// second point must restart it even though it is already in the same state, which the state time
// of less than one step shows.
TEST_F(Screens, ScoreLabelPulsesAtEveryPoint) {
    StartPlaying();
    SceneObject& label = Find("score");
    const Animator& animator = *label.GetComponent<Animator>();
    score().AddScore(1);
    EXPECT_TRUE(animator.IsInState("NewScore"));
    Run(0.15f);
    EXPECT_GT(label.transform().localScale().x, 1.05f) << "swells";
    EXPECT_EQ(Text("score"), "1");
    EXPECT_EQ(Text("bestScore"), "1");
    score().AddScore(1);
    EXPECT_LT(animator.stateTime(), kStep) << "a new point restarts the pulse";
    Run(0.5f);
    // Exactly 1, not nearly: a small remainder left by each pulse could add up over a long run.
    EXPECT_EQ(label.transform().localScale().x, 1.0f) << "and comes back to rest exactly";
    EXPECT_FALSE(animator.IsInState("NewScore"));
}

TEST_F(Screens, RestartReloadsTheLevelAFifthOfASecondLater) {
    StartPlaying();
    GameManager* old = GameManager::Instance;
    old->GameOver();
    // Restarts while the game-over screen is still pending, which is why the method is called
    // directly: the button is not on screen yet.
    Run(0.1f);
    UIManager::Instance->RestartGame();
    // Eleven of the twelve frames in a fifth of a second. The old manager must still be in place,
    // and the next frame must replace it.
    Run(0.2f - kStep);
    EXPECT_EQ(GameManager::Instance, old);
    Frame();
    ASSERT_NE(GameManager::Instance, old) << "reloaded";
    EXPECT_EQ(GameManager::Instance->gameState(), GameState::Prepare);
    // Longer than what was left of the old level's delay, so a callback that outlived its scene
    // would show itself here.
    Run(2.0f);
    EXPECT_FALSE(Shown("modalGameOver")) << "the old level's game-over screen is gone with it";

    while (GameManager::Instance->gameState() != GameState::Playing) Frame();
    GameManager::Instance->playerController->movingSpeed = 0;
    old = GameManager::Instance;
    old->GameOver();
    Run(1.5f);
    Click("restartBtn");
    Run(0.2f - kStep);
    EXPECT_EQ(GameManager::Instance, old);
    Frame();
    EXPECT_NE(GameManager::Instance, old);
    EXPECT_EQ(engine().activeSceneName(), kMeadowScene);
}

TEST_F(Screens, LevelFramesWithTheirScreensAllocateNothing) {
    StartPlaying();
    // Adds a point every 20 frames and a coin every 30, so the labels change and pulse while
    // allocations are being counted.
    auto steady = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (i % 20 == 0) score().AddScore(1);
            if (i % 30 == 0) CoinManager::Instance->AddCoins(1);
            Frame();
        }
    };
    // A warm-up second lets buffers grow to their working size. The 240 frames counted afterwards
    // take the score from 3 to 15, so the label also gains a digit within the stretch.
    steady(60);
    std::size_t before = allocations;
    steady(240);
    EXPECT_EQ(allocations - before, 0u) << "in play: labels, pulses, coins";

    GameManager::Instance->GameOver();
    Run(2.0f);
    ASSERT_TRUE(Shown("modalGameOver"));
    DailyRewardController::Instance->ResetNextRewardTime();  // the button counts down every second
    // The countdown has been displayed for a second before counting starts. The four seconds
    // measured then cover several changes of its text.
    Run(1.0f);
    before = allocations;
    Run(4.0f);
    EXPECT_EQ(allocations - before, 0u) << "on the game-over screen";
}

// ---- The daily path ---------------------------------------------------------------------------------

// The entry plays the path of the clock's local date, seeded with its seed, in normal mode whatever
// mode the player chose; the level's own restart plays it again, and home ends it.
TEST_F(Screens, TodaysPathLoadsTheDaysLevelWithItsSeedInNormalMode) {
    struct Case {
        DateTime wall;
        int offsetSeconds;
        CivilDate local;
    };
    // The first two rows sit on either side of midnight. 23:59 on the 24th at five hours behind
    // UTC is already the 25th there, and 00:01 on the 25th at nine hours ahead is still the 24th,
    // so a path chosen by the UTC date would be wrong in both.
    const Case cases[] = {
        {{2026, 12, 24, 23, 59, 0, 0}, -5 * 3600, {2026, 12, 24}},
        {{2026, 12, 25, 0, 1, 0, 0}, 9 * 3600, {2026, 12, 25}},
        {{2027, 3, 1, 12, 0, 0, 0}, 0, {2027, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.day);
        SimulatedClock clock(c.wall, c.offsetSeconds);
        LocalClock::SetCurrent(&clock);
        const DailyPath path = DailyPathOn(c.local, DailyLevels());
        // The player's choice is easy mode, so a daily run in normal mode can only come from the
        // daily path overriding it.
        StartMenu({{kModeKey, std::string(GameManager::EASY)}});
        // Drops the menu's own load, so that entry 0 is the daily level and entry 1 its restart.
        seeds_.clear();
        Click("dailyPathBtn");
        ASSERT_EQ(engine().activeSceneName(), path.level);
        ASSERT_EQ(seeds_.size(), 1u);
        EXPECT_EQ(seeds_[0].seed, std::optional<std::uint64_t>(path.seed));
        EXPECT_EQ(GameManager::Instance->getStateLevel(), GameManager::NORMAL);
        EXPECT_EQ(StoredString(kModeKey), GameManager::EASY) << "the player's own choice is kept";

        GameManager::Instance->GameOver();
        UIManager::Instance->RestartGame();
        Run(0.2f);
        ASSERT_EQ(seeds_.size(), 2u);
        EXPECT_EQ(seeds_[1].seed, std::optional<std::uint64_t>(path.seed)) << "a restart replays the path";

        UIManager::Instance->ShowMain();
        Run(1.0f);
        ASSERT_EQ(engine().activeSceneName(), "Main");
        Click("tapToStart");
        // The page has to finish sliding before its button can be pressed, since a click checks
        // what lies under the finger.
        Run(SlidingManager::kSlideSeconds);
        Click("playMeadowBtn");
        // Going home must have ended the daily run: the same kind of level, opened from its page,
        // gets no fixed seed and returns to easy mode.
        EXPECT_EQ(seeds_.back().seed, std::nullopt) << "a level played from its page is no daily run";
        EXPECT_EQ(GameManager::Instance->getStateLevel(), GameManager::EASY);
    }
}

// The day's best is kept in the save and shown after a daily run only; a level played from its page
// neither shows it nor changes it.
TEST_F(Screens, TodaysBestFollowsADailyRunOnlyAndOutlivesARestart) {
    SimulatedClock clock({2026, 12, 24, 18, 0, 0, 0});
    LocalClock::SetCurrent(&clock);
    const std::string level = DailyPathOn({2026, 12, 24}, DailyLevels()).level;
    struct Case {
        const char* locale;
        int points;
        const char* line;
    };
    // The three runs share one day. 7 does not beat 12, so the second still shows 12, now in
    // Spanish, and 20 then replaces it.
    const Case cases[] = {{"en_GB", 12, "Today's best: 12"},
                          {"es_ES", 7, "Mejor de hoy: 12"},
                          {"en_US", 20, "Today's best: 20"}};
    PrefValues stored = {{kShown, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        SystemLanguage::SetCurrent(SystemLanguage::FromLocale(c.locale));
        DictionaryController::Reset();
        // Only the stored preferences pass from one round to the next, so the best shown after the
        // second run must have been read back from the save.
        Start("Main", stored);  // a new start of the game with what the last one stored
        PlayTodaysPathTo(c.points);
        ASSERT_TRUE(Shown("modalGameOver"));
        EXPECT_TRUE(Shown("todaysBest"));
        EXPECT_EQ(Text("todaysBest"), c.line);
        stored = Stored();
    }
    EXPECT_EQ(StoredString(kDailyBestsKey), "2026-12-24=20");

    // The very level of the day, but loaded directly and not through the daily entry. Its 30
    // points would beat the stored 20 if the run counted.
    Start(level.c_str(), stored);
    while (GameManager::Instance->gameState() != GameState::Playing) Frame();
    GameManager::Instance->playerController->movingSpeed = 0;
    score().AddScore(30);
    GameManager::Instance->GameOver();
    Run(1.5f);
    ASSERT_TRUE(Shown("modalGameOver"));
    // A missing line and a hidden one are both accepted, because only what the player sees matters
    // here.
    const SceneObject* line = engine().FindObject("todaysBest");
    EXPECT_TRUE(!line || !line->activeInHierarchy());
    EXPECT_EQ(StoredString(kDailyBestsKey), "2026-12-24=20");
}

// The best daily run's poses come back as its ghost on the next run of the day: it walks them step by
// step while the live runner stands still, and neither scores, takes a coin nor ends the run.
TEST_F(Screens, GhostWalksTheDaysBestRunWithoutTouchingTheGame) {
    SimulatedClock clock({2026, 12, 24, 18, 0, 0, 0});
    LocalClock::SetCurrent(&clock);
    StartMenu();
    Click("dailyPathBtn");
    EXPECT_EQ(engine().FindObject("Ghost"), nullptr) << "no best run yet today";
    std::vector<Vec3> lived;  // the live runner's place after each step
    // Capped at 30 seconds, so a runner that failed to fall would end the loop and be reported by
    // the check after it.
    for (int i = 0; i < 60 * 30 && GameManager::Instance->gameState() != GameState::GameOver; ++i) {
        // Three points, given once because the score is then no longer 0, make this the run kept
        // as the day's best.
        if (GameManager::Instance->gameState() == GameState::Playing && score().Score() == 0)
            score().AddScore(3);
        Frame();
        lived.push_back(GameManager::Instance->playerObject->transform().position());
    }
    ASSERT_EQ(GameManager::Instance->gameState(), GameState::GameOver)
        << "the runner never turns, so it falls";
    const GhostTrack* kept = DailyRun::Ghost();
    ASSERT_NE(kept, nullptr);
    // Copied, so the later comparisons do not depend on what the daily run holds after the
    // restart.
    const GhostTrack track = *kept;
    ASSERT_GE(track.size() + 2, lived.size());
    ASSERT_GT(track.size(), 300u) << "the countdown and the run";
    // Entry 0 is the pose before the first step, so entry k matches the live position noted after
    // step k, which is stored at k - 1.
    for (std::size_t k = 1; k < track.size(); ++k) ASSERT_EQ(track[k].position, lived[k - 1]) << "step " << k;

    const int coins = CoinManager::Instance->Coins();
    UIManager::Instance->RestartGame();
    Run(0.2f);
    SceneObject& ghost = Find("Ghost");
    const GhostRunner& walker = *ghost.GetComponent<GhostRunner>();
    bool held = false;
    // The step tells how many poses have been used, so the one on show is at step - 1. The live
    // runner is stopped as soon as play begins, and any movement after that is the ghost's own.
    while (walker.step() < track.size()) {
        if (!held && GameManager::Instance->gameState() == GameState::Playing) {
            GameManager::Instance->playerController->movingSpeed = 0;
            held = true;
        }
        Frame();
        ASSERT_EQ(ghost.transform().position(), track[walker.step() - 1].position) << walker.step();
    }
    EXPECT_TRUE(held);
    // The recorded run ended in a fall, so still playing after its last pose shows that the
    // ghost's fall does not end the live run.
    EXPECT_EQ(GameManager::Instance->gameState(), GameState::Playing);
    EXPECT_EQ(score().Score(), 0);
    EXPECT_EQ(CoinManager::Instance->Coins(), coins);
    Frame();
    EXPECT_FALSE(ghost.activeSelf()) << "gone at the end of its run";
}

// ---- The main menu ----------------------------------------------------------------------------------

TEST_F(Screens, InstructionsOpenByThemselvesOnTheFirstStartOnly) {
    Start("Main");
    // Start has already run one frame, so this brings the count to 30 with the dialog still
    // closed. It opens on frame 31, half a second after the first.
    Run(0.5f - kStep);
    EXPECT_FALSE(Shown("instructions"));
    Frame();
    EXPECT_TRUE(Shown("instructions"));
    // Stored as soon as the dialog opens, not when it is closed, so leaving the program with it
    // open still counts as seen.
    EXPECT_EQ(std::get<int>(Stored().at(kShown)), 999);
    Click("closeInstructionsBtn");
    EXPECT_FALSE(Shown("instructions"));

    Start("Main", Stored());
    Run(1.0f);
    EXPECT_FALSE(Shown("instructions"));
    Click("helpBtn");
    EXPECT_TRUE(Shown("instructions")) << "the help button still opens them";
}

// Each switch is a pair of buttons, and the one shown names the present state: pressing the "on"
// button turns the sound off. The two stored values run in opposite senses, as MutePreference is 1
// when silent while MusicPreference is 0 when silent.
TEST_F(Screens, SettingsSwitchesShowTheirStateAndPersist) {
    StartMenu();
    Click("settingsBtn");
    EXPECT_TRUE(Shown("soundOnBtn"));
    EXPECT_FALSE(Shown("soundOffBtn"));
    Click("soundOnBtn");
    Click("musicOnBtn");
    EXPECT_TRUE(Shown("soundOffBtn"));
    EXPECT_FALSE(Shown("soundOnBtn"));
    EXPECT_TRUE(Shown("musicOffBtn"));
    EXPECT_EQ(std::get<int>(Stored().at("MutePreference")), 1);
    EXPECT_EQ(std::get<int>(Stored().at("MusicPreference")), 0);

    Start("Main", Stored());
    Click("settingsBtn");
    EXPECT_TRUE(Shown("soundOffBtn")) << "muted at the next start";
    EXPECT_TRUE(Shown("musicOffBtn"));
    Click("soundOffBtn");
    EXPECT_TRUE(Shown("soundOnBtn"));
    EXPECT_EQ(std::get<int>(Stored().at("MutePreference")), 0);
}

// Off by default; switched on it is stored and tells the renderer, here and in the next level.
TEST_F(Screens, LessMotionIsAStoredSwitchOfTheSettings) {
    StartMenu();
    EXPECT_FALSE(engine().render().settings().reducedMotion);
    Click("settingsBtn");
    EXPECT_TRUE(Shown("reducedMotionOffBtn"));
    EXPECT_FALSE(Shown("reducedMotionOnBtn"));
    Click("reducedMotionOffBtn");
    EXPECT_TRUE(Shown("reducedMotionOnBtn"));
    EXPECT_EQ(std::get<int>(Stored().at(ReducedMotion::kKey)), 1);
    EXPECT_TRUE(engine().render().settings().reducedMotion);

    // Built from the stored values alone, so the level has to read the choice itself and not
    // inherit it from the menu's engine.
    Start(kCanyonScene, Stored());
    EXPECT_TRUE(engine().render().settings().reducedMotion) << "a level keeps to the stored choice";
    Start("Main", Stored());
    Click("settingsBtn");
    Click("reducedMotionOnBtn");
    EXPECT_EQ(std::get<int>(Stored().at(ReducedMotion::kKey)), 0);
    EXPECT_FALSE(engine().render().settings().reducedMotion);
}

// A missing or empty mode is written back as NORMAL, while an unknown one such as HARD stays as
// stored and is only displayed as normal. Showing the stored mode must not open its tutorial; only
// choosing a mode does.
TEST_F(Screens, StoredModeIsShownOnTheMenusFirstFrameWithoutADialog) {
    struct Case {
        const char* stored;  // null: absent
        const char* after;
        bool easy;
    };
    const Case cases[] = {
        {nullptr, "NORMAL", false}, {"", "NORMAL", false}, {"EASY", "EASY", true}, {"HARD", "HARD", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        PrefValues stored;
        if (c.stored) stored.emplace(kModeKey, c.stored);
        StartMenu(stored);
        EXPECT_EQ(StoredString(kModeKey), c.after);
        EXPECT_EQ(Shown("EasySelect"), c.easy);
        EXPECT_EQ(Shown("NormalSelect"), !c.easy);
        EXPECT_FALSE(Shown("ModalEasy"));
        EXPECT_FALSE(Shown("ModalNormal"));
    }
}

TEST_F(Screens, EachModesTutorialOpensAtEveryChoiceUntilSwitchedOff) {
    // Starts from a value that is neither yes nor no, to show that only "NO" keeps the tutorial
    // closed.
    StartMenu({{"MODAL_NORMAL", "maybe"}});
    Click("easyModeBtn");
    EXPECT_EQ(StoredString(kModeKey), "EASY");
    EXPECT_TRUE(Shown("ModalEasy"));
    EXPECT_TRUE(Shown("EasySelect"));
    EXPECT_FALSE(Shown("NormalSelect"));
    Click("toggleEasy");
    EXPECT_EQ(StoredString("MODAL_EASY"), "NO");
    Click("closeModalEasyBtn");
    EXPECT_FALSE(Shown("ModalEasy"));

    Click("normalModeBtn");
    EXPECT_EQ(StoredString(kModeKey), "NORMAL");
    EXPECT_TRUE(Shown("ModalNormal")) << "any value but NO shows it";
    Click("closeModalNormalBtn");
    Click("normalModeBtn");
    EXPECT_TRUE(Shown("ModalNormal")) << "also when the mode was chosen already";
    Click("closeModalNormalBtn");

    Start("Main", Stored());
    Click("easyModeBtn");
    EXPECT_FALSE(Shown("ModalEasy")) << "switched off for good";
    Click("normalModeBtn");
    Click("toggleNormal");
    // The second press undoes the first, and turning the tutorial back on writes "SI", not the
    // value that was there before.
    Click("toggleNormal");
    EXPECT_EQ(StoredString("MODAL_NORMAL"), "SI");
    Click("closeModalNormalBtn");
    Click("normalModeBtn");
    EXPECT_TRUE(Shown("ModalNormal"));
}

TEST_F(Screens, LevelPagesSlideInAndOutToTheirPlaces) {
    StartMenu();
    // The order matches the five expected places in each row below.
    const char* pages[] = {"mainMenu", "levelOne", "levelTwo", "levelThree", "levelFour"};
    const Vec2 away = SlidingManager::kMainAway, left = SlidingManager::kAhead,
               right = SlidingManager::kBehind;
    const Vec2 in{0, 0};
    struct Step {
        const char* click;
        Vec2 expected[5];
    };
    // Pages already passed wait on the left and pages still to come on the right, while the main
    // page has a resting place of its own. Each row gives all five, so a page that moved when it
    // should not is caught as well.
    const Step steps[] = {
        {nullptr, {in, right, right, right, right}},
        {"tapToStart", {away, in, right, right, right}},
        {"levelOneNextBtn", {away, left, in, right, right}},
        {"levelTwoNextBtn", {away, left, left, in, right}},
        {"levelThreeNextBtn", {away, left, left, left, in}},
        {"levelFourBackBtn", {away, left, left, in, right}},
        {"levelThreeBackBtn", {away, left, in, right, right}},
        {"levelTwoBackBtn", {away, in, right, right, right}},
        {"levelOneBackBtn", {in, right, right, right, right}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click ? s.click : "first frame");
        if (s.click) Click(s.click);
        // Runs for the full slide before reading the places, which are compared exactly. The first
        // row has no click and shows that nothing drifts by itself.
        Run(SlidingManager::kSlideSeconds);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(At(pages[i]), s.expected[i]) << pages[i];
    }
}

TEST_F(Screens, LevelButtonsLoadTheirScenesByName) {
    struct Case {
        std::vector<const char*> path;
        const char* play;
        const char* scene;
    };
    const Case cases[] = {
        {{"tapToStart"}, "playMeadowBtn", kMeadowScene},
        {{"tapToStart", "levelOneNextBtn"}, "playCanyonBtn", kCanyonScene},
        {{"tapToStart", "levelOneNextBtn", "levelTwoNextBtn"}, "playGlacierBtn", kGlacierScene},
        {{"tapToStart", "levelOneNextBtn", "levelTwoNextBtn", "levelThreeNextBtn"},
         "playDuskBtn",
         kDuskScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        StartMenu();
        // Each click waits for its slide to finish, because the next button is on the page that is
        // coming in.
        for (const char* step : c.path) {
            Click(step);
            Run(SlidingManager::kSlideSeconds);
        }
        Click(c.play);
        EXPECT_EQ(engine().activeSceneName(), c.scene);
        ASSERT_NE(GameManager::Instance, nullptr);
        EXPECT_FALSE(GameManager::Instance->isMain);
    }
}

// Tab and Enter reach the controls of the panel on top only: the page in view, or the open dialog.
TEST_F(Screens, KeyboardPressesTheControlsOfWhatLiesOnTop) {
    StartMenu();
    // Sets the one key passed as a member pointer for a single frame. The next frame without it
    // counts as its release.
    auto key = [&](bool InputFrame::*k) {
        InputFrame input;
        input.*k = true;
        Frame(input);
    };
    Click("settingsBtn");
    key(&InputFrame::navNext);
    key(&InputFrame::submit);
    EXPECT_EQ(std::get<int>(Stored().at("MutePreference")), 1) << "the first switch of the settings";
    Click("closeSettingsBtn");

    // The settings have just closed, so the focus must start over at the first control of the page
    // below and not stay on a hidden one.
    key(&InputFrame::navNext);
    EXPECT_EQ(engine().ui().focused(), Find("tapToStart").GetComponent<Control>());
    key(&InputFrame::submit);
    Run(SlidingManager::kSlideSeconds);
    key(&InputFrame::navNext);
    key(&InputFrame::submit);
    EXPECT_EQ(engine().activeSceneName(), kMeadowScene)
        << "the level page's first control is its play button";
}

// One press of back undoes one layer: an open panel first, then a page at a time, and only on the
// first page the question whether to quit. The checks on the exit dialog along the way make sure a
// press does not do two of these at once.
TEST_F(Screens, BackClosesTheTopPanelThenGoesBackAPageThenAsksToQuit) {
    StartMenu();
    Click("settingsBtn");
    Back();
    EXPECT_FALSE(Shown("settingsUI"));
    EXPECT_FALSE(Shown("exitDialog"));
    Click("easyModeBtn");
    Back();
    EXPECT_FALSE(Shown("ModalEasy"));
    Click("tapToStart");
    Run(SlidingManager::kSlideSeconds);
    Click("levelOneNextBtn");
    Run(SlidingManager::kSlideSeconds);
    Back();
    Run(SlidingManager::kSlideSeconds);
    EXPECT_EQ(At("levelOne"), (Vec2{0, 0}));
    Back();
    Run(SlidingManager::kSlideSeconds);
    EXPECT_EQ(At("mainMenu"), (Vec2{0, 0}));
    EXPECT_FALSE(Shown("exitDialog"));
    Back();
    EXPECT_TRUE(Shown("exitDialog"));
    EXPECT_EQ(engine().activeSceneName(), "Main");
}

TEST_F(Screens, DailyRewardButtonReadsTheTimeLeftWithinTheDay) {
    struct Case {
        const char* locale;
        Ticks left;
        const char* text;
    };
    constexpr Ticks s = kTicksPerSecond;
    // The extra half second keeps the little time that passes before the reading from crossing
    // into the next lower second. Hours wrap at a day, so 25 hours reads as one.
    const Case cases[] = {{"en_US", 0, "GRAB YOUR REWARD!"},
                          {"es_MX", 0, "RECLAMA TU RECOMPENSA"},
                          {"en_US", (6 * 3600 + 5) * s + s / 2, "06:00:05"},
                          {"en_US", (5 * 3600 + 59 * 60 + 7) * s + s / 2, "05:59:07"},
                          {"es_ES", 25 * 3600 * s + s / 2, "01:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SystemLanguage::SetCurrent(SystemLanguage::FromLocale(c.locale));
        StartMenu();
        DailyRewardController& reward = *DailyRewardController::Instance;
        // With 0 left nothing is stored, and a reward with no stored time is due at once.
        if (c.left > 0) reward.StoreNextRewardTime(LocalClock::Current().Now() + c.left);
        Frame();
        EXPECT_EQ(Text("dailyRewardBtnText"), c.text);
        const Animator& animator = *Find("dailyRewardBtn").GetComponent<Animator>();
        EXPECT_EQ(animator.stateName(), c.left > 0 ? "Idle" : "Active");
    }
}

// The button's label has only held the short countdown when the reward falls due.
TEST_F(Screens, DailyRewardButtonFallsDueWithoutTakingMemory) {
    for (const char* locale : {"en_US", "es_MX"}) {
        SCOPED_TRACE(locale);
        SystemLanguage::SetCurrent(SystemLanguage::FromLocale(locale));
        // Loads without a frame, so the label starts with the countdown and does not hold the
        // longer text first, which would make the room in advance.
        Load("Main", {{kShown, 999}});
        DailyRewardController::Instance->StoreNextRewardTime(LocalClock::Current().Now() + kTicksPerSecond);
        Run(0.5f);
        ASSERT_EQ(Text("dailyRewardBtnText"), "00:00:00");
        const std::size_t before = allocations;
        Run(1.0f);
        // Taken before the checks that follow, so that nothing they allocate is counted.
        const std::size_t made = allocations - before;
        ASSERT_TRUE(DailyRewardController::Instance->CanRewardNow());
        EXPECT_EQ(made, 0u);
    }
}

TEST_F(Screens, DailyRewardButtonStaysAwayWhenDisabledOrAfterAGameOver) {
    Load("Main", {{kShown, 999}});
    // Set between the load and the first frame, so the button has had no chance to appear.
    DailyRewardController::Instance->disable = true;
    Run(1.0f);
    EXPECT_FALSE(Shown("dailyRewardBtn"));
    EXPECT_EQ(Text("dailyRewardBtnText"), "");

    // A count above 0 stands for a game already played since the program began, after which the
    // button waits for a game-over screen.
    GameManager::GameCount = 1;
    StartMenu();
    Run(0.5f);
    EXPECT_FALSE(Shown("dailyRewardBtn")) << "until the next game-over screen";
}

TEST_F(Screens, GrabbingTheDailyRewardOpensTheRewardScreenOnlyWhenDue) {
    StartMenu();
    Click("dailyRewardBtn");
    ASSERT_TRUE(Shown("rewardUI"));
    EXPECT_TRUE(Find("rewardUI").GetComponent<RewardUIController>()->isRewarding);
    DailyRewardController& reward = *DailyRewardController::Instance;
    EXPECT_FALSE(reward.CanRewardNow());
    // Read before the reward screen has run. The amount is a multiple of 5 from 20 to 50, and
    // because the save started empty, the coins must equal it once the screen has paid out.
    const int pending = DailyRewardController::PendingReward();
    EXPECT_EQ(pending % 5, 0);
    EXPECT_GE(pending, 20);
    EXPECT_LE(pending, 50);

    Run(8.0f);
    EXPECT_EQ(CoinManager::Instance->Coins(), pending);
    Click("closeRewardBtn");
    EXPECT_FALSE(Shown("rewardUI"));
    // Called directly, so it tests the rule itself and not only whether the button can be pressed.
    UIManager::Instance->GrabDailyReward();
    EXPECT_FALSE(Shown("rewardUI")) << "not due: nothing happens";
    EXPECT_EQ(DailyRewardController::PendingReward(), 0);
}

TEST_F(Screens, CreditsSnapToTheNearestPageAfterASwipe) {
    StartMenu();
    Click("settingsBtn");
    Click("creditsBtn");
    ASSERT_TRUE(Shown("tomenUI"));
    const Scrollbar& bar = *Find("creditsScrollbar").GetComponent<Scrollbar>();
    const Vec2 start = Find("creditsScrollbar").GetComponent<RectTransform>()->screenRect().center();
    InputFrame drag;
    drag.pointerDown = drag.pointerHeld = true;
    drag.pointerPosition = start;
    Frame(drag);
    // Down marks only the first frame of a touch. The moves after it are held frames, which make
    // this one continuous drag.
    drag.pointerDown = false;
    for (int i = 1; i <= 6; ++i) {
        drag.pointerPosition = start - Vec2{50.0f * static_cast<float>(i), 0};
        Frame(drag);
    }
    // Six moves of 50 add up to 300 on a track of 900. The three pages rest at 0, 0.5 and 1, and a
    // third is nearer to 0.5 than to 0, so the release must snap to the middle.
    EXPECT_NEAR(bar.value(), 300.0f / 900.0f, 1e-4f) << "follows the finger while held";
    InputFrame up;
    up.pointerUp = true;
    up.pointerPosition = drag.pointerPosition;
    Frame(up);
    Run(2.0f);
    EXPECT_NEAR(bar.value(), 0.5f, 1e-3f) << "the middle of three pages";
    EXPECT_NEAR(At("creditsPages").x, -1000, 2);
}

// The snapping rule on a menu of its own, for the cases a finger cannot place exactly.
TEST(SwipeMenuSnap, GlidesATenthOfTheWayToTheNearestPageOnly) {
    struct Case {
        int pages;
        float released;
        float after;
    };
    const float third = 1.0f / 3.0f;
    // Pages rest at even steps from 0 to 1, so four of them lie at 0, 1/3, 2/3 and 1. Released at
    // 0.3, the nearest is 1/3, and one frame covers a tenth of the gap of 0.0333, giving about
    // 0.3033. A single page has nowhere to go and stays where it was released.
    const Case cases[] = {{4, 0.3f, 0.3f + (third - 0.3f) * 0.1f},
                          {4, 0.95f, 0.95f + 0.05f * 0.1f},
                          {4, third / 2, third / 2},  // halfway lies in no page's range
                          {1, 0.4f, 0.4f},
                          {2, 0.6f, 0.6f + 0.4f * 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, released at " << c.released);
        Engine engine;
        SceneObject& canvas = engine.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& track = engine.CreateObject("track", &canvas);
        track.AddComponent<RectTransform>(Vec2{0, 0}, Vec2{900, 900});
        Scrollbar& bar = track.AddComponent<Scrollbar>();
        SceneObject& menu = engine.CreateObject("menu", &canvas);
        // The menu takes its number of pages from its children, and its list of resting places
        // must come out the same length.
        for (int i = 0; i < c.pages; ++i) engine.CreateObject("page", &menu);
        SwipeMenu& swipe = menu.AddComponent<SwipeMenu>();
        swipe.scrollbar = &track;
        bar.SetValue(c.released);
        InputFrame held;
        held.pointerHeld = true;
        Input::Feed(held);
        engine.Frame(kStep);
        // While the finger is down the menu only notes the bar's value and leaves it alone. The
        // glide begins with the released frame below, and exactly one such frame is run so that a
        // single step can be measured.
        EXPECT_EQ(swipe.scroll_pos, c.released);
        Input::Feed({});
        engine.Frame(kStep);
        EXPECT_NEAR(bar.value(), c.after, 1e-6f);
        EXPECT_EQ(swipe.pos.size(), static_cast<std::size_t>(c.pages));
    }
}

}  // namespace
}  // namespace vorla
