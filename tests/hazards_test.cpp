// SPDX-License-Identifier: MIT
// The moving traps, the torus and its bullet, the mini enemies and the targets, each on a small scene
// of its own with the engine stepped at fixed frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "hazards/bullet_controller.h"
#include "hazards/ice_and_fire_trap_controller.h"
#include "hazards/mini_enemis.h"
#include "hazards/saw_trap_controller.h"
#include "hazards/speed_down_trap_controller.h"
#include "hazards/target_controller.h"
#include "hazards/thorn_trap_controller.h"
#include "hazards/torus_trap_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "platform/time.h"
#include "player/player_controller.h"

namespace vorla {
namespace {

// A frame of 1/64 s is the default; tests that need another rate pass their own step to `Advance`
// or `CycleShown`.
constexpr float kStep = 1.0f / 64;  // exact in binary, so times add up without drift

// The box's width serves as the frame's identity: `Shown` reads it back from the `MeshHolder`, so
// frames in one test need different widths, and 0 is left for the authored mesh.
MeshDesc Frame(float width) { return MeshDesc::Box({width, 1, 1}); }
float Shown(const SceneObject& o) { return o.GetComponent<MeshHolder>()->mesh().size.x; }

// Steps until the game clock has moved on by `seconds` from now.
void Advance(Engine& engine, float seconds, float step = kStep) {
    // Taking off half a step makes the loop end on the frame nearest the wanted time, whichever
    // way the sum rounds. For 0.25 s at 1/64 the limit is about 0.242, so frame 15 (0.234) goes on
    // and frame 16 (0.25) ends it.
    const double until = Time::timeAsDouble() + seconds - step / 2;
    while (Time::timeAsDouble() < until) engine.Frame(step);
}

// ---- Plates and pads ------------------------------------------------------------------------------

// What a cycling trap shows at the given times after it was first enabled, read as frame widths
// (0 is the authored mesh).
template <class Controller>
std::vector<float> CycleShown(const std::vector<float>& times, float step, bool reenableAtHalf) {
    Engine engine;
    // The mesh lists are filled after `AddComponent`, so enabling has to wait for `EndBatch`. The
    // pad test relies on this: it expects the first listed mesh at time 0, before a single frame
    // has run.
    engine.BeginBatch();
    SceneObject& trap = engine.CreateObject("Trap");
    trap.AddComponent<MeshHolder>(Frame(0));
    trap.AddComponent<Renderer>();
    Controller& c = trap.AddComponent<Controller>();
    std::vector<MeshDesc> frames = {Frame(1), Frame(2), Frame(3)};
    // The two controllers name their lists differently. Since `Controller` is a template
    // parameter, the branch not taken isn't instantiated, and the missing member does no harm. The
    // plate gets three frames, the pad two.
    if constexpr (std::is_same_v<Controller, IceAndFireTrapController>)
        c.listMesh = frames;
    else
        c.listSPtrapMesh = {Frame(1), Frame(2)};
    engine.EndBatch();
    std::vector<float> seen;
    // Times count from the enabling in `EndBatch`, and a time of 0 is read without stepping a
    // frame.
    const double start = Time::timeAsDouble();
    for (const float t : times) {
        while (Time::timeAsDouble() - start < t - step / 2) engine.Frame(step);
        seen.push_back(Shown(trap));
        // The switch off and on follows the middle reading, so that reading still shows the old
        // state and the next one shows what the re-enable did. With four times it comes after the
        // second.
        if (reenableAtHalf && seen.size() == times.size() / 2) {
            trap.SetActive(false);
            trap.SetActive(true);
        }
    }
    return seen;
}

// Changes fall at 0.2, 0.4, 0.6 and 0.8 s, and the first readings sit midway between them, so a
// change landing a frame late can't alter the result. In the second run 0.51 s is one frame after
// the re-enable, enough to tell an immediate change from one that waits another 0.2 s.
TEST(Plates, CycleTheirFramesEveryFifthOfASecondAndGoOnAfterAReenable) {
    // Enabled before its first frame, the plate keeps its authored mesh for 0.2 s.
    EXPECT_EQ(CycleShown<IceAndFireTrapController>({0.1f, 0.3f, 0.5f, 0.7f, 0.9f}, kStep, false),
              (std::vector<float>{0, 1, 2, 3, 1}));
    // Deactivated while showing frame 2 and enabled again: the next step shows frame 3 at once.
    EXPECT_EQ(CycleShown<IceAndFireTrapController>({0.3f, 0.5f, 0.51f, 0.75f}, kStep, true),
              (std::vector<float>{1, 2, 3, 1}));
}

// A step of 1/80 s puts exactly four frames into a twentieth of a second, where 1/64 would give
// 3.2 and blur the change times. In the second run the re-enable comes at 0.05 s, so 0.06 s
// already reads mesh 1 and 0.1 s reads mesh 2.
TEST(Pads, ShowTheirFirstMeshAtOnceThenCycleEveryTwentiethOfASecond) {
    EXPECT_EQ(CycleShown<SpeedDownTrapController>({0, 0.05f, 0.1f, 0.15f}, 1.0f / 80, false),
              (std::vector<float>{1, 2, 1, 2}));
    // A re-enable shows the original for no frame: the cycle's next mesh replaces it in the same call.
    EXPECT_EQ(CycleShown<SpeedDownTrapController>({0, 0.05f, 0.06f, 0.1f}, 1.0f / 80, true),
              (std::vector<float>{1, 2, 1, 2}));
}

// ---- Thorns ---------------------------------------------------------------------------------------

TEST(Thorns, EachTouchRaisesThemExactlyAFurtherSixTenthsInATenthOfASecond) {
    // A coarse and a fine frame rate must give the same rise: 0.1 s is 3 frames at 1/30 and 24 at
    // 1/240.
    for (const float step : {1.0f / 30, 1.0f / 240}) {
        Engine engine;
        SceneObject& trap = engine.CreateObject("ThornTrap");
        trap.transform().SetPosition({3, 2, 9});
        // The block is a child of the trap, so it would be carried up with the thorns unless the
        // controller held it back. The check on its world height after both rises depends on this
        // parenting.
        SceneObject& base = engine.CreateObject("Block", &trap);
        ThornTrapController& thorns = trap.AddComponent<ThornTrapController>();
        thorns.base = &base;
        engine.Frame(step);
        // The second touch starts from the raised height: 2 + 0.6 = 2.6, then 2.6 + 0.6 = 3.2.
        for (const float top : {2.6f, 3.2f}) {
            thorns.GoUp();
            // The first step of the rise comes at once, inside the touch.
            Advance(engine, 0.1f - 2 * step, step);
            EXPECT_LT(trap.transform().position().y, top) << "rises over 0.1 s at step " << step;
            // These two steps run one frame past the end of the rise, so the exact comparison also
            // catches an overshoot.
            Advance(engine, 2 * step, step);
            EXPECT_FLOAT_EQ(trap.transform().position().y, top) << "step " << step;
        }
        EXPECT_FLOAT_EQ(base.transform().position().y, 2) << "the block stays where it was laid";
        EXPECT_EQ(thorns.springs, 2);
    }
}

// ---- Saw ------------------------------------------------------------------------------------------

struct SawScene {
    Engine engine;
    SceneObject* trap;
    SceneObject* blade;
    SawTrapController* saw;
    explicit SawScene(float bladeX) {
        engine.BeginBatch();
        trap = &engine.CreateObject("SawTrap");
        trap->transform().SetPosition({10, 0, 0});
        blade = &engine.CreateObject("Blade", trap);
        // The height of 2 differs from the trap's own 0, so a swing that overwrote the blade's y
        // would show.
        blade->transform().SetLocalPosition({bladeX, 2, 0});
        saw = &trap->AddComponent<SawTrapController>();
        engine.EndBatch();
    }
    // Local x leaves out the trap's own place at x = 10, so the swing reads as -1 to 1.
    float x() const { return blade->transform().localPosition().x; }
};

TEST(Saw, SwingsBetweenMinusAndPlusOneSpinningWithItsDirection) {
    SawScene scene(0);
    // The first leg, from the middle to +1, takes two seconds, and so does each full crossing
    // after it. `turn` is -1 on the way to +x and 1 on the way back.
    const struct {
        float at, x;
        int turn;
    } marks[] = {{1, 0.5f, -1}, {2, 1, -1}, {3, 0, 1}, {4, -1, 1}, {5, 0, -1}, {6, 1, -1}};
    float elapsed = 0;
    for (const auto& m : marks) {
        // Each reading is taken one frame before its mark, because at 2 s and 4 s the blade
        // reverses and `turn` would already have flipped. `elapsed` holds the time really reached,
        // so the early frame doesn't add up from mark to mark. The 0.02 tolerance covers the
        // movement of that frame, about 1/64.
        Advance(scene.engine, m.at - elapsed - kStep);
        elapsed = m.at - kStep;
        EXPECT_NEAR(scene.x(), m.x, 0.02f) << "at " << m.at << " s";
        EXPECT_EQ(scene.saw->turn, m.turn) << "at " << m.at << " s";
    }
    EXPECT_FLOAT_EQ(scene.blade->transform().localPosition().y, 2);
}

TEST(Saw, SpinsAtThreeHundredDegreesPerSecondAboutItsOwnAxis) {
    SawScene scene(0);
    Advance(scene.engine, 0.25f);
    const float z = scene.blade->transform().eulerAngles().z;
    // 300 degrees a second for 0.25 s is 75, turned backwards and read as 285. One frame is about
    // 4.7 degrees, so the tolerance of 2 catches a frame too many or too few.
    EXPECT_NEAR(z, 360 - 75, 2.0f);  // turn -1 while it moves towards +x
}

// A blade stopped at -1 and taken again must swing as a new one does, not slide to 0 and stand.
TEST(Saw, AReusedBladeStartsFromWhereItWasAuthored) {
    SawScene scene(0);
    // Four seconds bring the blade to the far end at -1, the place where a swing measured from the
    // current position would differ most from one measured from the authored position.
    Advance(scene.engine, 4);
    ASSERT_NEAR(scene.x(), -1, 0.02f);
    scene.trap->SetActive(false);
    scene.trap->SetActive(true);
    // Checked before any frame runs, so the activation itself has to put the blade back.
    EXPECT_NEAR(scene.x(), 0, 0.01f);
    Advance(scene.engine, 2);
    EXPECT_NEAR(scene.x(), 1, 0.02f);
    Advance(scene.engine, 2);
    EXPECT_NEAR(scene.x(), -1, 0.02f);
}

// ---- Torus and bullet -----------------------------------------------------------------------------

struct TorusScene {
    Engine engine;
    GameManager* manager;
    PlayerController* runner;
    SceneObject* torus = nullptr;
    // Holds plain pointers to bullets that belong to the engine, in the order they were fired;
    // they are valid while the scene lives.
    std::vector<SceneObject*> fired;

    explicit TorusScene(int bullets = 3) {
        engine.BeginBatch();
        SceneObject& cameraObject = engine.CreateObject("Main Camera");
        // The bullet test looks its camera up through `Camera::main()`, so the scene needs one
        // with this tag.
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0, 30, -10});
        cameraObject.transform().SetEulerAngles({70, 0, 0});
        cameraObject.AddComponent<Camera>();
        manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        // The manager serves here as the holder of the pool and of the runner; the tests move the
        // runner themselves through `RunnerAt`.
        manager->SetEnabled(false);
        SceneObject& r = engine.CreateObject("Runner");
        r.transform().SetPosition({0, 0, -40});
        runner = &r.AddComponent<PlayerController>();
        runner->SetEnabled(false);
        manager->playerController = runner;
        for (int i = 0; i < bullets; ++i) {
            SceneObject& b = engine.CreateObject("Bullet", &manager->sceneObject());
            b.SetTag("Bullet");
            b.AddComponent<BulletController>();
            // Under the manager and inactive is the state a spent bullet must come back to, as the
            // bullet test checks.
            b.SetActive(false);
            manager->listBullet.push_back(&b);
        }
        engine.EndBatch();
        // The event is static and stores the address of this scene, so a scene must stay where it
        // was built and not be copied.
        TorusTrapController::Fired.Subscribe<&TorusScene::OnFired>(this);
    }
    // Without this the static event would keep calling a destroyed scene when a torus in a later
    // test fires. The body runs before the members are destroyed, so `fired` and the engine still
    // exist at this point.
    ~TorusScene() { TorusTrapController::Fired.Unsubscribe<&TorusScene::OnFired>(this); }
    void OnFired(TorusTrapController&, SceneObject& bullet) { fired.push_back(&bullet); }

    // Takes a torus "from its pool": activated at the origin, then placed in the same frame.
    TorusTrapController& Place(Vec3 at, float yaw = 0) {
        engine.BeginBatch();
        torus = &engine.CreateObject("TorusTrap");
        // The box is 2 high with its foot at the object's origin; half of that height is the 1 by
        // which a bullet starts above the torus.
        torus->AddComponent<MeshHolder>(MeshDesc::Box({2, 2, 0.4f}).At({0, 1, 0}));
        torus->AddComponent<Renderer>();
        TorusTrapController& t = torus->AddComponent<TorusTrapController>();
        t.glow = &engine.CreateObject("Glow", torus).AddComponent<ParticleSystem>();
        engine.EndBatch();
        // Placing comes after `EndBatch`, so the torus is enabled while still at the origin. One
        // that read its coordinate on being enabled would watch 0 instead of `at`.
        torus->transform().SetPosition(at);
        torus->transform().SetEulerAngles({0, yaw, 0});
        return t;
    }
    void RunnerAt(Vec3 p) { runner->transform().SetPosition(p); }
};

TEST(Torus, WatchesItsRoundedCoordinateAndFiresOnceTheRunnerIsOnIt) {
    // The runner counts as on the watched coordinate when his own rounds to the same whole number:
    // 11.6 comes to 12 and fires, 12.6 comes to 13 and doesn't. 13.5 goes up to the even 14, which
    // 14.4 also reaches.
    struct Case {
        float torusX, runnerX;
        bool fires;
    };
    // Halves go to the even neighbour: 12.5 watches 12, not 13.
    const Case cases[] = {{12.4f, 12.3f, true},
                          {12.5f, 11.6f, true},
                          {12.5f, 12.6f, false},
                          {13.5f, 14.4f, true},
                          {12.4f, 13.0f, false}};
    for (const Case& c : cases) {
        TorusScene scene;
        scene.RunnerAt({c.runnerX, 0, -30});
        scene.Place({c.torusX, 2, 20});
        // Long enough for the 0.1 s wait and a dozen watching frames, so a case without a shot is
        // a real refusal.
        Advance(scene.engine, 0.3f);
        EXPECT_EQ(scene.fired.size(), c.fires ? 1u : 0u) << "torus " << c.torusX << " runner " << c.runnerX;
    }
}

TEST(Torus, FiresInItsFirstWatchingStepAndSendsTheBulletBackDownTheRun) {
    TorusScene scene;
    scene.RunnerAt({20, 0, 12});
    // The runner matches the torus in z and not in x (20 against 30), so a shot proves that the
    // yaw of 90 switched the watched axis.
    TorusTrapController& torus = scene.Place({30, 2, 12}, 90);  // on a run along +x, watching z
    // Six frames, 0.094 s. The next call adds one frame, to 0.109 s, so the shot has to come in
    // the very first step after the wait.
    Advance(scene.engine, 0.09f);
    EXPECT_TRUE(scene.fired.empty()) << "waits 0.1 s to be placed";
    Advance(scene.engine, 0.02f);
    ASSERT_EQ(scene.fired.size(), 1u);
    EXPECT_FALSE(torus.checkXPos);
    SceneObject& bullet = *scene.fired[0];
    EXPECT_EQ(bullet.transform().position(), (Vec3{30, 3, 12}));  // raised half the torus's height
    EXPECT_EQ(bullet.GetComponent<BulletController>()->dir, (Vec3{-1, 0, 0}));
    // A flying bullet has left the manager, and it gets its parent back when it returns to the
    // pool.
    EXPECT_EQ(bullet.parent(), nullptr);
    Advance(scene.engine, 1);
    EXPECT_EQ(scene.fired.size(), 1u) << "one shot per enabling";
}

TEST(Torus, StaysSilentForADeadRunnerOrAnEmptyPool) {
    {
        TorusScene scene;
        scene.runner->isDead = true;
        // The runner already stands on the watched coordinate, so his death is the one thing
        // holding the shot back.
        scene.RunnerAt({12, 0, 0});
        scene.Place({12, 2, 20});
        Advance(scene.engine, 0.3f);
        scene.runner->isDead = false;
        Advance(scene.engine, 0.3f);
        EXPECT_TRUE(scene.fired.empty()) << "a watch ended by a death stays ended";
    }
    {
        TorusScene scene(/*bullets=*/0);
        scene.RunnerAt({12, 0, 0});
        scene.Place({12, 2, 20});
        Advance(scene.engine, 0.3f);
        EXPECT_TRUE(scene.fired.empty());
    }
}

// A spent torus must look spent: its eye streams only while it watches.
TEST(Torus, ItsEyeStreamsWhileItWatchesAndGoesQuietOnceDone) {
    struct Case {
        const char* name;
        float runnerX;
        bool runnerDead;
        int bullets;
        bool fires;
    };
    // An empty pool ends the watch just as a shot does: the eye goes dark though nothing was
    // fired.
    const Case cases[] = {{"fired", 12, false, 3, true},
                          {"runner dead", 12, true, 3, false},
                          {"no free bullet", 12, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TorusScene scene(c.bullets);
        // Starting away from the torus keeps the watch open, so the streaming eye can be seen
        // before the runner steps onto the coordinate.
        scene.RunnerAt({30, 0, 0});
        scene.runner->isDead = c.runnerDead;
        TorusTrapController& torus = scene.Place({12, 2, 20});
        Advance(scene.engine, 0.3f);
        EXPECT_EQ(torus.glow->emissionEnabled(), !c.runnerDead) << "watching";
        scene.RunnerAt({c.runnerX, 0, 0});
        Advance(scene.engine, 0.1f);
        EXPECT_EQ(scene.fired.size(), c.fires ? 1u : 0u);
        EXPECT_FALSE(torus.glow->emissionEnabled()) << "done";
        // The runner is revived and moved off while the torus is inactive, so nothing can end the
        // new watch. The eye must stream as soon as `SetActive` returns, with no frame stepped.
        scene.torus->SetActive(false);
        scene.runner->isDead = false;
        scene.RunnerAt({30, 0, 0});
        scene.torus->SetActive(true);
        EXPECT_TRUE(torus.glow->emissionEnabled()) << "taken again";
    }
}

TEST(Bullet, FliesAtBulletSpeedAndGoesBackToItsPoolHighAboveTheView) {
    TorusScene scene;
    scene.RunnerAt({12, 0, 0});
    scene.Place({12, 2, 20});
    Advance(scene.engine, 0.15f);
    ASSERT_EQ(scene.fired.size(), 1u);
    SceneObject& bullet = *scene.fired[0];
    const float z0 = bullet.transform().position().z;
    scene.engine.Frame(kStep);
    // 10 units a second over one frame is about 0.156 towards -z.
    EXPECT_NEAR(z0 - bullet.transform().position().z, 10 * kStep, 1e-4f);
    const Camera& camera = *Camera::main();
    float lastHeight = 0;
    while (bullet.activeSelf()) {
        // Read before each frame, because the frame that hands the bullet back also resets its
        // position to the origin. The last value kept is therefore from the frame before the
        // return.
        lastHeight = camera.WorldToViewportPoint(bullet.transform().position()).y;
        scene.engine.Frame(kStep);
    }
    EXPECT_LT(lastHeight, 1.5f) << "handed back on the first frame it reaches 1.5, not later";
    EXPECT_EQ(bullet.transform().position(), Vec3::Zero());
    EXPECT_EQ(bullet.parent(), &scene.manager->sceneObject());
}

// ---- Mini enemies ---------------------------------------------------------------------------------

struct EnemyScene {
    Engine engine;
    GameManager* manager;
    SceneObject* runner;
    SceneObject* enemy;
    MiniEnemis* chase;
    Animator* anim;

    // The enemy stands at the origin facing +z with the runner `distance` straight ahead. A null
    // `groundTag` leaves out the ground altogether.
    EnemyScene(float distance, const char* groundTag) {
        engine.BeginBatch();
        manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        manager->SetEnabled(false);
        runner = &engine.CreateObject("Runner");
        runner->transform().SetPosition({0, 0, distance});
        manager->playerObject = runner;
        if (groundTag) {
            SceneObject& ground = engine.CreateObject("Ground");
            ground.SetTag(groundTag);
            ground.AddComponent<BoxCollider>().size = {3, 2, 400};
            // The box is 2 high, so a centre at -1 puts its top at y = 0, level with the enemy's
            // feet.
            ground.transform().SetPosition({0, -1, 0});
        }
        enemy = &engine.CreateObject("MiniEnemi");
        CharacterMover& mover = enemy->AddComponent<CharacterMover>();
        mover.radius = 0.35f;
        mover.height = 1;
        // Half the height of 1, so that the mover's capsule has its foot at the object's origin.
        mover.center = {0, 0.5f, 0};
        SceneObject& model = engine.CreateObject("Model", enemy);
        anim = &model.AddComponent<Animator>();
        SceneObject& probe = engine.CreateObject("GroundDetect", enemy);
        // The probe sits 0.7 ahead, beyond the mover's radius of 0.35, so it tests the ground the
        // enemy is about to reach.
        probe.transform().SetLocalPosition({0, 0.5f, 0.7f});
        chase = &enemy->AddComponent<MiniEnemis>();
        chase->gameManager = manager;
        chase->target = &model;
        chase->goundDetect = &probe;
        engine.EndBatch();
    }
    float z() const { return enemy->transform().position().z; }
};

TEST(MiniEnemies, RunAtTheRunnerWithinEightyUnitsOverGround) {
    struct Case {
        float distance;
        const char* ground;
        bool runs;
    };
    // The range includes 80 itself. The last case separates seeing from running: at 30 units
    // without ground `Detect` is true, yet the enemy stays put.
    const Case cases[] = {{80, "Ground", true}, {80.01f, "Ground", false}, {30, nullptr, false}};
    for (const Case& c : cases) {
        EnemyScene scene(c.distance, c.ground);
        Advance(scene.engine, 0.5f);
        EXPECT_EQ(scene.anim->GetBool("Run"), c.runs) << c.distance;
        EXPECT_EQ(scene.z() > 0.5f, c.runs) << c.distance;
        EXPECT_EQ(scene.chase->Detect, c.distance <= 80) << c.distance;
    }
}

TEST(MiniEnemies, KeepTheirGroundVerdictOverATurnBlock) {
    for (const bool groundFirst : {true, false}) {
        EnemyScene scene(30, "LastGround");
        // The tag "LastGround" neither sets nor clears `isGround`, so the value given here must
        // survive half a second of frames and decide whether the enemy runs.
        scene.chase->isGround = groundFirst;
        Advance(scene.engine, 0.5f);
        EXPECT_EQ(scene.chase->isGround, groundFirst);
        EXPECT_EQ(scene.z() > 0.5f, groundFirst);
    }
}

TEST(MiniEnemies, TurnATenthOfTheRemainingAngleEachFrame) {
    EnemyScene scene(30, "Ground");
    scene.runner->transform().SetPosition({30, 0, 0});  // a quarter turn to the right
    scene.engine.Frame(kStep);                          // first frame
    scene.engine.Frame(kStep);
    const float yaw = scene.enemy->transform().eulerAngles().y;
    // A tenth of 90 is 9 degrees, and a tenth of the remaining 81 adds 8.1, making 17.1. The
    // bounds accept one or two turning steps, while a third would reach about 24.
    EXPECT_GT(yaw, 8.0f);
    EXPECT_LT(yaw, 18.5f);
    Advance(scene.engine, 2);
    EXPECT_NEAR(scene.enemy->transform().eulerAngles().y, 90, 3.0f);  // it runs as it turns
}

// ---- Targets --------------------------------------------------------------------------------------

struct TargetScene {
    Engine engine;
    GameManager* manager;
    SceneObject* pooled;
    SceneObject* model;
    TargetController* target;
    ParticleSystem* burst;
    std::vector<std::string> kills;

    explicit TargetScene(bool selfTarget = false) {
        engine.BeginBatch();
        manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        manager->SetEnabled(false);
        pooled = &engine.CreateObject("Enemy");
        pooled->SetTag("MiniEnemi");
        pooled->AddComponent<SphereCollider>().radius = 0.5f;
        model = &engine.CreateObject("Model", pooled);
        SceneObject& b = engine.CreateObject("Burst", pooled);
        burst = &b.AddComponent<ParticleSystem>();
        burst->loop = false;
        burst->playOnAwake = false;
        // The last particle can be born at 0.25 s and live another 0.25 s, so the burst is over by
        // 0.5 s. The tests wait 0.6 s for the reset that follows it; lengthening either time means
        // lengthening those waits.
        burst->duration = 0.25f;
        burst->startLifetime = 0.25f;
        target = &pooled->AddComponent<TargetController>();
        // When `targetObjet` is left unset, the pooled object itself is what a death hides.
        if (!selfTarget) target->targetObjet = model;
        target->particle = burst;
        manager->listEnemis.push_back(pooled);
        engine.EndBatch();
        TargetController::Killed.Subscribe<&TargetScene::OnKilled>(this);
    }
    // As with the torus scene, the static event must not outlive its subscriber.
    ~TargetScene() { TargetController::Killed.Unsubscribe<&TargetScene::OnKilled>(this); }
    void OnKilled(TargetController&, const char* by) { kills.emplace_back(by); }

    Collider& fireBall() {
        SceneObject& ball = engine.CreateObject("FireBall");
        ball.SetTag("FireBall");
        return ball.AddComponent<SphereCollider>();
    }
};

TEST(Targets, DieOnTheHitThatTakesThemToZeroOrBelow) {
    struct Case {
        float life;
        int damage, dyingHit;
    };
    // Damage needn't divide the life evenly: 10 less 3 a hit goes 7, 4, 1, -2, so the fourth hit
    // kills.
    const Case cases[] = {{10, 2, 5}, {10, 3, 4}, {10, 10, 1}, {10, 11, 1}};
    for (const Case& c : cases) {
        TargetScene scene;
        scene.target->life = c.life;
        // `life` is set after the scene was built, so `OnCreate` is called by hand to start the
        // target from the new value.
        scene.target->OnCreate();
        int hits = 0;
        // The cap of 20 ends the loop if a target fails to die, and the hit count then fails the
        // test.
        while (!scene.target->isDead && hits < 20) {
            scene.target->TakeDamage(c.damage);
            ++hits;
        }
        EXPECT_EQ(hits, c.dyingHit) << "damage " << c.damage;
        EXPECT_FALSE(scene.model->activeSelf());
        EXPECT_FALSE(scene.target->meshCollider->enabled()) << "a dying target is out of reach and harmless";
        EXPECT_TRUE(scene.burst->isPlaying());
        EXPECT_EQ(scene.kills, (std::vector<std::string>{"shot"}));
    }
}

TEST(Targets, AFireballKillsAtFullHealthAndTheResetFreesThePooledObject) {
    TargetScene scene;
    scene.manager->GetObject(scene.manager->listEnemis);
    // Moved away from the origin so that the later check for position zero proves a reset.
    scene.pooled->transform().SetPosition({4, 2, 30});
    scene.target->OnTriggerEnter(scene.fireBall());
    // The fireball leaves health untouched, so death has to be read from `isDead` and not from
    // health.
    EXPECT_EQ(scene.target->health, 10);
    EXPECT_EQ(scene.kills, (std::vector<std::string>{"fireball"}));
    scene.target->OnTriggerEnter(scene.fireBall());  // a second touch while dying counts once
    EXPECT_EQ(scene.kills.size(), 1u);
    Advance(scene.engine, 0.6f);
    EXPECT_FALSE(scene.pooled->activeSelf()) << "free in its pool again, not active at the origin";
    EXPECT_EQ(scene.pooled->transform().position(), Vec3::Zero());
    EXPECT_EQ(scene.pooled->parent(), &scene.manager->sceneObject());

    // Taken again: whole, visible, shootable.
    ASSERT_EQ(scene.manager->GetObject(scene.manager->listEnemis), scene.pooled);
    EXPECT_TRUE(scene.model->activeSelf());
    EXPECT_EQ(scene.target->health, scene.target->life);
    EXPECT_FALSE(scene.target->isDead);
    EXPECT_TRUE(scene.target->meshCollider->enabled());
}

// Recycled while dying and taken again before the burst is over: the old reset must not park it.
TEST(Targets, AnOldResetLeavesATargetTakenAgainAlone) {
    TargetScene scene;
    scene.manager->GetObject(scene.manager->listEnemis);
    // 20 against a life of 10 kills at once and starts the burst, with the reset due when it ends.
    scene.target->TakeDamage(20);
    scene.manager->HandBack(*scene.pooled);
    scene.manager->GetObject(scene.manager->listEnemis);
    // Outlasts the half second of the first burst, so a reset left over from that death would have
    // come due by now.
    Advance(scene.engine, 0.6f);
    EXPECT_TRUE(scene.pooled->activeSelf());
    EXPECT_TRUE(scene.model->activeSelf());
    EXPECT_FALSE(scene.target->isDead);
}

TEST(Targets, OneThatIsItsOwnVisiblePartComesBackUsable) {
    TargetScene scene(/*selfTarget=*/true);
    scene.manager->GetObject(scene.manager->listEnemis);
    scene.target->TakeDamage(10);
    // With no separate model the death deactivates the pooled object at once, without waiting for
    // the burst.
    EXPECT_FALSE(scene.pooled->activeSelf());
    ASSERT_EQ(scene.manager->GetObject(scene.manager->listEnemis), scene.pooled);
    EXPECT_EQ(scene.target->health, 10);
    scene.target->TakeDamage(10);
    // The second kill shows that being taken again cleared the dead state; a target still marked
    // dead would not report another.
    EXPECT_EQ(scene.kills.size(), 2u);
}

}  // namespace
}  // namespace vorla
