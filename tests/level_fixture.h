// SPDX-License-Identifier: MIT
// A small real level for the flow and path tests, loaded as a scene so a restart can reload it:
// block templates with box colliders and renderers, the managers a level relies on, a camera, the
// countdown images, a recycler parked out of the way and a conductor wired as a level scene wires
// it. The tests watch what the path shows through the engine's observer (activations) and the log
// (one line per generator call).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "path/last_ground_controller.h"
#include "path/object_reseter.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "progress/score_manager.h"
#include "ui/character_manager.h"

namespace vorla::test {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr Vec3 kGroundSize{2, 1, 2};
inline constexpr Vec3 kLastGroundSize{2, 1.2f, 2};
inline constexpr Vec3 kSawTrapSize{3, 0.4f, 2};
inline const char* const kLevelScene = "FlowTestLevel";
// The tags that make a piece a trap in Piece::IsTrap. TorusTrap is recorded as part of the path
// but is not in this set, so a torus alone does not make a hazard.
inline const std::set<std::string> kTrapTags = {"SpeedDownTrap", "ThornTrap", "FireTrap", "IceTrap",
                                                "SawTrap"};
// Activations of objects with other tags, such as bullets and the runner, are ignored while
// recording.
inline const std::set<std::string> kPathTags = {
    "Ground",  "LastGround", "Stair", "SpeedDownTrap", "ThornTrap", "FireTrap",  "IceTrap",
    "SawTrap", "TorusTrap",  "Rock",  "Coin",          "Obstacle",  "MiniEnemi", "Weapons"};

// What one generator call showed: the tags it laid, in order, and whether it opened a gap.
struct Piece {
    // Tags repeat when several blocks of one kind are laid, and they stand in order of activation.
    std::vector<std::string> laid;
    bool gap = false;
    bool Has(const std::string& tag) const {
        for (const std::string& t : laid)
            if (t == tag) return true;
        return false;
    }
    bool IsTrap() const {
        for (const std::string& t : laid)
            if (kTrapTags.count(t)) return true;
        return false;
    }
    bool IsTurn() const { return Has("LastGround"); }
    // Rocks, torus traps and enemies do not count here: a piece that laid Ground and Rock is no
    // hazard, while one that laid Ground and Obstacle is.
    bool IsHazard() const { return gap || IsTrap() || Has("Obstacle"); }
    // A gap lays nothing itself, so an empty list alone does not mean that the call did nothing.
    bool IsEmpty() const { return laid.empty() && !gap; }
};

// The scene's authored values; a test changes them before the level loads.
struct LevelSetup {
    bool easy = false;
    bool main = false;
    bool withRenderers = true;
    bool withSound = false;  // a sound manager with clips named "click", "gameOver", "track0", "track1"
    // Runs at the end of Build, after the defaults are in place, so it can override any of the
    // manager's values. It runs again on each reload of the scene.
    std::function<void(GameManager&)> tune;
};

// Runs the level and turns what the engine reports into pieces. Generator log lines arrive in
// OnLog and open a piece; activations arrive in ActivationChanged and fill the last one. LayPiece
// wraps one generator call in Record and StopRecording and returns the result.
class LevelFixture : public EngineObserver {
public:
    // The order matters: Build reads the setup during the load, and the sink and observer must be
    // in place by then to catch what the load logs and activates.
    explicit LevelFixture(std::uint64_t seed, LevelSetup setup = {}) : engine_(Services(audio_)) {
        Random::Seed(seed);
        Setup() = std::move(setup);
        previousSink_ = Log::SetSink([this](LogLevel level, std::string_view text) { OnLog(level, text); });
        SceneRegistry::Register({kLevelScene, SceneKind::LevelNormal, &Build});
        engine_.SetObserver(this);
        engine_.LoadSceneNow(kLevelScene);
    }
    // The engine is destroyed after this body, and the lists declared after it are gone by then.
    // Unhooking first keeps its last activations and log lines from reaching them.
    ~LevelFixture() override {
        engine_.SetObserver(nullptr);
        Log::SetSink(previousSink_);
    }

    Engine& engine() { return engine_; }
    RecordingAudioBackend& audio() { return *audio_; }
    // Looked up on each call instead of being stored, because a restart reloads the scene and
    // builds a new manager.
    GameManager& manager() { return *GameManager::Instance; }
    SceneObject& Find(const std::string& name) { return *engine_.FindObject(name); }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.Frame(kStep);
    }
    // Steps until the game clock reaches the time (the first frame of a level is time 0).
    void RunUntil(float seconds) {
        while (Time::time() < seconds - kStep / 2) engine_.Frame(kStep);
    }
    // AddScore adds to what is there, so the reset first makes the result the given score whatever
    // came before.
    void SetScore(int score) {
        ScoreManager::Instance->Reset();
        ScoreManager::Instance->AddScore(score);
    }

    // One generator call (the one the level uses), as seen on the path: one piece, or two after a gap.
    std::vector<Piece> LayPiece() {
        // Recording starts just before the call, so blocks laid by earlier frames or calls are not
        // part of the result.
        Record();
        manager().isEasy ? manager().CreatePathEasy() : manager().CreatePath();
        return StopRecording();
    }
    // Hands back every pooled object standing in the world (but those of `keep`), so long runs of
    // calls never run dry.
    void ClearPath(const std::vector<SceneObject*>* keep = nullptr) {
        // Only active objects are handed back; the rest are in their pool already. A pool to keep
        // is named by its address, as in ClearPath(&manager().listGround).
        GameManager& m = manager();
        for (std::vector<SceneObject*>* pool : Pools())
            if (pool != keep)
                for (SceneObject* o : *pool)
                    if (o->activeSelf()) m.HandBack(*o);
    }
    // Takes every free object of a pool, so the generator finds it empty.
    void Drain(std::vector<SceneObject*>& pool) {
        // GetObject does the work in the condition, and the loop ends when it returns null for an
        // empty pool.
        while (manager().GetObject(pool)) {
        }
    }
    // Gives pointers to the manager's own lists, not copies, so callers can change them and
    // compare them by address. They are good until the scene is reloaded.
    std::vector<std::vector<SceneObject*>*> Pools() {
        GameManager& m = manager();
        return {&m.listEnemis,  &m.listGuns,     &m.listGround,  &m.listLastGround,    &m.listStair,
                &m.listRock,    &m.listObstacle, &m.listCoin,    &m.listSpeedDownTrap, &m.listThornTrap,
                &m.listSawTrap, &m.listFireTrap, &m.listIceTrap, &m.listTorusTrap,     &m.listBullet};
    }

    void Record() {
        recording_ = true;
        pieces_.clear();
    }
    std::vector<Piece> StopRecording() {
        recording_ = false;
        // A member is not moved on return without the explicit move. The list is left in an
        // unspecified state, which is harmless because Record clears it before the next use.
        return std::move(pieces_);
    }

    const std::vector<std::string>& warnings() const { return warnings_; }
    // Counts whole lines that match exactly, among those that were not warnings. Each comparison
    // adds 0 or 1.
    int CountLog(std::string_view line) const {
        int n = 0;
        for (const std::string& l : infos_) n += l == line;
        return n;
    }
    void ClearLog() {
        infos_.clear();
        warnings_.clear();
    }

    // Build is registered as a plain function and receives just the engine, so the setup reaches
    // it through this static. It outlasts the load, which lets a restart build the same level
    // again.
    static LevelSetup& Setup() {
        static LevelSetup setup;
        return setup;
    }

    // Authoring helpers, shared with the tests that build odd templates.
    static SceneObject& Block(Engine& engine, const std::string& name, const std::string& tag, Vec3 size,
                              bool trigger = false) {
        SceneObject& t = engine.CreateTemplate(name);
        t.SetTag(tag);
        BoxCollider& box = t.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        // Without renderers a template has its collider as the one source of its size.
        if (Setup().withRenderers)
            t.AddComponent<Renderer>(std::make_shared<Material>(name), MeshDesc::Box(size));
        return t;
    }

private:
    void ActivationChanged(SceneObject& object, bool active) override {
        // Objects under the manager are in their pool: new clones, or a gap's block handed back.
        if (!recording_ || !kPathTags.count(object.tag())) return;
        // An activation under the manager is a clone in its pool, not a block on the path.
        // Deactivations pass through, since a ground block handed back is how a gap shows.
        if (active && object.parent() == &manager().sceneObject()) return;
        // An event can arrive before any generator line was logged, for example when a test
        // records something other than a generator call; it then opens the first piece.
        if (pieces_.empty()) pieces_.emplace_back();
        if (active) {
            pieces_.back().laid.push_back(object.tag());
        } else if (object.CompareTag("Ground")) {
            // A ground block switched off during the recording marks the latest piece as a gap.
            // Blocks of other kinds leave no mark when they go.
            pieces_.back().gap = true;
        }
    }
    void OnLog(LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning)
            warnings_.emplace_back(text);
        else
            infos_.emplace_back(text);
        // The generator logs its name on each call. When it opens a gap and then calls itself
        // again, the second line starts a second piece, so the gap and what follows it stay apart.
        if (recording_ && (text == "CreatePath()" || text == "CreatePathEasy()")) pieces_.emplace_back();
        // Passing the line on keeps the log output as it was before the fixture took the sink.
        if (previousSink_) previousSink_(level, text);
    }

    // Static because it runs while the members are still being initialised. It notes the raw
    // pointer before ownership moves to the engine, so audio() is valid for as long as the engine
    // lives.
    static EngineServices Services(RecordingAudioBackend*& out) {
        auto backend = std::make_unique<RecordingAudioBackend>();
        out = backend.get();
        EngineServices services;
        services.audio = std::move(backend);
        return services;
    }

    static void BuildSound(Engine& engine) {
        SceneObject& object = engine.CreateObject("SoundManager");
        object.AddComponent<AudioSource>();
        SoundManager& sound = object.AddComponent<SoundManager>();
        // The clips are told apart by name, which is what a test can look for in the recording
        // backend; the generator itself is left empty.
        const auto clip = [](const char* name) { return AudioClip::FromGenerator(name, 0.1f, 22050, 1, {}); };
        sound.button.clip = clip("click");
        sound.countdown.clip = clip("countdown");
        sound.countdownGo.clip = clip("countdownGo");
        sound.turn.clip = clip("turn");
        sound.gameOver.clip = clip("gameOver");
        sound.background.clip = clip("background");
        sound.musicGame = {{clip("track0"), 0, "musicGame[0]"}, {clip("track1"), 0, "musicGame[1]"}};
    }

    // Runs on the first load and on each restart, so it must create everything afresh and keep
    // nothing from an earlier run.
    static void Build(Engine& engine) {
        const LevelSetup& setup = Setup();
        if (setup.withSound) BuildSound(engine);
        engine.CreateObject("ScoreManager").AddComponent<ScoreManager>();
        engine.CreateObject("CharacterManager").AddComponent<CharacterManager>();

        SceneObject& cameraObject = engine.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 6, -10});
        cameraObject.transform().SetEulerAngles({20, 0, 0});
        cameraObject.AddComponent<Camera>();

        SceneObject& firstGround = engine.CreateObject("FirstGround");
        firstGround.SetTag("Ground");
        firstGround.AddComponent<BoxCollider>().size = kGroundSize;

        SceneObject& players = engine.CreateObject("Players");
        SceneObject& runner = engine.CreateObject("Runner", &players);
        runner.SetTag("Player");
        runner.transform().SetPosition({5, 5, 5});
        // The runner starts inactive and away from StartPlayer's position.
        runner.SetActive(false);
        SceneObject& startPlayer = engine.CreateObject("StartPlayer");
        startPlayer.transform().SetPosition({0, 1, 0});
        SceneObject& startPoint = engine.CreateObject("StartPoint");
        SceneObject& fireBall = engine.CreateObject("FireBall");
        fireBall.transform().SetPosition({0, 1, -4});

        SceneObject& number = engine.CreateObject("Number");
        number.AddComponent<Image>();
        number.SetActive(false);
        SceneObject& loading = engine.CreateObject("Loading");
        SceneObject& boxNumber = engine.CreateObject("BoxNumber");

        SceneObject& recycler = engine.CreateObject("Recycler");
        // Parked 100 units below the path with a volume 3 units wide, so it takes no blocks unless
        // a test moves it.
        recycler.transform().SetPosition({0, -100, 0});
        BoxCollider& volume = recycler.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {3, 3, 3};
        recycler.AddComponent<ObjectReseter>();

        // Made ahead of the other templates because it also needs the controller and its two
        // materials, which Block does not add.
        SceneObject& lastGround = Block(engine, "LastGround", "LastGround", kLastGroundSize);
        LastGroundController& marker = lastGround.AddComponent<LastGroundController>();
        marker.materialStart = std::make_shared<Material>("TurnStart");
        marker.materialChange = std::make_shared<Material>("TurnChange");

        GameManager& m = engine.CreateObject("GameManager").AddComponent<GameManager>();
        m.isEasy = setup.easy;
        m.isMain = setup.main;
        m.Level = "TEST_LEVEL_MODE";
        m.imgNumbers = {"digit0", "digit1", "digit2", "digit3"};
        m.number = &number;
        m.loading = &loading;
        m.boxNumber = &boxNumber;
        m.startPlayer = &startPlayer;
        m.startPoint = &startPoint;
        m.fireBall = &fireBall;
        m.firstGround = &firstGround;
        m.listPlayers = {&runner};
        // Block returns a reference to an object the engine created, so the manager can hold its
        // address without owning it.
        m.groundPrefab = &Block(engine, "Ground", "Ground", kGroundSize);
        m.lastGroundPrefab = &lastGround;
        m.stairPrefab = &Block(engine, "Stair", "Stair", {2, 2, 2});
        m.speedDownTrapPrefab = &Block(engine, "SpeedDownTrap", "SpeedDownTrap", kGroundSize);
        m.thornTrapPrefab = &Block(engine, "ThornTrap", "ThornTrap", kGroundSize);
        m.sawTrapPrefab = &Block(engine, "SawTrap", "SawTrap", kSawTrapSize);
        m.fireTrapPrefab = &Block(engine, "FireTrap", "FireTrap", kGroundSize);
        m.iceTrapPrefab = &Block(engine, "IceTrap", "IceTrap", kGroundSize);
        m.torusTrapPrefab = &Block(engine, "TorusTrap", "TorusTrap", {1.5f, 1.5f, 0.4f});
        m.bulletPrefab = &Block(engine, "Bullet", "Bullet", {0.3f, 0.3f, 0.3f}, true);
        m.coinPrefab = &Block(engine, "Coin", "Coin", {0.6f, 0.6f, 0.1f}, true);
        m.gunsPrefab = &Block(engine, "Gun", "Weapons", {0.8f, 0.8f, 0.8f}, true);
        // Several templates with one tag let the generator vary the model while the recording
        // still sees a single kind. The same holds for the obstacles and rocks below.
        m.listEnemisPrefab = {&Block(engine, "MiniEnemiA", "MiniEnemi", {0.8f, 0.8f, 0.8f}, true),
                              &Block(engine, "MiniEnemiB", "MiniEnemi", {0.8f, 0.8f, 0.8f}, true)};
        m.listObstaclePrefab = {&Block(engine, "ObstacleA", "Obstacle", {1, 1, 1}),
                                &Block(engine, "ObstacleB", "Obstacle", {1, 2, 1}),
                                &Block(engine, "ObstacleC", "Obstacle", {0.5f, 1, 0.5f})};
        m.listRockPrefab = {&Block(engine, "RockA", "Rock", {1.5f, 1, 1.5f}),
                            &Block(engine, "RockB", "Rock", {1, 1, 1})};
        // Last, so that a test's changes are not overwritten by the defaults above.
        if (setup.tune) setup.tune(m);
    }

    // Must stay above engine_: members are initialised in this order, and Services fills this
    // pointer while engine_ is being built. Declared below it, the null initialiser would run
    // afterwards and wipe the pointer.
    RecordingAudioBackend* audio_ = nullptr;
    Engine engine_;
    Log::Sink previousSink_;
    bool recording_ = false;
    std::vector<Piece> pieces_;
    std::vector<std::string> infos_;
    std::vector<std::string> warnings_;
};

}  // namespace vorla::test
