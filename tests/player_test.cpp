// SPDX-License-Identifier: MIT
// The runner on a small real level: ground blocks with colliders, turn blocks, a camera, the level's
// conductor set to Playing and frames stepped with scripted taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "hazards/target_controller.h"
#include "path/last_ground_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/time.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "progress/score_manager.h"
#include "weapons/weapons_manager.h"

namespace vorla {
namespace {

// One simulated frame at 60 frames a second. Frame counts in these tests convert through it: at
// the runner's 5 units a second, a frame covers about 0.083 units and 60 frames cover 5.
constexpr float kStep = 1.0f / 60.0f;
constexpr Vec3 kBlock{2, 1, 2};
// Height of a standard block's top face, half of kBlock's height of 1. A runner standing on the
// ground has its position at about this height.
constexpr float kTop = 0.5f;  // blocks are centred on y = 0

// One object of the level's course. Tests fill it by position in braces, so the order of the
// fields must stay: position, tag, size, trigger, target.
struct Block {
    Vec3 position;
    std::string tag = "Ground";
    Vec3 size = kBlock;
    bool trigger = false;
    bool target = false;  // carries a target with a deep stock of health
};

// Lays blocks along z with both ends included. The step of 2 equals a block's depth, so neighbours
// touch: RunZ(0, 0, 6) puts centres at 0, 2, 4 and 6 and gives unbroken ground from z = -1 to 7.
// An end below the start gives an empty row.
std::vector<Block> RunZ(float x, float fromZ, float toZ, float y = 0) {
    std::vector<Block> blocks;
    for (float z = fromZ; z <= toZ; z += 2) blocks.push_back({{x, y, z}});
    return blocks;
}
// The same row laid along x, always at y = 0; the step of 2 matches a block's width.
std::vector<Block> RunX(float z, float fromX, float toX) {
    std::vector<Block> blocks;
    for (float x = fromX; x <= toX; x += 2) blocks.push_back({{x, 0, z}});
    return blocks;
}
// Joins two courses and keeps their order. Tests address blocks by index, so the place of each
// part in a sum decides the numbers passed to RunnerLevel::block.
std::vector<Block> operator+(std::vector<Block> a, const std::vector<Block>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Forward to a turn block at z = 8, right to one at x = 8, then forward again. Turn blocks stand a
// little higher than the ground, so the runner runs into them.
constexpr Vec3 kTurnBlock{2, 1.2f, 2};
// Block indices follow from the order of the sum: 0 to 3 are the first run, 4 is the first turn
// block, 5 to 7 the run along x, 8 the second turn block, and 9 onwards the last run. The turning
// tests rely on 4 and 8. A turn block 1.2 high has its top at 0.6, which is 0.1 above the ground.
std::vector<Block> Staircase() {
    return RunZ(0, 0, 6) + std::vector<Block>{{{0, 0, 8}, "LastGround", kTurnBlock}} + RunX(8, 2, 6) +
           std::vector<Block>{{{8, 0, 8}, "LastGround", kTurnBlock}} + RunZ(8, 10, 30);
}

// Deaths announced since the latest RunnerLevel was built. It lives outside the fixture because
// the subscribed handler is a plain function; the fixture's constructor sets it back to zero.
int diedCount = 0;
void CountDeath() { ++diedCount; }

// What a test may vary in the scene. The defaults give a straight run of 21 blocks from z = -1 to
// 41, already in play, with a camera that follows and a runner without weapons.
struct LevelOptions {
    std::vector<Block> blocks = RunZ(0, 0, 40);
    bool easy = false;
    bool cameraWaits = false;  // the runner starts outside the camera's start area
    GameState state = GameState::Playing;
    Vec3 runnerScale = Vec3::One();
    bool weapons = false;  // a weapon keeper, and a weapon point and muzzle on the runner
};

// Builds the engine's services with a recording backend in place of real sound. The services own
// the backend and pass it on to the engine; the caller gets a plain pointer for reading the calls,
// which must not be used after the engine is gone.
EngineServices WithRecordedAudio(RecordingAudioBackend*& recorder) {
    EngineServices services;
    auto backend = std::make_unique<RecordingAudioBackend>();
    recorder = backend.get();
    services.audio = std::move(backend);
    return services;
}

// A complete small level with its own engine. The constructor builds the scene, runs one frame so
// that the conductor brings in the runner, and then sets the wanted game state; after that a test
// drives it frame by frame through Step and reads the result from the runner, the manager, the
// score and the recorded sounds. Levels share diedCount and static instances such as
// ScoreManager::Instance, so tests keep one alive at a time.
class RunnerLevel {
public:
    explicit RunnerLevel(const LevelOptions& options = {}) : engine_(WithRecordedAudio(audio_)) {
        diedCount = 0;
        PlayerController::PlayerDied.Subscribe(&CountDeath);
        engine_.BeginBatch();
        Build(options);
        engine_.EndBatch();
        // The mode is stored under the level's own name, here PLAYER_TEST_MODE. It has to be in
        // place before the step below, in which the runner becomes active.
        if (options.easy) Prefs::SetString(manager_->Level, "EASY");
        Step();  // first frames: the conductor places and activates the runner
        // Set after the first frame, so a test's own frames begin in this state with the runner
        // already standing at the start.
        manager_->SetGameState(options.state);
    }
    // PlayerDied is reached without an instance and outlives the level, so the handler must be
    // taken off by hand. This body runs before the engine member is destroyed, so nothing that
    // happens during the engine's teardown reaches diedCount.
    ~RunnerLevel() {
        PlayerController::PlayerDied.Unsubscribe(&CountDeath);
        Input::Feed({});
    }

    // Runs one frame. A tap is a pointer press that is present in this frame alone: the empty
    // input fed afterwards keeps it from being read again.
    void Step(bool tap = false) {
        InputFrame input;
        input.pointerDown = tap;
        Input::Feed(input);
        engine_.Frame(kStep);
        Input::Feed({});
    }
    // Steps until the condition holds; false if it did not within the frames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is checked before each step, so one that already holds costs no frame, and
        // the level is left in the very frame in which it came true. The default of 600 frames is
        // 10 seconds of play.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        // The last step of the loop has not been checked yet; without this, a condition met
        // exactly in that frame would count as missed.
        return done();
    }

    Engine& engine() { return engine_; }
    PlayerController& runner() { return *runner_; }
    Transform& body() { return runner_->transform(); }
    GameManager& manager() { return *manager_; }
    CameraController& camera() { return *camera_; }
    int score() const { return ScoreManager::Instance->Score(); }
    // The index is that of the block in LevelOptions::blocks. It is not checked against
    // blockCount.
    SceneObject& block(std::size_t i) { return *blocks_[i]; }
    std::size_t blockCount() const { return blocks_.size(); }
    Renderer& skin() { return *skin_; }
    const Material& skinMaterial() const { return *skinMaterial_; }
    SceneObject* Find(const std::string& name) { return engine_.FindObject(name); }

    // Names of the clips played as one-shots since the level was built, in order of play. The
    // gameOver clip is left out, so that tests compare just the sounds of running, jumping and
    // turning.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> played;
        for (const AudioCall& call : audio_->calls())
            if (call.kind == AudioCall::Kind::PlayOneShot && call.clip != "gameOver")
                played.push_back(call.clip);
        return played;
    }

private:
    // Creates the scene in order of dependence: score and sound first, then the templates and
    // blocks that the conductor refers to, then the conductor, the camera that needs it, and last
    // the runner that needs both.
    void Build(const LevelOptions& o) {
        engine_.CreateObject("ScoreManager").AddComponent<ScoreManager>();
        SceneObject& sound = engine_.CreateObject("SoundManager");
        sound.AddComponent<AudioSource>();
        SoundManager& sounds = sound.AddComponent<SoundManager>();
        // The recorder reports a clip by its name, so the names given here are the ones tests
        // compare. The turn clip is not set; the turning test supplies its own.
        sounds.jump.clip = AudioClip::FromGenerator("jump", 0.2f, 22050, 1, {});
        sounds.doubleJump.clip = AudioClip::FromGenerator("doubleJump", 0.2f, 22050, 1, {});
        sounds.gameOver.clip = AudioClip::FromGenerator("gameOver", 0.2f, 22050, 1, {});

        // Templates stand in for prefabs. A test that finds an object named FiredEffect or
        // FreezingEffect in the running level takes that as proof that the effect was spawned.
        SceneObject& groundPrefab = engine_.CreateTemplate("Ground");
        groundPrefab.AddComponent<BoxCollider>().size = kBlock;
        groundPrefab.AddComponent<Renderer>(std::make_shared<Material>("Ground"), MeshDesc::Box(kBlock));
        SceneObject& fired = engine_.CreateTemplate("FiredEffect");
        fired.AddComponent<ParticleSystem>().startLifetime = 1;
        SceneObject& freezing = engine_.CreateTemplate("FreezingEffect");
        // This effect carries its particles on a child, while FiredEffect has them on its root
        // object.
        engine_.CreateObject("Crystals", &freezing).AddComponent<ParticleSystem>().startLifetime = 1;

        // Appended in the order of the options, which is what makes block(i) match
        // options.blocks[i].
        for (const Block& b : o.blocks) blocks_.push_back(&MakeBlock(b));

        SceneObject& start = engine_.CreateObject("StartPlayer");
        // Two thousandths above the top of the first block, at y = 0.502, so the runner does not
        // start inside the ground.
        start.transform().SetPosition({0, kTop + 0.002f, 0});

        manager_ = &engine_.CreateObject("GameManager").AddComponent<GameManager>();
        manager_->isMain = true;  // the level is built here, not by the path generators
        manager_->Level = "PLAYER_TEST_MODE";
        manager_->groundPrefab = &groundPrefab;
        // Takes the first block of the course, so a level must have at least one, and it must lie
        // at the origin under the start point.
        manager_->firstGround = blocks_.front();
        manager_->lastGroundSize = kBlock;
        manager_->firedParticle = &fired;
        manager_->freezingParticle = &freezing;
        manager_->startPlayer = &start;

        SceneObject& cameraObject = engine_.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        // The x position alone decides between the two cases: -1 lets the camera follow from the
        // start, 3 keeps it waiting.
        cameraObject.transform().SetPosition({o.cameraWaits ? 3.0f : -1.0f, 5, -7});
        cameraObject.transform().SetEulerAngles({25, 0, 0});
        cameraObject.AddComponent<Camera>();
        camera_ = &cameraObject.AddComponent<CameraController>();
        camera_->gameManager = manager_;

        SceneObject& runner = engine_.CreateObject("Runner");
        runner.SetTag("Player");
        runner.transform().SetLocalScale(o.runnerScale);
        CharacterMover& mover = runner.AddComponent<CharacterMover>();
        mover.radius = 0.3f;
        mover.height = 1.2f;
        // The centre is half the height, so the capsule reaches from the runner's origin to 1.2
        // above it. The runner's position is therefore that of its feet, which is why tests
        // compare it with kTop.
        mover.center = {0, 0.6f, 0};
        // Kinematic while the runner lives, since the mover carries it. The tests of deadly
        // contacts look for this flag to be cleared.
        runner.AddComponent<RigidBody>().isKinematic = true;
        runner.AddComponent<Animator>();
        runner_ = &runner.AddComponent<PlayerController>();
        runner_->gameManager = manager_;
        runner_->cameraController = camera_;
        skin_ =
            &engine_.CreateObject("Body", &runner).AddComponent<Renderer>(std::make_shared<Material>("Skin"));
        if (o.weapons) AddWeapons(runner);
        // Left inactive until the conductor, which finds it in listPlayers, places and activates
        // it in the first frame.
        runner.SetActive(false);
        manager_->listPlayers = {&runner};
    }

    // Adds the weapon keeper with its two sounds, and hangs the weapon point, the gun and the
    // muzzle under the runner. Must be called after the runner's mover and PlayerController exist,
    // because it sets fields on both.
    void AddWeapons(SceneObject& runner) {
        SceneObject& keeper = engine_.CreateObject("WeaponsManager");
        WeaponsManager& weapons = keeper.AddComponent<WeaponsManager>();
        weapons.AudioReload = &engine_.CreateObject("AudioReload", &keeper).AddComponent<AudioSource>();
        weapons.AudioShoot = &engine_.CreateObject("AudioShoot", &keeper).AddComponent<AudioSource>();
        runner.GetComponent<CharacterMover>()->layer = 1;  // the runner's own, as in a level
        SceneObject& point = engine_.CreateObject("WeaponPoint", &runner);
        // At 0.9 above the runner's feet and slightly ahead. Floating() places its blocks at this
        // same height, so a change here has to be made there too.
        point.transform().SetLocalPosition({0, 0.9f, 0.4f});
        runner_->pointWeapons = &point;
        runner_->Gun = &engine_.CreateObject("Gun", &point);
        SceneObject& muzzle = engine_.CreateObject("Muzzle", &point);
        runner_->gunParticle = &muzzle.AddComponent<ParticleSystem>();
        // Keeps the muzzle's particles still until something plays them.
        runner_->gunParticle->playOnAwake = false;
    }

    // Turns one Block into a scene object whose name and tag are both the block's tag. The
    // runner's reactions are tested by tag, so the tag decides what the block does.
    SceneObject& MakeBlock(const Block& b) {
        SceneObject& o = engine_.CreateObject(b.tag);
        o.SetTag(b.tag);
        o.transform().SetPosition(b.position);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.size = b.size;
        box.isTrigger = b.trigger;
        // Deep enough that no test shoots the target down; the shooting test measures the damage
        // as the difference from 1000.
        if (b.target) o.AddComponent<TargetController>().life = 1000;
        // A turn block also needs the marker, with a renderer and two materials, because the
        // runner keeps it as currentLastGround and a turn swaps its material.
        if (b.tag == "LastGround") {
            Renderer& renderer =
                o.AddComponent<Renderer>(std::make_shared<Material>("Turn"), MeshDesc::Box(b.size));
            LastGroundController& marker = o.AddComponent<LastGroundController>();
            marker.materialStart = std::make_shared<Material>("TurnStart");
            marker.materialChange = std::make_shared<Material>("TurnChange");
            marker.renderer = &renderer;
        }
        return o;
    }

    // Must stay declared before engine_. Members are initialised in this order, and the engine's
    // initialiser writes the recorder's address here; declared after it, the null default would
    // wipe that address out.
    RecordingAudioBackend* audio_ = nullptr;
    Engine engine_;
    // Plain pointers to objects that the engine owns, like the ones that follow.
    std::vector<SceneObject*> blocks_;
    GameManager* manager_ = nullptr;
    CameraController* camera_ = nullptr;
    PlayerController* runner_ = nullptr;
    Renderer* skin_ = nullptr;
    std::shared_ptr<Material> skinMaterial_ = std::make_shared<Material>("Skin");
};

// Compares each component on its own, so the tolerance is per axis and a failure tells which axis
// is off.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The displacement of one frame while the runner falls after its death.
Vec3 OneFrameOfFall(RunnerLevel& level) {
    // Meaningful once the runner is dead: while it lives, the same difference would be its
    // ordinary running.
    const Vec3 before = level.body().position();
    level.Step();
    return level.body().position() - before;
}

TEST(Runner, SetsUpFromTheLevel) {
    RunnerLevel level;
    PlayerController& r = level.runner();
    EXPECT_EQ(r.movingDirection, Vec3::Forward());
    EXPECT_EQ(r.movingSpeed, 5.0f);
    EXPECT_EQ(r.jumpForce, 10.0f);
    EXPECT_FLOAT_EQ(r.factor, 0.8f);
    // The height below which the runner may count as falling: the ground block's y of 0 plus the
    // factor of 0.8. The stair test shows the same sum with a lower block.
    EXPECT_FLOAT_EQ(r.yCheckPos, 0.8f);
    EXPECT_EQ(level.camera().cameraSpeed, 5.0f);
    EXPECT_EQ(r.listDeadTag, (std::vector<std::string>{"ThornTrap", "Saw", "IceTrap", "FireTrap", "Bullet",
                                                       "Obstacle", "MiniEnemi"}));
    EXPECT_FALSE(level.camera().stop);
}

// Covers how many jumps a runner has, and when a tap is ignored. Each case plays its taps at given
// frames and is judged in the frame of the last tap, before any landing could give the jumps back.
TEST(Runner, JumpsTwiceBetweenTwoContactsWithTheGround) {
    struct Case {
        const char* name;
        LevelOptions level;
        std::vector<int> taps;  // frames after the start of play
        int jumps;
        std::vector<std::string> sounds;
    };
    LevelOptions ledge;
    // The upper ground ends at z = 5 and the lower row has its top at -2.5. At 5 units a second,
    // frame 70 finds the runner near z = 5.8, in the air without having jumped; both jumps must
    // still be available there. The lower row keeps ground beneath it.
    ledge.blocks = RunZ(0, 0, 4) + RunZ(0, 6, 40, -3);
    LevelOptions waiting;
    waiting.cameraWaits = true;
    LevelOptions countdown;
    countdown.state = GameState::Prepare;
    const Case cases[] = {
        {"ground jump", {}, {10}, 1, {"jump"}},
        {"double jump", {}, {10, 20}, 2, {"jump", "doubleJump"}},
        {"no third jump", {}, {10, 20, 30}, 2, {"jump", "doubleJump"}},
        {"off a ledge", ledge, {70, 80}, 2, {"jump", "doubleJump"}},
        {"camera not following yet", waiting, {10, 20}, 0, {}},
        {"countdown", countdown, {10, 20}, 0, {}},
    };
    // Every case gets a fresh level, so jumps, sounds and score start from nothing.
    for (const Case& c : cases) {
        RunnerLevel level(c.level);
        const Vec3 start = level.body().position();
        float velocityBefore = 0;
        // Frames count from 0 and the loop includes the last tap's frame, so the checks below see
        // the state right after that tap.
        for (int frame = 0; frame <= c.taps.back(); ++frame) {
            // After the loop this holds the velocity from before the last tapped frame, for
            // comparison with the one after it.
            velocityBefore = level.runner().verticalVelocity;
            level.Step(std::find(c.taps.begin(), c.taps.end(), frame) != c.taps.end());
        }
        EXPECT_EQ(level.runner().jumpsTaken, c.jumps) << c.name;
        EXPECT_EQ(level.Sounds(), c.sounds) << c.name;
        EXPECT_FALSE(level.runner().isDead) << c.name;
        if (c.taps.size() == 3) {
            // A third jump would push the velocity up again. It has to be lower than before
            // instead, so the extra tap neither lifts the runner nor pauses its fall.
            EXPECT_LT(level.runner().verticalVelocity, velocityBefore) << c.name << ": gravity goes on";
        }
        // Just the countdown holds the runner in place. With the camera still waiting it runs on,
        // although its taps do nothing.
        const bool playing = c.level.state == GameState::Playing;
        EXPECT_EQ(level.body().position().z > start.z, playing) << c.name;
        if (!playing) {
            EXPECT_EQ(level.body().position(), start) << c.name;
        }
    }
}

// The trap cuts speed and jump force to a fifth, 5 to 1 and 10 to 2, and the next Ground block
// restores both. The trap's block lies from z = 3 to 5.
TEST(Runner, SpeedDownTrapSlowsUntilOrdinaryGround) {
    LevelOptions options;
    options.blocks = RunZ(0, 0, 2) + std::vector<Block>{{{0, 0, 4}, "SpeedDownTrap"}} + RunZ(0, 6, 30);
    RunnerLevel level(options);
    ASSERT_TRUE(level.StepUntil([&] { return level.body().position().z > 3.6f; }));
    // One more frame before measuring, so that the frame measured below runs wholly at the reduced
    // speed.
    level.Step();
    const float z = level.body().position().z;
    level.Step();
    EXPECT_EQ(level.runner().movingSpeed, 1.0f);
    EXPECT_EQ(level.runner().jumpForce, 2.0f);
    EXPECT_NEAR(level.body().position().z - z, 1.0f * kStep, 1e-4f);

    // At 1 unit a second, the way from 3.6 to the trap's end at 5 alone takes about 84 frames, so
    // the limit is set far above what a working runner needs.
    ASSERT_TRUE(level.StepUntil([&] { return level.body().position().z > 5.5f; }, 3000));
    level.Step();
    EXPECT_EQ(level.runner().movingSpeed, 5.0f);
    EXPECT_EQ(level.runner().jumpForce, 10.0f);
}

// On a stair the fall height follows the ground ahead: its y plus 0.8. A block at -0.3 gives 0.5,
// so stepping down is not taken for a fall. With the next block's near face at z = 25, over 21
// units from a runner at 3.8, the height is the 0.8 it had at the start.
TEST(Runner, StairSetsTheFallHeightFromTheBlockAhead) {
    struct Case {
        const char* name;
        std::vector<Block> ahead;
        float yCheckPos;
    };
    const Case cases[] = {
        {"lower block ahead", RunZ(0, 6, 20, -0.3f), -0.3f + 0.8f},
        {"nothing within 20", RunZ(0, 26, 30), 0.8f},
    };
    for (const Case& c : cases) {
        LevelOptions options;
        options.blocks = RunZ(0, 0, 2) + std::vector<Block>{{{0, 0, 4}, "Stair"}} + c.ahead;
        RunnerLevel level(options);
        ASSERT_TRUE(level.StepUntil([&] { return level.body().position().z > 3.8f; })) << c.name;
        EXPECT_FLOAT_EQ(level.runner().yCheckPos, c.yCheckPos) << c.name;
    }
}

// The same gap with and without a jump. The tap at frame 70 comes near z = 5.8, a little before
// the edge at 7.
TEST(Runner, FallsToDeathInAGapUnlessItJumpsIt) {
    struct Case {
        const char* name;
        int tapAt;  // -1: no tap
        bool dies;
    };
    const Case cases[] = {{"jumps the gap", 70, false}, {"runs into it", -1, true}};
    for (const Case& c : cases) {
        LevelOptions options;
        options.blocks = RunZ(0, 0, 6) + RunZ(0, 12, 40);  // nothing from z = 7 to 11
        RunnerLevel level(options);
        // 200 frames are enough for about 16 units, well past the far edge at z = 11, and the loop
        // stops at once on death so the checks see that very frame.
        for (int frame = 0; frame < 200 && !level.runner().isDead; ++frame) level.Step(frame == c.tapAt);
        EXPECT_EQ(level.runner().isDead, c.dies) << c.name;
        if (!c.dies) {
            EXPECT_GT(level.body().position().z, 11.0f) << c.name;
            continue;
        }
        EXPECT_EQ(level.runner().deathCause, "fall");
        // A runner on the ground stands at about 0.5, already below the limit of 0.8, so the
        // height alone does not mean a fall. The checks on z and on the small drop show that
        // missing ground decides, and does so at once.
        EXPECT_LE(level.body().position().y, level.runner().yCheckPos);
        EXPECT_GT(level.body().position().y, kTop - 0.5f) << "in the first frame with nothing under it";
        EXPECT_GT(level.body().position().z, 7.0f) << "nothing under it";
        EXPECT_EQ(level.manager().gameState(), GameState::GameOver);
        EXPECT_EQ(diedCount, 1);
        // A fall moves 10 units a second along (0, -3, 1) made unit length: in one frame about
        // 0.158 down and 0.053 forward.
        ExpectNear(OneFrameOfFall(level), Normalize(Vec3{0, -3, 1}) * 10.0f * kStep, 1e-4f,
                   "falls forward and down");
    }
}

// Follows the staircase with one tap per turn block. On touching a block the runner holds it in
// currentLastGround and sets touchDisable, then waits; the tap turns it, scores a point and lifts
// it.
TEST(Runner, TurnsByTapOnEachTurnBlock) {
    LevelOptions options;
    options.blocks = Staircase();
    RunnerLevel level(options);
    PlayerController& r = level.runner();
    auto& turnMarker = *level.block(4).GetComponent<LastGroundController>();
    // The scene sets no turn clip, so without this line there would be no name to count among the
    // sounds.
    SoundManager::Instance->turn.clip = AudioClip::FromGenerator("turn", 0.2f, 22050, 1, {});

    struct Turn {
        std::size_t block;
        Vec3 direction;
        float yaw;
    };
    const Turn turns[] = {{4, Vec3::Right(), 90}, {8, Vec3::Forward(), 0}};
    for (int i = 0; i < 2; ++i) {
        const Turn& t = turns[i];
        SceneObject& block = level.block(t.block);
        ASSERT_TRUE(level.StepUntil([&] { return r.currentLastGround == &block; })) << "turn " << i;
        EXPECT_TRUE(r.touchDisable);
        // Three frames move the runner about 0.25 units, well short of the far edge of a block 2
        // deep, so waiting this long must neither score nor kill.
        for (int k = 0; k < 3; ++k) level.Step();
        EXPECT_EQ(level.score(), i) << "waits for the tap";
        // Taken just before the tap, so that the lift of 1.5 is measured from the height the
        // runner had while waiting.
        const float y = level.body().position().y;

        level.Step(true);
        const Vec3 p = level.body().position();
        EXPECT_EQ(r.movingDirection, t.direction) << "turn " << i;
        EXPECT_FALSE(r.touchDisable);
        EXPECT_EQ(level.score(), i + 1) << "one point per turn";
        const std::vector<std::string> sounds = level.Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "turn"), i + 1) << "a swish per turn";
        EXPECT_NEAR(p.y, y + 1.5f, 0.01f) << "lifted";
        const Vec3 centre = block.transform().position();
        // The first turn leads along x, so z has to equal the block's centre; the second leads
        // along z, so x has to. The comparison is exact because the runner is set onto the line,
        // not steered towards it.
        EXPECT_EQ(i == 0 ? p.z : p.x, i == 0 ? centre.z : centre.x) << "snapped to the centre line";
        const float yaw = level.body().eulerAngles().y;
        // Brings the yaw into 0 to 360 before comparing: -270 and 90 are the same heading.
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), t.yaw, 0.01f) << "turn " << i;
    }
    EXPECT_EQ(turnMarker.renderer->sharedMaterial(), turnMarker.materialChange);
    EXPECT_EQ(r.jumpsTaken, 0) << "a turning tap is no jump";
    // Reaching z = 14 means the runner has left the second turn block, which ends at z = 9, and is
    // running on the last stretch.
    ASSERT_TRUE(level.StepUntil([&] { return level.body().position().z > 14; }));
    EXPECT_FALSE(r.isDead);
}

// In the frame of the first touch touchDisable is not yet set when the tap comes, so one tap
// counts both as a jump and as the turn.
TEST(Runner, TapInTheFrameOfTheFirstTouchJumpsAndTurns) {
    LevelOptions options;
    options.blocks = Staircase();
    // The frame of the first touch is found by running a probe level without taps, not written as
    // a number. It holds as long as equal frames give equal runs.
    int touchFrame = 0;
    {
        // The inner scope ends the probe before the real level is built, so two engines never live
        // side by side.
        RunnerLevel probe(options);
        while (!probe.runner().currentLastGround && touchFrame < 600) {
            probe.Step();
            ++touchFrame;
        }
    }
    RunnerLevel level(options);
    // Stops one frame short: if the probe touched the block in its frame 80, 79 plain steps come
    // first and the tapped one is the 80th.
    for (int frame = 1; frame < touchFrame; ++frame) level.Step();
    level.Step(true);
    EXPECT_EQ(level.runner().jumpsTaken, 1);
    EXPECT_EQ(level.runner().movingDirection, Vec3::Right());
    EXPECT_EQ(level.score(), 1);
}

// With EASY stored for the level, the runner turns on contact without a tap and still earns a
// point per turn. StepUntil stops in the frame in which the contact appears, so the direction
// checked next was set in that same frame.
TEST(Runner, TurnsByItselfInEasyMode) {
    LevelOptions options;
    options.blocks = Staircase();
    options.easy = true;
    RunnerLevel level(options);
    PlayerController& r = level.runner();
    ASSERT_TRUE(level.StepUntil([&] { return r.currentLastGround != nullptr; }));
    EXPECT_EQ(r.movingDirection, Vec3::Right()) << "in the frame of the first touch";
    ASSERT_TRUE(level.StepUntil([&] { return r.currentLastGround == &level.block(8); }));
    EXPECT_EQ(r.movingDirection, Vec3::Forward());
    EXPECT_EQ(level.score(), 2);
    ASSERT_TRUE(level.StepUntil([&] { return level.body().position().z > 14; }));
    EXPECT_FALSE(r.isDead);
}

// Without a tap the runner keeps going straight, and dies when it has passed the block's centre at
// z = 8 by half its size, which is z = 9. The dead runner then ignores taps.
TEST(Runner, PassingATurnBlockIsDeath) {
    LevelOptions options;
    options.blocks = Staircase();
    RunnerLevel level(options);
    PlayerController& r = level.runner();
    float lastAliveZ = 0;
    ASSERT_TRUE(level.StepUntil([&] {
        // The condition runs once per frame, so this keeps the position from the last frame alive;
        // together with the one at death it encloses the limit between two neighbouring frames.
        if (!r.isDead) lastAliveZ = level.body().position().z;
        return r.isDead;
    }));
    EXPECT_EQ(r.deathCause, "turn");
    EXPECT_LT(lastAliveZ, 9.0f);
    EXPECT_GE(level.body().position().z, 9.0f - 1e-4f) << "half a block beyond the centre";
    EXPECT_EQ(level.manager().gameState(), GameState::GameOver);
    EXPECT_EQ(diedCount, 1);
    // Unlike the fall into a gap, this direction is not made unit length: 7.5 units a second go
    // down and 7.5 forward, 0.125 each in one frame.
    ExpectNear(OneFrameOfFall(level), Vec3{0, -1, 1} * 7.5f * kStep, 1e-4f,
               "forward and down, length root 2");

    level.Step(true);
    EXPECT_EQ(level.score(), 0);
    EXPECT_EQ(r.movingDirection, Vec3::Forward());
    EXPECT_EQ(diedCount, 1);
}

// A runner killed by something else while it waits on a turn block must drop that wait: no turn,
// no point, and no second death from passing the edge.
TEST(Runner, TurnWaitStopsOnceTheRunnerIsDead) {
    LevelOptions options;
    options.blocks = Staircase();
    RunnerLevel level(options);
    PlayerController& r = level.runner();
    ASSERT_TRUE(level.StepUntil([&] { return r.touchDisable; }));

    SceneObject& saw = level.engine().CreateObject("Saw");
    saw.SetTag("Saw");
    // Placed at the middle of the runner's capsule, so the contact comes in the next frame, while
    // the runner is still waiting for its tap.
    saw.transform().SetPosition(level.body().position() + Vec3{0, 0.6f, 0});
    BoxCollider& blade = saw.AddComponent<BoxCollider>();
    blade.isTrigger = true;
    level.Step();
    ASSERT_TRUE(r.isDead);
    EXPECT_EQ(diedCount, 1);

    level.Step(true);
    EXPECT_EQ(level.score(), 0) << "no point after death";
    EXPECT_EQ(r.movingDirection, Vec3::Forward());
    // Past the limit of z = 9, where a wait still running would announce a death by turn. The
    // count and the cause must stay those of the saw.
    level.body().SetPosition({0, kTop, 12});  // far beyond the block's edge
    for (int i = 0; i < 5; ++i) level.Step();
    EXPECT_EQ(diedCount, 1) << "no second death";
    EXPECT_EQ(r.deathCause, "Saw");
}

// Runs each of the seven deadly tags as a solid and as a trigger, plus one saw met after a turn:
// 15 cases. Death, cause and push are the same for all; fire and ice add their effects on solid
// contact only.
TEST(Runner, DeadlyContactsKillAndPushAway) {
    struct Case {
        std::string tag;
        bool trigger;
        bool afterTurn = false;  // met on the run towards +x
    };
    std::vector<Case> cases;
    for (const char* tag : {"ThornTrap", "Saw", "IceTrap", "FireTrap", "Bullet", "Obstacle", "MiniEnemi"})
        for (const bool trigger : {false, true}) cases.push_back({tag, trigger});
    cases.push_back({"Saw", false, true});

    for (const Case& c : cases) {
        const std::string name =
            c.tag + (c.trigger ? " trigger" : " solid") + (c.afterTurn ? " after a turn" : "");
        LevelOptions options;
        options.easy = c.afterTurn;
        // A cube of side 1 centred at 1.1 reaches from 0.6 to 1.6, clear of the ground's top at
        // 0.5 and right in the way of the runner's body.
        const Vec3 at = c.afterTurn ? Vec3{4, 1.1f, 8} : Vec3{0, 1.1f, 4};
        options.blocks = (c.afterTurn ? Staircase() : RunZ(0, 0, 20)) +
                         std::vector<Block>{{at, c.tag, Vec3::One(), c.trigger}};
        RunnerLevel level(options);
        PlayerController& r = level.runner();
        ASSERT_TRUE(level.StepUntil([&] { return r.isDead; })) << name;

        EXPECT_EQ(r.deathCause, c.tag) << name;
        EXPECT_EQ(diedCount, 1) << name;
        EXPECT_EQ(level.manager().gameState(), GameState::GameOver) << name;
        // The mover is switched off and the body is no longer kinematic, so the push can carry the
        // runner away.
        EXPECT_FALSE(r.charControl->enabled()) << name;
        EXPECT_FALSE(r.rigid->isKinematic) << name;
        // The push goes across the running direction: towards +x for a runner heading along +z,
        // and towards +z for one heading along +x.
        const Vec3 side = c.afterTurn ? Vec3::Forward() : Vec3::Right();
        // The vector (1, 0.7) has length 1.22, so about 0.82 of the push goes sideways and 0.57
        // up. kForceStep turns the force of 800 into the velocity it leaves behind.
        ExpectNear(r.rigid->velocity, Normalize(side + Vec3{0, 0.7f, 0}) * 800.0f * RigidBody::kForceStep,
                   1e-3f, name + ": pushed sideways and up");
        EXPECT_TRUE(r.anim->IsInState(r.playerDie)) << name;

        // The trigger forms of fire and ice kill like any other tag but spawn no effect.
        const bool burns = c.tag == "FireTrap" && !c.trigger;
        const bool freezes = c.tag == "IceTrap" && !c.trigger;
        SceneObject* fire = level.Find("FiredEffect");
        EXPECT_EQ(fire != nullptr, burns) << name;
        EXPECT_EQ(level.skin().material().GetFloat("_Metallic"), burns ? 1.0f : 0.0f) << name;
        EXPECT_EQ(level.skinMaterial().GetFloat("_Metallic"), 0.0f) << name << ": own material only";
        if (fire) {
            ExpectNear(fire->transform().position(), level.body().position(), 0.5f, name + ": at the runner");
            ExpectNear(fire->transform().forward(), Quat::Euler({-90, 0, 0}).Rotate(Vec3::Forward()), 1e-4f,
                       name + ": turned to (-90, 0, 0)");
            EXPECT_TRUE(fire->GetComponent<ParticleSystem>()->isPlaying()) << name;
        }
        SceneObject* ice = level.Find("FreezingEffect");
        EXPECT_EQ(ice != nullptr, freezes) << name;
        if (ice) {
            // The ice belongs to the runner and so moves along with it; for the fire only the
            // place and the rotation are checked.
            EXPECT_EQ(ice->parent(), &r.sceneObject()) << name;
        }
        // Freezing stops the animator, which holds the pose; in the other cases it has to stay on
        // to play the death.
        EXPECT_EQ(r.anim->enabled(), !freezes) << name;
    }
}

TEST(Runner, FireballFlattensWithinAFewTenthsOfASecond) {
    LevelOptions options;
    options.blocks = RunZ(0, 0, 20) + std::vector<Block>{{{0, 1.1f, 4}, "FireBall", Vec3::One(), true}};
    // A scale other than 1 tells a scale that is set from one that is multiplied: the result must
    // be (1, 1, 0.1), not (1.2, 1.2, 0.12).
    options.runnerScale = {1.2f, 1.2f, 1.2f};
    RunnerLevel level(options);
    PlayerController& r = level.runner();
    ASSERT_TRUE(level.StepUntil([&] { return r.isDead; }));
    EXPECT_EQ(r.deathCause, "FireBall");
    EXPECT_FALSE(r.anim->enabled());
    EXPECT_TRUE(r.rigid->isKinematic) << "a fireball does not push";
    for (int i = 0; i < 18; ++i) level.Step();  // 0.3 s
    EXPECT_NEAR(level.body().eulerAngles().x, 90.0f, 0.05f);
    ExpectNear(level.body().localScale(), {1, 1, 0.1f}, 1e-5f, "flattened");
}

// ---- Shooting -------------------------------------------------------------------------------------

// Floating just ahead of the runner, at the height of its weapon point.
constexpr Vec3 kTargetSize{0.6f, 0.6f, 0.6f};
// The centre at 0.5 + 0.9 = 1.4 matches the weapon point of a runner on the ground. Without the
// target flag the block is a plain obstacle to shots.
Block Floating(float z, bool target) { return {{0, kTop + 0.9f, z}, "Target", kTargetSize, false, target}; }

// Records the game time of each shot while it lives. It subscribes with its own address, so it has
// to stay where it was made; declared after the level, it unsubscribes before the engine goes.
struct ShotLog {
    std::vector<double> times;
    void OnShot(SceneObject&) { times.push_back(Time::timeAsDouble()); }
    ShotLog() { PlayerController::ShotFired.Subscribe<&ShotLog::OnShot>(this); }
    ~ShotLog() { PlayerController::ShotFired.Unsubscribe<&ShotLog::OnShot>(this); }
};

// Puts the extra blocks behind the default run, so the last index of the level is the last extra
// block.
LevelOptions Armed(std::vector<Block> extra) {
    LevelOptions o;
    o.weapons = true;
    o.blocks = o.blocks + extra;
    return o;
}

// The interval is 4/15 of a second, or 16 frames. In 54 frames there is room for four shots, the
// fifth being due some 64 frames after the first; each of the weapons 1 to 3 must give the same
// count.
TEST(RunnerShots, ComeNoCloserThanFourFifteenthsOfASecondWhateverTheWeapon) {
    for (const int weapon : {1, 2, 3}) {
        RunnerLevel level(Armed({Floating(7, true)}));
        WeaponsManager::Instance->setBullets(weapon, 100);
        WeaponsManager::Instance->setDamage(3);
        ShotLog log;
        for (int i = 0; i < 54; ++i) level.Step();  // 0.9 s, before the runner reaches the target
        ASSERT_EQ(log.times.size(), 4u) << "weapon " << weapon;
        // The bound is slightly below 4/15 = 0.26667, which leaves room for rounding in the clock.
        for (std::size_t i = 1; i < log.times.size(); ++i)
            EXPECT_GE(log.times[i] - log.times[i - 1], 0.2666f) << "weapon " << weapon;
        EXPECT_EQ(Prefs::GetInt("GS_BULLETS", 0), 96);
        // Four shots with a damage of 3 take 12 from the stock of 1000, and four bullets from the
        // 100.
        EXPECT_EQ(level.block(level.blockCount() - 1).GetComponent<TargetController>()->health, 1000 - 12);
        EXPECT_TRUE(level.runner().isShoot);
        EXPECT_EQ(level.runner().gunParticle->sceneObject().activeSelf(), weapon == 1)
            << "only the gun has a muzzle in this scene";
    }
}

// The log starts once the runner is off the ground, so earlier shots do not count. The loop ends
// on landing, or at the first shot, which then fails the test.
TEST(RunnerShots, NeverComeInTheAir) {
    RunnerLevel level(Armed({Floating(9, true)}));
    WeaponsManager::Instance->setBullets(1, 100);
    level.Step(/*tap=*/true);
    level.Step();
    ASSERT_FALSE(level.runner().charControl->isGrounded());
    ShotLog log;
    while (!level.runner().charControl->isGrounded() && log.times.empty()) level.Step();
    EXPECT_TRUE(log.times.empty());
}

TEST(RunnerShots, AColliderWithoutATargetBlocksThemAndUnarmedRunnersClearTheirAim) {
    {
        // The plain block at z = 4 stands between the runner and the target at 7. After 20 frames
        // the runner is near 1.7, still short of both, so the blocked line is the one thing
        // holding back its fire.
        RunnerLevel level(Armed({Floating(4, false), Floating(7, true)}));
        WeaponsManager::Instance->setBullets(1, 100);
        ShotLog log;
        for (int i = 0; i < 20; ++i) level.Step();
        EXPECT_TRUE(log.times.empty());
        EXPECT_FALSE(level.runner().isShoot);
        EXPECT_EQ(Prefs::GetInt("GS_BULLETS", 0), 100);
    }
    {
        RunnerLevel level(Armed({Floating(7, true)}));
        level.Step();
        level.Step();
        // No bullets are given in this level. The aim and the muzzle are switched on by hand, to
        // see that a single frame without a usable weapon switches both off.
        level.runner().isShoot = true;
        level.runner().gunParticle->sceneObject().SetActive(true);
        level.Step();
        EXPECT_FALSE(level.runner().isShoot);
        EXPECT_FALSE(level.runner().gunParticle->sceneObject().activeSelf());
    }
}

}  // namespace
}  // namespace vorla
