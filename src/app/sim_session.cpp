// SPDX-License-Identifier: MIT
#include "app/sim_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/command_line.h"
#include "app/sim_clock.h"
#include "app/sim_replay.h"
#include "app/sim_trace.h"
#include "hazards/target_controller.h"
#include "hazards/thorn_trap_controller.h"
#include "hazards/torus_trap_controller.h"
#include "weapons/weapons_controller.h"
#include "weapons/weapons_manager.h"
#include "app/trace_audio_backend.h"
#include "backends/save_file/file_preferences.h"
#include "backends/system/environment_language.h"
#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "player/player_controller.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/local_clock.h"
#include "platform/system_language.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"
#include "progress/coin_manager.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"
#include "ui/character_manager.h"

namespace vorla {

namespace {

// Plays one scene from start to finish without a window and prints a JSON summary. RunSimulation
// sets up the trace, clock, random seed and engine, subscribes the Session listeners, and only
// then loads the scene, so that events raised by the load are seen too. Each pass of its loop
// merges bot, taps, back presses and clicks into one InputFrame, steps the engine, and lets the
// watchers compare the new state with the last. Listeners and watchers write to the same SimTrace
// and count into the same Session, which the summary reads at the end. The listeners must be
// unsubscribed before Session::current is cleared.
constexpr double kMaxLevelSeconds = 3600;  // a level never runs longer than an hour of game time
constexpr double kAfterGameOver = 3;       // a level run ends this long after the game is over
constexpr double kMenuSeconds = 10;

// What the listeners of one run see; the game's events are static, so they reach it through here.
struct Session {
    SimTrace* trace = nullptr;
    int turns = 0;
    int jumps = 0;
    std::string death;
    // Stays -1 until the first death, and the summary then shows null instead of a frame.
    std::int64_t deathFrame = -1;
    bool gameOver = false;
    double gameOverAt = 0;

    // The listeners use this without a null test, so it must be set for as long as any of them is
    // subscribed. It also means one run at a time.
    static inline Session* current = nullptr;

    static void OnState(GameState to, GameState from) {
        Session& s = *current;
        // Only the first change to GameOver sets the time, so a repeated one cannot push back the
        // end of the run. The loop clears the flag when the active scene changes.
        if (to == GameState::GameOver && !s.gameOver) {
            s.gameOver = true;
            s.gameOverAt = Time::timeAsDouble();
        }
        s.trace->Event("state", std::string("\"from\":\"") + GameStateName(from) + "\",\"to\":\"" +
                                    GameStateName(to) + "\"");
    }
    static void OnScore(int score) {
        // The stored best may trail the score being announced, so the larger is written: a score
        // of 12 with a best of 10 gives "best":12. Without a ScoreManager the score is its own
        // best.
        const int best = ScoreManager::Instance ? ScoreManager::Instance->HighScore() : score;
        current->trace->Event("score", "\"score\":" + std::to_string(score) + ",\"best\":" +
                                           std::to_string(std::max(best, score)));
    }
    static void OnCoins(int coins) { current->trace->Event("coins", "\"coins\":" + std::to_string(coins)); }
    static std::string Id(const SceneObject& o) { return std::to_string(o.id()); }
    // A piece of JSON without braces, for joining into the body of the pickup and shot events.
    static std::string Stored() {
        const WeaponsManager* w = WeaponsManager::Instance;
        return "\"bullets\":" + std::to_string(w ? w->getBullets() : 0);
    }
    static void OnFire(TorusTrapController& torus, SceneObject&) {
        const PlayerController* p = torus.playerControl;
        current->trace->Event("fire", "\"id\":" + Id(torus.sceneObject()) +
                                          ",\"pos\":" + SimTrace::Vec(torus.transform().position()) +
                                          ",\"runner\":" + SimTrace::Vec(p ? p->transform().position() : Vec3{}));
    }
    static void OnPickup(WeaponsController& pickup) {
        const WeaponsManager* w = WeaponsManager::Instance;
        current->trace->Event("pickup", std::string("\"kind\":\"") + WeaponsManager::KindName(pickup.Kind()) +
                                            "\"," + Stored() + ",\"damage\":" + std::to_string(w ? w->getDamage() : 0));
    }
    static void OnShot(SceneObject& target) {
        current->trace->Event("shot", "\"target\":" + Id(target) + "," + Stored());
    }
    static void OnKill(TargetController& target, const char* by) {
        current->trace->Event("kill", "\"id\":" + Id(target.sceneObject()) + ",\"by\":\"" + by + "\"");
    }
    static void OnThorn(ThornTrapController& trap) { current->trace->Event("thorn", "\"id\":" + Id(trap.sceneObject())); }
    // The hazards' and weapons' events, for the trace.
    static void Listen(bool on) {
        // Both branches must name the same events. These are static and outlive the run, so a
        // listener left behind would later be called with no current Session.
        if (on) {
            TorusTrapController::Fired.Subscribe(&OnFire);
            WeaponsController::PickedUp.Subscribe(&OnPickup);
            PlayerController::ShotFired.Subscribe(&OnShot);
            TargetController::Killed.Subscribe(&OnKill);
            ThornTrapController::Sprung.Subscribe(&OnThorn);
        } else {
            TorusTrapController::Fired.Unsubscribe(&OnFire);
            WeaponsController::PickedUp.Unsubscribe(&OnPickup);
            PlayerController::ShotFired.Unsubscribe(&OnShot);
            TargetController::Killed.Unsubscribe(&OnKill);
            ThornTrapController::Sprung.Unsubscribe(&OnThorn);
        }
    }
    static void OnDied() {
        Session& s = *current;
        const PlayerController* p = GameManager::Instance ? GameManager::Instance->playerController : nullptr;
        const std::string cause = p && !p->deathCause.empty() ? p->deathCause : "unknown";
        // The summary keeps the first death of the run, while each death still gets its own line
        // in the trace.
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
        // A different runner, such as after a scene load, only sets new starting values. Comparing
        // its counters with the old runner's would report jumps and turns that never happened.
        if (p != runner_) {
            runner_ = p;
            if (p) {
                direction_ = p->movingDirection;
                jumps_ = p->jumpsTaken;
            }
            return;
        }
        if (!p) return;
        // Any change counts as one jump, however far the counter moved between two looks.
        if (p->jumpsTaken != jumps_) {
            jumps_ = p->jumpsTaken;
            ++s.jumps;
            s.trace->Event("jump", "\"count\":" + std::to_string(static_cast<int>(p->jumpCount)));
        }
        if (!(p->movingDirection == direction_)) {
            // The direction is zero until the runner is first set moving: going from zero to x is
            // taken as set-up, and from x to z is then the first turn.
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

// The choice of store rests on dataDir alone. ReplayOptions leaves it empty, so a replay gets the
// memory store.
EngineServices MakeSimServices(const SimOptions& o, TraceAudioBackend::Listener onPlay) {
    EngineServices services;
    services.audio = std::make_unique<TraceAudioBackend>(std::move(onPlay));
    // An autopilot run must not raise the player's best score: a file only when asked for by name.
    if (o.dataDir.empty())
        services.prefs = std::make_unique<MemoryPreferences>();
    else
        services.prefs = std::make_unique<FilePreferences>(o.dataDir);
    return services;
}

bool IsLevel(SceneKind kind) { return kind == SceneKind::LevelEasy || kind == SceneKind::LevelNormal; }

nlohmann::ordered_json Pools(const GameManager& gm) {
    nlohmann::ordered_json pools = nlohmann::ordered_json::object();
    gm.ForEachPool([&pools](const char* name, const std::vector<SceneObject*>& pool) { pools[name] = pool.size(); });
    return pools;
}

// The Sound field a clip belongs to, for the trace: "coin", "musicGame[2]"...
std::string SoundName(const AudioClipPtr& clip) {
    // Clips are matched by pointer, the named sounds before the game music. A clip found in
    // neither, or played while there is no SoundManager, goes by its own name, and a null clip
    // gives an empty string.
    SoundManager* sm = SoundManager::Instance;
    if (!sm || !clip) return clip ? clip->name() : "";
    const SoundManager::Sound* named[] = {&sm->button, &sm->jump, &sm->doubleJump, &sm->coin, &sm->gameOver,
                                          &sm->tick, &sm->rewarded, &sm->unlock, &sm->background};
    for (const SoundManager::Sound* s : named)
        if (s->clip == clip) return s->name;
    for (std::size_t i = 0; i < sm->musicGame.size(); ++i)
        if (sm->musicGame[i].clip == clip) return "musicGame[" + std::to_string(i) + "]";
    return clip->name();
}

// Labels whose text changed since the last look, their creation included.
class LabelWatch {
public:
    void Check(Engine& engine, SimTrace& trace) {
        engine.ForEachObject([&](SceneObject& o) {
            const Label* label = o.GetComponent<Label>();
            if (!label) return;
            // A new label is stored with its current text and reported at once. On later looks an
            // equal text returns early, so a label going "0", "0", "1" gives two events.
            auto [it, fresh] = seen_.try_emplace(o.id(), label->text());
            if (!fresh && it->second == label->text()) return;
            it->second = label->text();
            trace.Event("text", "\"label\":" + SimTrace::Quoted(o.name()) + ",\"text\":" + SimTrace::Quoted(label->text()));
        });
    }

private:
    std::unordered_map<std::uint32_t, std::string> seen_;
};

const Control* FindControl(Engine& engine, const std::string& name) {
    const Control* found = nullptr;
    engine.ForEachObject([&](SceneObject& o) {
        // An object with the right name but no Control leaves `found` null, so the search goes on
        // to the next object of that name.
        if (!found && o.name() == name) found = o.GetComponent<Control>();
    });
    return found;
}

// One line a control: NAME STATE X Y W H, in screen pixels from the top left. A usable control is
// "offscreen" when no part of it lies on the screen (a page slid away), "active" otherwise.
int ListControls(Engine& engine) {
    const auto width = static_cast<float>(Input::screenWidth()),
               height = static_cast<float>(Input::screenHeight());
    const UiRect screen{0, 0, width, height};
    engine.ForEachObject([&](SceneObject& o) {
        const Control* c = o.GetComponent<Control>();
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (!c || !rect) return;
        // screenRect counts y from the bottom, and the printed line counts it from the top. On a
        // screen 960 high, a control at y 100 with height 50 is printed at 960 - 150 = 810.
        const UiRect r = rect->screenRect();
        const char* state = !c->usable() ? "hidden" : r.Overlaps(screen) ? "active" : "offscreen";
        std::printf("%s %s %.1f %.1f %.1f %.1f\n", o.name().c_str(), state, r.x, height - (r.y + r.height),
                    r.width, r.height);
    });
    return 0;
}

// A press at the centre of the named control, hit-tested as a finger would be.
bool PressAt(Engine& engine, const SimOptions::Click& click, InputFrame& input, Vec2& where) {
    // Returning true means that a press was put into `input`; the caller must then feed a release
    // at `where` in the next frame. On false neither a press nor a release follows.
    const Control* control = FindControl(engine, click.control);
    if (!control) {
        Log::Warning({"click ", click.control, ": no such control"});
        return false;
    }
    const RectTransform* rect = control->sceneObject().GetComponent<RectTransform>();
    if (!rect) return false;
    where = rect->screenRect().center();
    if (engine.ui().ControlAt(where) != control)
        Log::Warning({"click ", click.control, ": the control is hidden or covered; nothing pressed"});
    input.pointerDown = input.pointerHeld = true;
    input.pointerPosition = where;
    return true;
}

}  // namespace

// Returns 2 for an unknown scene, 1 when the trace cannot be opened, and 0 otherwise. On the two
// failures `run` is left as it was.
int RunSimulation(const SimOptions& o, SimRun* run) {
    const SceneInfo* info = SceneRegistry::Find(o.scene);
    if (!info) {
        std::fputs(CommandLineErrorLine("vorla-sim", "bad value for --scene: \"" + o.scene + "\" (see --list-scenes)").c_str(),
                   stderr);
        return 2;
    }
    // Declared before the log sink and the engine because both keep references to it: locals are
    // destroyed in reverse order, so the trace outlives them.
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

    // Seeded before the engine is built and the scene loaded, so that random draws made during
    // set-up repeat from run to run as well.
    Random::Seed(o.seed);
    SystemLanguage::SetCurrent(LanguageFromEnvironment(o.lang));
    // Runs are reproducible: the clock starts at the same local time unless told otherwise.
    SimClock clock(o.now.empty() ? kSimStartWall : *ParseWallTime(o.now));
    LocalClock::SetCurrent(&clock);
    auto onPlay = [&trace](const AudioClipPtr& clip, float volume, bool muted) {
        std::string body = "\"clip\":" + SimTrace::Quoted(SoundName(clip)) + ",\"volume\":" + SimTrace::Number(volume);
        if (muted) body += ",\"muted\":true";
        trace.Event("sound", body);
    };
    Engine engine(MakeSimServices(o, onPlay));
    // The preset goes in first so that the store recorded on the next line includes it. That
    // record is taken before the scene loads, since playing can change the stored values.
    for (const auto& [key, value] : o.preset) engine.prefs().SetInt(key, static_cast<int>(value));
    if (run) run->store = RunStore(engine.prefs());
    engine.SetObserver(&trace);
    Input::SetScreen(o.width, o.height, 160);
    GameManager::GameStateChanged.Subscribe(&Session::OnState);
    ScoreManager::ScoreUpdated.Subscribe(&Session::OnScore);
    CoinManager::CoinsUpdated.Subscribe(&Session::OnCoins);
    PlayerController::PlayerDied.Subscribe(&Session::OnDied);
    Session::Listen(true);

    // Has to be in place before the load below for the first scene to get its seed from it.
    engine.SetSceneSeeds(&DailyRun::SeedFor);
    engine.LoadSceneNow(o.scene);
    // Comes after the load because the key is the Level field of the loaded scene's GameManager,
    // and before the first frame is stepped. Any mode other than "easy" is stored as NORMAL.
    if (!o.mode.empty() && GameManager::Instance && !GameManager::Instance->Level.empty())
        engine.prefs().SetString(GameManager::Instance->Level, o.mode == "easy" ? "EASY" : "NORMAL");
    // Must follow the load: SimTrace::SceneLoaded empties the list of ignored originals, so
    // entries made earlier would be lost.
    if (GameManager::Instance) {
        trace.IgnoreClonesOf(GameManager::Instance->firedParticle);
        trace.IgnoreClonesOf(GameManager::Instance->freezingParticle);
    }

    const double fps = o.fps.value_or(info->frameRate);
    // A fixed step, not measured time, drives the engine, which keeps a run independent of the
    // machine's speed. At 60 fps it is about 0.01667 s.
    const float step = static_cast<float>(1.0 / fps);
    std::unique_ptr<Autopilot> bot = o.bot ? std::make_unique<Autopilot>() : nullptr;
    RunnerWatch runner;
    LabelWatch labels;

    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};
    std::size_t nextTap = 0;
    std::string sceneName = engine.activeSceneName();
    double sceneStart = 0;
    Vec2 heldAt;
    bool holding = false;
    std::int64_t f = 0;
    for (;; ++f) {
        // A scene change is noticed at the top of the next pass. Time limits count from there, so
        // a level entered from a menu gets its full hour, and an old game over does not end the
        // new scene.
        if (engine.activeSceneName() != sceneName) {
            sceneName = engine.activeSceneName();
            sceneStart = Time::timeAsDouble();
            session.gameOver = false;
        }
        const SceneInfo* current = SceneRegistry::Find(sceneName);
        const bool level = current && IsLevel(current->kind);
        const double elapsed = Time::timeAsDouble() - sceneStart;
        // A given frame count replaces all time limits. With 300, frames 0 to 299 are played and f
        // ends at 300, the number reported. Without one, a game over at 42 s ends a run at the
        // first pass where the time has reached 45 s.
        if (o.frames) {
            if (f >= *o.frames) break;
        } else if (elapsed >= (level ? kMaxLevelSeconds : kMenuSeconds) ||
                   (session.gameOver && Time::timeAsDouble() - session.gameOverAt >= kAfterGameOver)) {
            break;
        }
        // Set before the input is built, so that a warning logged by PressAt carries this frame's
        // number.
        trace.SetFrame(f);
        const bool botPlays = bot && (!o.botUntil || f < *o.botUntil);
        InputFrame input = botPlays ? bot->Next(engine) : InputFrame{};
        while (nextTap < o.taps.size() && o.taps[nextTap] < f) ++nextTap;
        // Needs the taps in ascending order. Duplicates press once: with {3, 3, 10}, frame 3
        // matches the first entry, and frame 4 skips both threes and waits at 10. The tap lands at
        // the centre of the screen and replaces the bot's pointer position for that frame.
        if (nextTap < o.taps.size() && o.taps[nextTap] == f) {
            input.pointerDown = input.pointerHeld = true;
            input.pointerPosition = {o.width * 0.5f, o.height * 0.5f};
        }
        // The binary search also relies on sorted input, which ParseFrameList provides.
        input.backPressed = std::binary_search(o.backs.begin(), o.backs.end(), f);
        // A click takes two frames: one at frame 20 presses there and is released at 21 in the
        // same place. The release is handled before new clicks, so a click at 21 can set `holding`
        // again without being wiped.
        if (holding) {
            input.pointerUp = true;
            input.pointerPosition = heldAt;
            holding = false;
        }
        // PressAt stands left of the `||` so that it runs for each click due now, and a later
        // click that fails does not cancel the release owed to an earlier one.
        for (const SimOptions::Click& click : o.clicks)
            if (click.frame == f) holding = PressAt(engine, click, input, heldAt) || holding;
        // Recorded after all sources are merged, so bot, tap and click presses look alike and a
        // replay can feed them all back as taps. A frame appears at most once, and the list comes
        // out sorted.
        if (run && input.pointerDown) run->presses.push_back(f);
        Input::Feed(input);
        // Only the engine's step is timed; building the input and the checks after the step are
        // left out.
        const Clock::time_point t0 = Clock::now();
        engine.Frame(step);
        busy += Clock::now() - t0;
        // Leaves before f is raised, so the average below sees zero frames and skips its division.
        if (o.listControls) break;  // the controls of the first frame
        if (Application::quitRequested()) break;
        runner.Check(session);
        // A scene load inside the step moves the trace's counter on to f + 1. This puts it back
        // before the labels are compared and the frame is closed.
        trace.SetFrame(f);
        // Skipped without a trace file, as it walks every object only to write events that would
        // be dropped.
        if (trace.writing()) labels.Check(engine, trace);
        const int score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
        trace.EndFrame(score);
    }
    const double us = f > 0 ? std::chrono::duration<double, std::micro>(busy).count() / static_cast<double>(f) : 0;

    nlohmann::ordered_json summary;
    summary["scene"] = engine.activeSceneName();
    summary["scenes"] = trace.scenes();
    summary["seed"] = o.seed;
    summary["fps"] = fps;
    summary["frames"] = f;
    const GameManager* gm = GameManager::Instance;
    // An empty JSON value prints as null, which tells "no GameManager" apart from a real state
    // name.
    summary["state"] = gm ? nlohmann::ordered_json(GameStateName(gm->gameState())) : nlohmann::ordered_json();
    summary["score"] = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    summary["best"] = ScoreManager::Instance ? ScoreManager::Instance->HighScore() : 0;
    summary["coins"] = CoinManager::Instance ? CoinManager::Instance->Coins() : 0;
    summary["turns"] = session.turns;
    summary["jumps"] = session.jumps;
    summary["death"] = session.death.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(session.death);
    summary["deathFrame"] = session.deathFrame >= 0 ? nlohmann::ordered_json(session.deathFrame) : nlohmann::ordered_json();
    const WeaponsManager* weapons = WeaponsManager::Instance;
    summary["bullets"] = weapons ? weapons->getBullets() : 0;
    summary["weapon"] = WeaponsManager::KindName(weapons ? weapons->getWeapons() : 0);
    summary["pools"] = gm && !gm->isMain ? Pools(*gm) : nlohmann::ordered_json::object();
    summary["clonesAfterFirstFrame"] = trace.clonesAfterFirstFrame();
    summary["usPerFrame"] = us;

    // Read while the engine is still alive, because the mode and the character come from its scene
    // and its preferences.
    if (run) {
        run->frames = f;
        run->score = summary["score"];
        run->mode = gm ? gm->getStateLevel() : "";
        run->character = engine.prefs().GetInt(CharacterManager::CURRENT_CHARACTER_KEY, 0);
    }
    if (o.listControls) ListControls(engine);
    // The listeners go first and Session::current is cleared after them, since each callback
    // dereferences it. The engine is destroyed only on return, by which time it has no observer or
    // listener from this run.
    GameManager::GameStateChanged.Unsubscribe(&Session::OnState);
    ScoreManager::ScoreUpdated.Unsubscribe(&Session::OnScore);
    CoinManager::CoinsUpdated.Unsubscribe(&Session::OnCoins);
    PlayerController::PlayerDied.Unsubscribe(&Session::OnDied);
    Session::Listen(false);
    engine.SetObserver(nullptr);
    Session::current = nullptr;
    LocalClock::SetCurrent(nullptr);
    // When controls are listed they are the only thing on stdout, so the summary is held back.
    if (!o.listControls) std::cout << summary.dump() << std::endl;
    return 0;
}

}  // namespace vorla
