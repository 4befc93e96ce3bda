// SPDX-License-Identifier: MIT
// Animators (parameters, triggers, states by name) and CPU particle systems (play, stop, duration,
// emission), stepped by the engine's frames.
#include <gtest/gtest.h>

#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace vorla {
namespace {

// Steps real engines at a fixed 60 frames per second and checks what animators and particle
// systems report afterwards. Each test builds its own Engine, directly or through ParticleFixture,
// so no objects carry over between tests. The animator tests go from bare parameters to the small
// graph of RunnerGraph; the particle tests follow emission, stopping and reuse, and the last two
// check random numbers. Expected counts follow from whole frames, so a changed step or duration
// means working them out again.
constexpr float kStep = 1.0f / 60.0f;

void Advance(Engine& engine, float seconds) {
    // The small margin absorbs the rounding of the summed steps: 0.5 s has to be 30 frames, and a
    // sum just short of 0.5 would otherwise run a 31st.
    for (float t = 0; t < seconds - 1e-4f; t += kStep) engine.Frame(kStep);
}

// Idle -> Jump on "isJump", Jump -> Run when it has played through, Idle -> Run on the "Go" trigger.
std::shared_ptr<const AnimatorController> RunnerGraph() {
    auto c = std::make_shared<AnimatorController>();
    // The lengths matter to the tests below: Jump and Die last 0.5 s and don't loop.
    c->states = {{"Idle", 1.0f, true}, {"Jump", 0.5f, false}, {"Run", 0.8f, true}, {"Die", 0.5f, false}};
    c->transitions = {
        {"", "Jump", "isJump", true, false},
        {"Jump", "Run", "", true, true},
        {"Idle", "Run", "Go", true, false},
    };
    return c;
}

TEST(Animator, ParametersAndPlayWithoutAGraph) {
    Engine engine;
    Animator& anim = engine.CreateObject("Label").AddComponent<Animator>();
    EXPECT_FALSE(anim.GetBool("isRun"));
    anim.SetBool("isRun", true);
    EXPECT_TRUE(anim.GetBool("isRun"));

    anim.Play("NewScore");
    Advance(engine, 0.5f);
    EXPECT_EQ(anim.stateName(), "NewScore");
    // Without a graph any name is accepted as a state, and it runs as if it were one second long.
    // With a graph an unknown name is ignored, as the next test shows.
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-3f);
    anim.Play("NewScore");  // a new point restarts the pulse
    EXPECT_EQ(anim.normalizedTime(), 0);

    anim.SetTrigger("activate");
    EXPECT_TRUE(anim.IsTriggerSet("activate"));
    engine.Frame(kStep);
    EXPECT_FALSE(anim.IsTriggerSet("activate")) << "a trigger nothing took is gone at the end of the frame";
}

TEST(Animator, GraphMovesOnBoolsTriggersAndTheEndOfAState) {
    Engine engine;
    Animator& anim = engine.CreateObject("Runner").AddComponent<Animator>();
    anim.SetController(RunnerGraph());
    EXPECT_EQ(anim.stateName(), "Idle");

    anim.SetBool("isJump", true);
    // The first frame makes the switch and the second advances the new state by one step; a
    // restart would have left its time at 0.
    engine.Frame(kStep);
    EXPECT_EQ(anim.stateName(), "Jump");
    engine.Frame(kStep);
    EXPECT_NEAR(anim.stateTime(), kStep, 1e-5f) << "a held bool does not restart the state it led to";
    anim.SetBool("isJump", false);
    // Jump has now run 28 frames, about 0.47 s of its 0.5 s. The next 0.1 s carries it past the
    // end and into Run.
    Advance(engine, 0.45f);
    EXPECT_EQ(anim.stateName(), "Jump");
    Advance(engine, 0.1f);
    EXPECT_EQ(anim.stateName(), "Run");

    anim.SetTrigger("Go");  // Run does not react: the trigger must not wait for Idle
    engine.Frame(kStep);
    // Had the trigger survived the frame in Run, the next frame would take Idle straight to Run.
    anim.Play("Idle");
    engine.Frame(kStep);
    EXPECT_EQ(anim.stateName(), "Idle");
    anim.SetTrigger("Go");
    engine.Frame(kStep);
    EXPECT_EQ(anim.stateName(), "Run");
    EXPECT_FALSE(anim.IsTriggerSet("Go"));

    anim.Play("NoSuchState");
    EXPECT_EQ(anim.stateName(), "Run");

    anim.Play("Die");
    // Twice the length of Die, so an unclamped time would read 2.
    Advance(engine, 1.0f);
    EXPECT_EQ(anim.stateName(), "Die");
    EXPECT_EQ(anim.normalizedTime(), 1.0f) << "a state that does not loop holds its last pose";
}

TEST(Animator, DisabledAnimatorStopsInItsPose) {
    Engine engine;
    Animator& anim = engine.CreateObject("Runner").AddComponent<Animator>();
    anim.SetController(RunnerGraph());
    Advance(engine, 0.25f);
    anim.SetEnabled(false);
    const float frozen = anim.stateTime();
    // On a running animator this would lead to Jump. Here the parameter is stored, but neither the
    // state nor its time moves.
    anim.SetBool("isJump", true);
    Advance(engine, 0.5f);
    EXPECT_EQ(anim.stateName(), "Idle");
    EXPECT_EQ(anim.stateTime(), frozen);
    EXPECT_TRUE(anim.GetBool("isJump"));
}

class ParticleFixture : public testing::Test {
protected:
    // A system that does not play by itself, tuned inside a batch as a scene would be.
    ParticleSystem& Make(const char* name, void (*tune)(ParticleSystem&)) {
        // playOnAwake and the tuning are set before the batch ends, so the system is not brought
        // up with default values. tune is a plain function pointer, so the lambdas passed in can't
        // capture anything.
        engine.BeginBatch();
        ParticleSystem& p = engine.CreateObject(name).AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        tune(p);
        engine.EndBatch();
        return p;
    }

    // The test framework builds a new fixture for each test, so the references Make returns stay
    // good until the end of their test.
    Engine engine;
};

TEST_F(ParticleFixture, OneShotPlaysForItsDurationPlusLifetime) {
    ParticleSystem& p = Make("Burst", [](ParticleSystem& s) {
        s.loop = false;
        s.duration = 1.0f;
        s.startLifetime = 0.5f;
        s.rateOverTime = 20;
        s.burstCount = 5;
    });
    EXPECT_FALSE(p.isPlaying());
    engine.Frame(kStep);
    EXPECT_EQ(p.particleCount(), 0);

    p.Play();
    engine.Frame(kStep);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 5);  // the burst; the rate has not made a whole particle yet
    // That makes 25 frames, and 25 / 60 * 20 is 8.3, of which the whole 8 count. Nothing has
    // reached its 0.5 s lifetime, so the burst is still included.
    Advance(engine, 0.4f);
    EXPECT_EQ(p.particleCount(), 5 + 8) << "burst plus 20 per second over 0.42 s";
    Advance(engine, 0.7f);  // past the cycle: emission over, particles still flying
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0);
    // About 1.6 s in all, past the 1.5 s at which a particle from the very end of the cycle dies.
    Advance(engine, 0.5f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleFixture, StopAndEmissionSwitch) {
    ParticleSystem& p = Make("Muzzle", [](ParticleSystem& s) {
        s.startLifetime = 0.3f;
        s.rateOverTime = 60;
    });
    p.Play();
    Advance(engine, 0.2f);
    const int flying = p.particleCount();
    EXPECT_GT(flying, 0);

    // Switching emission off leaves the system playing, while Stop below ends isPlaying at once.
    // In both cases the particles in flight live out their time.
    p.SetEmissionEnabled(false);
    engine.Frame(kStep);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_LE(p.particleCount(), flying);
    p.SetEmissionEnabled(true);
    Advance(engine, 0.1f);
    EXPECT_GT(p.particleCount(), 0);

    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    const int left = p.particleCount();
    engine.Frame(kStep);
    EXPECT_LE(p.particleCount(), left) << "stopped systems emit nothing";
    // With the frame before it this exceeds the 0.3 s lifetime, so even the youngest particle is
    // gone.
    Advance(engine, 0.3f);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleFixture, BufferKeepsItsCapacityAndGravityPulls) {
    ParticleSystem& p = Make("Sparks", [](ParticleSystem& s) {
        s.maxParticles = 8;
        s.rateOverTime = 1000;
        s.startSpeed = 0;
        s.gravityModifier = 1;
    });
    p.Play();
    // The rate asks for about 500 particles, far more than the 8 allowed. With a start speed of 0,
    // the fall checked below comes from gravity and not from the launch.
    Advance(engine, 0.5f);
    EXPECT_EQ(p.particleCount(), 8);
    EXPECT_LE(p.particles().capacity(), 8u);
    EXPECT_LT(p.particles().front().position.y, -0.5f);
}

TEST_F(ParticleFixture, PlaysOnActivationAndClearsOnDeactivation) {
    SceneObject& prefab = engine.CreateTemplate("Fire");
    // Set on the template, so the clone has to carry the rate over.
    prefab.AddComponent<ParticleSystem>().rateOverTime = 30;
    SceneObject& fire = engine.Clone(prefab, {}, Quat::Identity());
    auto& p = *fire.GetComponent<ParticleSystem>();
    EXPECT_TRUE(p.isPlaying());
    Advance(engine, 0.5f);
    EXPECT_GT(p.particleCount(), 0);
    fire.SetActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
    fire.SetActive(true);
    EXPECT_TRUE(p.isPlaying());
    // Playing the clone must not put particles into the template it was made from.
    EXPECT_EQ(prefab.GetComponent<ParticleSystem>()->particleCount(), 0);
}

// Only systems that are alive are stepped: one that died, or was switched off, must come back to life
// when it plays again.
TEST_F(ParticleFixture, PlaysAgainAfterDyingOrBeingSwitchedOff) {
    ParticleSystem& p = Make("Puff", [](ParticleSystem& s) {
        s.loop = false;
        s.duration = 0.2f;
        s.startLifetime = 0.2f;
        // With no rate the burst is the only source, so the count is exactly 3.
        s.rateOverTime = 0;
        s.burstCount = 3;
    });
    for (int round = 0; round < 2; ++round) {
        p.Play();
        engine.Frame(kStep);
        EXPECT_EQ(p.particleCount(), 3) << "round " << round;
        // Longer than the 0.2 s cycle plus the 0.2 s lifetime, so the system is dead before the
        // second round asks it to play again.
        Advance(engine, 0.6f);
        EXPECT_FALSE(p.IsAlive()) << "round " << round;
    }
    p.Play();
    engine.Frame(kStep);
    // Switched off with its burst in flight, unlike in the rounds above, where it died by itself.
    p.sceneObject().SetActive(false);
    Advance(engine, 0.1f);
    p.sceneObject().SetActive(true);
    p.Play();
    Advance(engine, 0.1f);
    // Three and not six: the burst from before the switch-off is gone, and the new one is still
    // within its lifetime.
    EXPECT_EQ(p.particleCount(), 3);
}

// The game's random stream must be the same with or without effects playing.
TEST(ParticleSeeds, EffectsLeaveTheGameRandomStreamAlone) {
    auto draw = [](bool withEffect) {
        Engine e;
        // Seeded after the engine is built, so both runs start their draws from the same point.
        Random::Seed(42);
        if (withEffect) {
            ParticleSystem& p = e.CreateObject("Effect").AddComponent<ParticleSystem>();
            p.rateOverTime = 100;
            // The radius and the variation give the effect a need for random numbers, without
            // which the test would prove little.
            p.shapeRadius = 1;
            p.variation = 0.5f;
        }
        std::vector<float> values;
        for (int i = 0; i < 10; ++i) {
            e.Frame(kStep);
            values.push_back(Random::Value());
        }
        return values;
    };
    EXPECT_EQ(draw(false), draw(true));
}

TEST(ParticleSeeds, SameObjectSameParticles) {
    auto positions = [] {
        Engine e;
        // Both runs create the same objects in the same order, so the effect has the same place in
        // each.
        e.CreateObject("Padding");
        ParticleSystem& p = e.CreateObject("Effect").AddComponent<ParticleSystem>();
        p.shape = EmitShape::Sphere;
        p.shapeRadius = 1;
        Advance(e, 0.5f);
        std::vector<float> xs;
        for (const Particle& q : p.particles()) xs.push_back(q.position.x);
        return xs;
    };
    const std::vector<float> first = positions();
    // Two empty lists would be equal as well, so this makes sure that there is something to
    // compare.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, positions());
}

}  // namespace
}  // namespace vorla
