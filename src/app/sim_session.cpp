#include "app/sim_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/sim_trace.h"
#include "backends/save_file/data_directory.h"
#include "backends/save_file/file_preferences.h"
#include "backends/system/environment_language.h"
#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "player/player_controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/local_clock.h"
#include "platform/system_language.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "progress/coin_manager.h"
#include "progress/score_manager.h"

namespace vorla {

namespace {

constexpr double kMaxLevelSeconds = 3600;  // a level never runs longer than an hour of game time
constexpr double kAfterGameOver = 3;       // a level run ends this long after the game is over
constexpr double kMenuSeconds = 10;

// What the listeners of one run see; the game's events are static, so they reach it through here.
struct Session {
    SimTrace* trace = nullptr;
    int turns = 0;
    int jumps = 0;
    std::string death;
    std::int64_t deathFrame = -1;
    bool gameOver = false;
    double gameOverAt = 0;

    static inline Session* current = nullptr;

    static void OnState(GameState to, GameState from) {
        Session& s = *current;
        if (to == GameState::GameOver && !s.gameOver) {
            s.gameOver = true;
            s.gameOverAt = Time::timeAsDouble();
        }
        s.trace->Event("state", std::string("\"from\":\"") + GameStateName(from) + "\",\"to\":\"" +
                                    GameStateName(to) + "\"");
    }
    static void OnScore(int score) {
        const int best = ScoreManager::Instance ? ScoreManager::Instance->HighScore() : score;
        current->trace->Event("score", "\"score\":" + std::to_string(score) + ",\"best\":" +
                                           std::to_string(std::max(best, score)));
    }
    static void OnCoins(int coins) { current->trace->Event("coins", "\"coins\":" + std::to_string(coins)); }
    static void OnDied() {
        Session& s = *current;
        const PlayerController* p = GameManager::Instance ? GameManager::Instance->playerController : nullptr;
        const std::string cause = p && !p->deathCause.empty() ? p->deathCause : "unknown";
        if (s.deathFrame < 0) {
            s.death = cause;
            s.deathFrame = s.trace->frame();
        }
        s.trace->Event("death", "\"cause\":" + SimTrace::Quoted(cause));
    }
};

// Turns and jumps show as changes of the runner's state between two frame ends.
class RunnerWatch {
public:
    void Check(Session& s) {
        const GameManager* gm = GameManager::Instance;
        const PlayerController* p = gm ? gm->playerController : nullptr;
        if (p != runner_) {
            runner_ = p;
            if (p) {
                direction_ = p->movingDirection;
                jumps_ = p->jumpsTaken;
            }
            return;
        }
        if (!p) return;
        if (p->jumpsTaken != jumps_) {
            jumps_ = p->jumpsTaken;
            ++s.jumps;
            s.trace->Event("jump", "\"count\":" + std::to_string(static_cast<int>(p->jumpCount)));
        }
        if (!(p->movingDirection == direction_)) {
            const bool first = direction_ == Vec3{};
            direction_ = p->movingDirection;
            if (first) return;  // set-up, not a turn
            ++s.turns;
            s.trace->Event("turn", "\"pos\":" + SimTrace::Vec(p->transform().position()) + ",\"dir\":\"" +
                                       (direction_.x > 0.5f ? "x" : "z") + "\"");
        }
    }

private:
    const PlayerController* runner_ = nullptr;
    Vec3 direction_;
    int jumps_ = 0;
};

EngineServices MakeSimServices(const SimOptions& o) {
    EngineServices services;
    if (o.memoryPrefs)
        services.prefs = std::make_unique<MemoryPreferences>();
    else
        services.prefs = std::make_unique<FilePreferences>(o.dataDir.empty() ? DefaultDataDirectory() : o.dataDir);
    return services;
}

bool IsLevel(SceneKind kind) { return kind == SceneKind::LevelEasy || kind == SceneKind::LevelNormal; }

nlohmann::ordered_json Pools(const GameManager& gm) {
    nlohmann::ordered_json pools = nlohmann::ordered_json::object();
    const std::pair<const char*, const std::vector<SceneObject*>*> lists[] = {
        {"listEnemis", &gm.listEnemis},   {"listGuns", &gm.listGuns},
        {"listGround", &gm.listGround},   {"listLastGround", &gm.listLastGround},
        {"listStair", &gm.listStair},     {"listRock", &gm.listRock},
        {"listObstacle", &gm.listObstacle}, {"listCoin", &gm.listCoin},
        {"listSpeedDownTrap", &gm.listSpeedDownTrap}, {"listThornTrap", &gm.listThornTrap},
        {"listSawTrap", &gm.listSawTrap}, {"listFireTrap", &gm.listFireTrap},
        {"listIceTrap", &gm.listIceTrap}, {"listTorusTrap", &gm.listTorusTrap},
        {"listBullet", &gm.listBullet},
    };
    for (const auto& [name, list] : lists) pools[name] = list->size();
    return pools;
}

}  // namespace

int RunSimulation(const SimOptions& o) {
    const SceneInfo* info = SceneRegistry::Find(o.scene);
    if (!info) {
        std::fprintf(stderr, "vorla-sim: unknown scene: %s (see --list-scenes)\n%s", o.scene.c_str(), SimUsage());
        return 2;
    }
    SimTrace trace(o.tracePath);
    if (!trace.ok()) {
        std::fprintf(stderr, "vorla-sim: cannot write the trace file %s\n", o.tracePath.c_str());
        return 1;
    }
    Session session;
    session.trace = &trace;
    Session::current = &session;
    ScopedLogSink sink([&trace](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(text.size()), text.data());
        if (trace.writing()) trace.Event("log", "\"text\":" + SimTrace::Quoted(text));
    });

    Random::Seed(o.seed);
    SystemLanguage::SetCurrent(LanguageFromEnvironment(o.lang));
    // Runs are reproducible: the clock starts at the same local time unless told otherwise.
    SimulatedClock clock(DateTime{2026, 1, 1, 12, 0, 0, 0});
    LocalClock::SetCurrent(&clock);
    Engine engine(MakeSimServices(o));
    engine.SetObserver(&trace);
    Input::SetScreen(o.width, o.height, 160);
    GameManager::GameStateChanged.Subscribe(&Session::OnState);
    ScoreManager::ScoreUpdated.Subscribe(&Session::OnScore);
    CoinManager::CoinsUpdated.Subscribe(&Session::OnCoins);
    PlayerController::PlayerDied.Subscribe(&Session::OnDied);

    engine.LoadSceneNow(o.scene);
    if (!o.mode.empty() && GameManager::Instance && !GameManager::Instance->Level.empty())
        engine.prefs().SetString(GameManager::Instance->Level, o.mode == "easy" ? "EASY" : "NORMAL");
    if (GameManager::Instance) {
        trace.IgnoreClonesOf(GameManager::Instance->firedParticle);
        trace.IgnoreClonesOf(GameManager::Instance->freezingParticle);
    }

    const double fps = o.fps.value_or(info->frameRate);
    const float step = static_cast<float>(1.0 / fps);
    const bool level = IsLevel(info->kind);
    const double limit = level ? kMaxLevelSeconds : kMenuSeconds;
    std::unique_ptr<Autopilot> bot = o.bot ? std::make_unique<Autopilot>() : nullptr;
    RunnerWatch runner;

    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};
    std::size_t nextTap = 0;
    std::int64_t f = 0;
    for (;; ++f) {
        if (o.frames) {
            if (f >= *o.frames) break;
        } else if (Time::timeAsDouble() >= limit ||
                   (session.gameOver && Time::timeAsDouble() - session.gameOverAt >= kAfterGameOver)) {
            break;
        }
        trace.SetFrame(f);
        InputFrame input = bot ? bot->Next(engine) : InputFrame{};
        while (nextTap < o.taps.size() && o.taps[nextTap] < f) ++nextTap;
        if (nextTap < o.taps.size() && o.taps[nextTap] == f) {
            input.pointerDown = input.pointerHeld = true;
            input.pointerPosition = {o.width * 0.5f, o.height * 0.5f};
        }
        Input::Feed(input);
        const Clock::time_point t0 = Clock::now();
        engine.Frame(step);
        busy += Clock::now() - t0;
        runner.Check(session);
        trace.SetFrame(f);
        const int score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
        trace.EndFrame(score);
    }
    const double us = f > 0 ? std::chrono::duration<double, std::micro>(busy).count() / static_cast<double>(f) : 0;

    nlohmann::ordered_json summary;
    summary["scene"] = engine.activeSceneName();
    summary["seed"] = o.seed;
    summary["fps"] = fps;
    summary["frames"] = f;
    const GameManager* gm = GameManager::Instance;
    summary["state"] = gm ? nlohmann::ordered_json(GameStateName(gm->gameState())) : nlohmann::ordered_json();
    summary["score"] = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    summary["best"] = ScoreManager::Instance ? ScoreManager::Instance->HighScore() : 0;
    summary["coins"] = CoinManager::Instance ? CoinManager::Instance->Coins() : 0;
    summary["turns"] = session.turns;
    summary["jumps"] = session.jumps;
    summary["death"] = session.death.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(session.death);
    summary["deathFrame"] = session.deathFrame >= 0 ? nlohmann::ordered_json(session.deathFrame) : nlohmann::ordered_json();
    summary["pools"] = gm && !gm->isMain ? Pools(*gm) : nlohmann::ordered_json::object();
    summary["clonesAfterFirstFrame"] = trace.clonesAfterFirstFrame();
    summary["usPerFrame"] = us;

    GameManager::GameStateChanged.Unsubscribe(&Session::OnState);
    ScoreManager::ScoreUpdated.Unsubscribe(&Session::OnScore);
    CoinManager::CoinsUpdated.Unsubscribe(&Session::OnCoins);
    PlayerController::PlayerDied.Unsubscribe(&Session::OnDied);
    engine.SetObserver(nullptr);
    Session::current = nullptr;
    LocalClock::SetCurrent(nullptr);
    std::cout << summary.dump() << std::endl;
    return 0;
}

}  // namespace vorla
