// SPDX-License-Identifier: MIT
#include "app/run_replays.h"

#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/daily_ghost.h"
#include "app/replay_game.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/fixed_step.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "player/player_controller.h"
#include "progress/coin_manager.h"
#include "progress/daily_bests.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"
#include "ui/character_manager.h"
#include "weapons/weapons_manager.h"

namespace vorla {

namespace {

constexpr int kSecondsAfterGameOver = 3;  // a run ends this long after its game over, as in vorla-sim
constexpr int kLongestRunSeconds = 3600;
constexpr std::uint64_t kSeedBits = 0x7fffffff;  // seeds that every replay reader takes

const SceneInfo* LevelScene(const std::string& name) {
    const SceneInfo* scene = SceneRegistry::Find(name);
    return scene && (scene->kind == SceneKind::LevelEasy || scene->kind == SceneKind::LevelNormal) ? scene
                                                                                                   : nullptr;
}

int Score() { return ScoreManager::Instance ? ScoreManager::Instance->Score() : 0; }

}  // namespace

std::function<std::uint64_t()> SessionSeeds(bool repeatable) {
    if (repeatable) return [next = std::uint64_t{1}]() mutable { return next++; };
    return [] { return static_cast<std::uint64_t>(std::random_device{}()) & kSeedBits; };
}

// ---- RunRecorder -----------------------------------------------------------------------------------

RunRecorder::RunRecorder(std::unique_ptr<ReplayShelf> shelf, std::function<std::uint64_t()> nextSeed)
    : shelf_(std::move(shelf)), nextSeed_(std::move(nextSeed)) {
    // Room for a press every other step of the longest run, once: a step then never allocates.
    presses_.reserve(static_cast<std::size_t>(kLongestRunSeconds * 60 / 2 + 1));
}

void RunRecorder::Attach(Engine& engine) {
    engine_ = &engine;
    engine.SetSceneSeeds([this](const std::string& scene) { return SeedFor(scene); });
}

std::optional<std::uint64_t> RunRecorder::SeedFor(const std::string& scene) {
    loaded_ = true;
    next_.reset();
    nextDaily_.reset();
    if (!LevelScene(scene)) return std::nullopt;
    // What the level reads as it builds and plays, taken as the old scene has gone.
    Replay r;
    r.version = VORLA_VERSION;
    r.level = scene;
    r.width = Input::screenWidth();
    r.height = Input::screenHeight();
    // The daily path's level plays the day's seed, the same for every player.
    const std::optional<std::uint64_t> daily = DailyRun::SeedFor(scene);
    r.seed = daily ? *daily : nextSeed_();
    if (daily) nextDaily_ = DailyRun::Date();
    r.store = RunStore(engine_->prefs());
    r.character = CharacterName(engine_->prefs().GetInt(CharacterManager::CURRENT_CHARACTER_KEY, 0));
    next_ = std::move(r);
    return next_->seed;
}

void RunRecorder::BeforeStep() {
    if (!loaded_) return;
    loaded_ = false;
    End();
    if (next_) Begin();
}

void RunRecorder::Begin() {
    run_ = std::move(*next_);
    next_.reset();
    daily_ = nextDaily_;
    const GameManager* gm = GameManager::Instance;
    run_.mode = gm && gm->getStateLevel() == GameManager::EASY ? "easy" : "normal";
    presses_.clear();
    steps_ = 0;
    overSteps_ = -1;
    afterOver_ = kSecondsAfterGameOver * LevelScene(run_.level)->frameRate;
    score_ = 0;
    inLevel_ = recording_ = true;
}

void RunRecorder::AfterStep() {
    // A paused step moves nothing and vorla-sim has none to play: it is not the run's.
    if (!recording_ || Time::deltaTime() == 0) return;
    if (overSteps_ < 0) {
        // A press a control took is not the game's; past the game over, presses change no score.
        if (Input::PointerDown()) presses_.push_back(steps_);
        const GameManager* gm = GameManager::Instance;
        if (gm && gm->gameState() == GameState::GameOver) overSteps_ = 0;
    } else {
        ++overSteps_;
    }
    ++steps_;
    score_ = Score();
    // Kept as soon as it is over: a page can be closed without a word.
    if (overSteps_ >= afterOver_) End();
}

void RunRecorder::Finish() { End(); }

void RunRecorder::End() {
    if (!inLevel_) return;
    inLevel_ = recording_ = false;
    run_.steps = steps_;
    run_.score = score_;
    run_.presses.assign(presses_.begin(), presses_.end());
    KeepIfBest(run_, run_.level);
    // Only a run that ended in its game over set a day's best, and left the poses a ghost walks.
    if (daily_ && overSteps_ >= 0) {
        KeepIfBest(run_, DailyReplayName(*daily_));
        ForgetOldDailies(*daily_);
    }
    lastRun_ = run_;
}

std::int64_t RunRecorder::BestOf(const std::string& name) {
    const auto known = best_.find(name);
    if (known != best_.end()) return known->second;
    std::string error;
    const std::optional<std::string> text = shelf_->Read(name, error);
    const ReplayParse kept = text ? ParseReplay(*text, ThisGame()) : ReplayParse{{}, "none"};
    // A kept run this game cannot read is beaten by any run.
    return best_[name] = kept.error.empty() ? kept.replay.score : -1;
}

void RunRecorder::KeepIfBest(const Replay& run, const std::string& name) {
    if (!shelf_ || warned_ || run.score <= BestOf(name)) return;
    std::string why;
    if (!shelf_->Write(name, WriteReplay(run), why)) {
        Log::Warning(
            {"cannot keep the best runs in ", shelf_->Place(), " (", why, "); play goes on without them"});
        warned_ = true;
        return;
    }
    best_[name] = run.score;
}

void RunRecorder::ForgetOldDailies(CivilDate today) {
    if (!shelf_) return;
    const std::int64_t oldest = DaysFromCivil(today) - kDailyBestsDaysBack;
    for (const std::string& name : shelf_->Names()) {
        const std::optional<CivilDate> day = DailyReplayDate(name);
        if (day && DaysFromCivil(*day) < oldest) shelf_->Remove(name);
    }
}

// ---- ReplayPlayback --------------------------------------------------------------------------------

void ReplayPlayback::Prepare(Engine& engine) {
    for (const auto& [key, value] : ReplayPreset(replay_))
        engine.prefs().SetInt(key, static_cast<int>(value));
    engine.SetSceneSeeds([this](const std::string&) -> std::optional<std::uint64_t> {
        if (loaded_) {
            reloaded_ = true;  // the run left its level: the replay is over
            return std::nullopt;
        }
        loaded_ = true;
        return replay_.seed;
    });
    Input::SetScreen(replay_.width, replay_.height, kReplayDpi);
}

InputFrame ReplayPlayback::Next(Engine& engine) {
    const GameManager* gm = GameManager::Instance;
    // The mode is stored once the level names its key, before its first step, as vorla-sim does.
    if (step_ == 0 && gm && !gm->Level.empty())
        engine.prefs().SetString(gm->Level, replay_.mode == "easy" ? GameManager::EASY : GameManager::NORMAL);
    Input::SetScreen(replay_.width, replay_.height, kReplayDpi);
    InputFrame input;
    while (nextPress_ < replay_.presses.size() && replay_.presses[nextPress_] < step_) ++nextPress_;
    if (nextPress_ < replay_.presses.size() && replay_.presses[nextPress_] == step_) {
        input.pointerDown = input.pointerHeld = true;
        input.pointerPosition = {static_cast<float>(replay_.width) * 0.5f,
                                 static_cast<float>(replay_.height) * 0.5f};
    }
    return input;
}

void ReplayPlayback::Stepped() {
    const GameManager* gm = GameManager::Instance;
    const PlayerController* p = gm ? gm->playerController : nullptr;
    if (p) {
        if (jumpsSeen_ >= 0 && p->jumpsTaken != jumpsSeen_) ++jumps_;
        jumpsSeen_ = p->jumpsTaken;
        if (!(p->movingDirection == direction_)) {
            if (!(direction_ == Vec3{})) ++turns_;  // the first direction is the set-up, not a turn
            direction_ = p->movingDirection;
        }
        if (p->isDead && deathStep_ < 0) {
            death_ = p->deathCause.empty() ? "unknown" : p->deathCause;
            deathStep_ = step_;
        }
    }
    ++step_;
}

void ReplayPlayback::PlayRest(Engine& engine, float step) {
    while (!done()) {
        Input::Feed(Next(engine));
        engine.Frame(step);
        Stepped();
    }
}

void ReplayPlayback::PlayAll(Engine& engine) {
    Prepare(engine);
    engine.LoadSceneNow(replay_.level);
    const SceneInfo* scene = SceneRegistry::Find(replay_.level);
    PlayRest(engine, StepSeconds(scene ? scene->frameRate : 60));
}

std::string ReplayPlayback::Summary() const {
    using Json = nlohmann::ordered_json;
    const SceneInfo* scene = SceneRegistry::Find(replay_.level);
    const GameManager* gm = GameManager::Instance;
    Json s;
    s["scene"] = replay_.level;
    s["scenes"] = Json::array({replay_.level});
    s["seed"] = replay_.seed;
    s["fps"] = static_cast<double>(scene ? scene->frameRate : 30);
    s["frames"] = step_;
    s["state"] = gm ? Json(GameStateName(gm->gameState())) : Json();
    s["score"] = Score();
    s["best"] = ScoreManager::Instance ? ScoreManager::Instance->HighScore() : 0;
    s["coins"] = CoinManager::Instance ? CoinManager::Instance->Coins() : 0;
    s["turns"] = turns_;
    s["jumps"] = jumps_;
    s["death"] = death_.empty() ? Json() : Json(death_);
    s["deathFrame"] = deathStep_ >= 0 ? Json(deathStep_) : Json();
    const WeaponsManager* weapons = WeaponsManager::Instance;
    s["bullets"] = weapons ? weapons->getBullets() : 0;
    s["weapon"] = WeaponsManager::KindName(weapons ? weapons->getWeapons() : 0);
    return s.dump();
}

int ReplayPlayback::Verdict(const std::string& path) const {
    return ScoreVerdict("vorla", path, Score(), replay_.score);
}

}  // namespace vorla
