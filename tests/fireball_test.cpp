// SPDX-License-Identifier: MIT
// The chasing fireball: its speed against the runner's distance, the gap probe and its jump, and the
// turn at a turn block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "hazards/enemi_controller.h"
#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/random.h"
#include "player/player_controller.h"

namespace vorla {
namespace {

constexpr float kStep = 0.125f;  // exact in binary
constexpr Vec3 kBlock{5, 2, 5};  // a ground block: 5 long, its top 1 above its position
constexpr Vec3 kSawTrap{8, 2, 8};

// A level reduced to what the fireball reads: the manager's sizes and distance, and the runner. Their
// own behaviours stay switched off.
template <class Roller = EnemiController>
struct FireballScene {
    Engine engine;
    GameManager* manager = nullptr;
    PlayerController* runner = nullptr;
    SceneObject* ball = nullptr;
    Roller* roller = nullptr;

    explicit FireballScene(Vec3 ballAt, Vec3 runnerAt = {0, 0, 1000}, float gravity = 0) {
        Random::Seed(11);
        engine.BeginBatch();
        manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        manager->SetEnabled(false);
        manager->maxDistance = 10;
        manager->groundSize = kBlock;
        manager->sawTrapSize = kSawTrap;
        SceneObject& r = engine.CreateObject("Runner");
        r.SetTag("Player");
        r.transform().SetPosition(runnerAt);
        runner = &r.AddComponent<PlayerController>();
        runner->SetEnabled(false);
        runner->maxMovingSpeed = 5;
        manager->playerController = runner;

        ball = &engine.CreateObject("FireBall");
        ball->SetTag("FireBall");
        ball->transform().SetPosition(ballAt);
        ball->AddComponent<CharacterMover>();
        roller = &ball->AddComponent<Roller>();
        roller->gameManager = manager;
        roller->gravity = gravity;
        engine.EndBatch();
    }

    SceneObject& Block(const std::string& tag, Vec3 at, Vec3 size = kBlock) {
        SceneObject& b = engine.CreateObject(tag);
        b.SetTag(tag);
        b.AddComponent<BoxCollider>().size = size;
        b.transform().SetPosition(at);
        return b;
    }
    void Touch(SceneObject& block) {
        MoverHit hit;
        hit.collider = block.GetComponent<Collider>();
        hit.sceneObject = &block;
        roller->OnMoverHit(hit);
    }
    Vec3 position() const { return ball->transform().position(); }
};

TEST(Fireball, SpeedDependsOnTheDistanceToTheRunner) {
    struct Case {
        float distance, speed;
    };
    const Case cases[] = {{9, 4.5f}, {11, 6}, {10, 5}};
    for (const Case& c : cases) {
        FireballScene<> scene({0, 0, 0}, {0, 0, c.distance});
        scene.roller->Initial();
        scene.engine.Frame(kStep);
        EXPECT_NEAR(scene.roller->speed, c.speed, 1e-5) << "distance " << c.distance;
        EXPECT_NEAR(scene.position().z, c.speed * kStep, 1e-5) << "distance " << c.distance;
    }
}

TEST(Fireball, GapProbeChoosesTheJump) {
    struct Case {
        const char* tag;  // of the block the fireball stands on
        float nextBlockZ;
        bool armed;
        float jumpForce;
    };
    const Case cases[] = {
        {"Ground", 5, false, 0},       // the next block follows directly
        {"Ground", 10, true, 15},      // one block missing
        {"Ground", 15, true, 22},      // two missing
        {"SawTrap", 10, false, 0},     // the first ray is the saw trap's length
        {"SawTrap", 17.5f, true, 22},  // the second is a ground block's length
    };
    for (const Case& c : cases) {
        FireballScene<> scene({100, 5, 0});  // out of the rays' way, on the block's line
        SceneObject& here =
            scene.Block(c.tag, {0, 0, 0}, c.tag == std::string("SawTrap") ? kSawTrap : kBlock);
        scene.Block("Ground", {0, 0, c.nextBlockZ});
        scene.roller->Initial();
        scene.Touch(here);
        const std::string label = std::string(c.tag) + " then a block at " + std::to_string(c.nextBlockZ);
        EXPECT_EQ(scene.roller->jump, c.armed) << label;
        EXPECT_EQ(scene.roller->jumpForce, c.jumpForce) << label;
    }
}

TEST(Fireball, EachBlockIsProbedOnceAndTheJumpWaitsForItsLine) {
    FireballScene<> scene({100, 5, -2});
    SceneObject& here = scene.Block("Ground", {0, 0, 0});
    SceneObject& beyond = scene.Block("Ground", {0, 0, 10});
    scene.roller->Initial();
    scene.Touch(here);
    EXPECT_EQ(scene.roller->jumpForce, 15);
    EXPECT_FALSE(scene.roller->jump) << "armed only on the block's line";

    beyond.transform().SetPosition({0, 0, 15});  // a new probe would now choose 22
    for (int i = 0; i < 3 && scene.position().z < 0; ++i) {
        scene.Touch(here);  // reported again on every frame it stands there
        scene.engine.Frame(kStep);
    }
    EXPECT_GE(scene.position().z, 0);
    EXPECT_TRUE(scene.roller->jump);
    EXPECT_EQ(scene.roller->jumpForce, 15) << "the same block is not probed again";
}

TEST(Fireball, RollsOffTheEdgeBeforeAGapAndJumps) {
    FireballScene<> scene({0, 2.05f, -1}, {0, 2, 1000}, /*gravity=*/60);
    for (float z : {0.0f, 5.0f, 15.0f, 20.0f}) scene.Block("Ground", {0, 0, z});
    scene.roller->Initial();
    float firstJumpZ = 0;
    for (int frame = 0; frame < 120 && firstJumpZ == 0; ++frame) {
        scene.engine.Frame(1.0f / 60);
        if (scene.roller->verticalVelocity > 0) {
            firstJumpZ = scene.position().z;
            EXPECT_EQ(scene.roller->verticalVelocity, 15);
        }
    }
    EXPECT_GT(firstJumpZ, 7.5f) << "it jumps once it has left the block before the gap";
    EXPECT_LT(firstJumpZ, 9.0f);
}

template <class Roller>
void ExpectTurnAtTurnBlock(float yawAfterTurn, bool takesManagersRunner) {
    FireballScene<Roller> scene({0, 5, 35});
    SceneObject& turn = scene.Block("LastGround", {3, -10, 40});
    scene.engine.BeginBatch();
    PlayerController& authored =
        scene.engine.CreateObject("Authored").template AddComponent<PlayerController>();
    authored.SetEnabled(false);
    authored.transform().SetPosition({0, 0, 1000});
    authored.maxMovingSpeed = 5;
    scene.engine.EndBatch();
    scene.roller->playerController = &authored;
    scene.roller->Initial();
    EXPECT_EQ(scene.roller->playerController, takesManagersRunner ? scene.runner : &authored);

    // 6 units a second, far behind the runner: 0.75 a frame from z = 35, so past 40 on the 7th frame.
    for (int frame = 1; frame <= 7; ++frame) {
        scene.Touch(turn);  // reported on every frame; one turn only
        scene.engine.Frame(kStep);
        if (frame < 7) {
            EXPECT_EQ(scene.roller->movingDir, Vec3::Forward()) << "frame " << frame;
        }
    }
    EXPECT_EQ(scene.position().z, 40.0f) << "snapped onto the turn block's line";
    EXPECT_EQ(scene.roller->movingDir, Vec3::Right());
    EXPECT_EQ(scene.roller->rollingDir, (Vec3{0, 0, -1}));
    EXPECT_NEAR(scene.ball->transform().eulerAngles().y, yawAfterTurn, 1e-3);

    scene.engine.Frame(kStep);
    EXPECT_EQ(scene.position().z, 40.0f);
    EXPECT_NEAR(scene.position().x, 0.75f, 1e-5) << "on along +x";
}

TEST(Fireball, TurnsOnTheTurnBlocksLine) {
    ExpectTurnAtTurnBlock<EnemiController>(90, true);
    ExpectTurnAtTurnBlock<FireBallController>(0, false);  // keeps its body and its authored runner
}

}  // namespace
}  // namespace vorla
