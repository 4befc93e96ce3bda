// SPDX-License-Identifier: MIT
// End-to-end runs of the real level scenes: each level is built by its own builder, as the menu loads
// it, and stepped at 60 frames per second with scripted taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_manager.h"
#include "hazards/enemi_controller.h"
#include "hazards/hazard_kind.h"
#include "hazards/speed_down_trap_controller.h"
#include "path/last_ground_controller.h"
#include "path/object_reseter.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "player/camera_controller.h"
#include "player/player_controller.h"
#include "progress/coin_controller.h"
#include "progress/coin_manager.h"
#include "progress/score_manager.h"
#include "scenes/hazard_gallery.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "ui/character_manager.h"

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;
const char* const kLevels[] = {kMeadowScene, kCanyonScene, kGlacierScene, kDuskScene};

bool Near(Vec3 a, Vec3 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Keeps the warnings of the engine's log and passes every line on.
class WarningTap {
public:
    explicit WarningTap(std::vector<std::string>& warnings)
        : previous_(Log::SetSink([this, &warnings](LogLevel level, std::string_view text) {
              if (level == LogLevel::Warning) warnings.emplace_back(text);
              if (previous_) previous_(level, text);
          })) {}
    ~WarningTap() { Log::SetSink(std::move(previous_)); }
    WarningTap(const WarningTap&) = delete;
    WarningTap& operator=(const WarningTap&) = delete;

private:
    Log::Sink previous_;
};

// One level scene in a fresh engine, with the helpers the runs need.
class Level {
public:
    explicit Level(const char* scene, std::uint64_t seed = 1, int width = 540, int height = 960) {
        RegisterScenes();
        Random::Seed(seed);
        Input::SetScreen(width, height, 160);
        engine_.LoadSceneNow(scene);
    }
    ~Level() { Input::Feed({}); }

    Engine& engine() { return engine_; }
    GameManager& manager() { return *GameManager::Instance; }
    PlayerController& runner() { return *manager().playerController; }
    CameraController& camera() { return *Camera::main()->sceneObject().GetComponent<CameraController>(); }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Stores the mode the menu would have chosen, before the level's first frame reads it.
    void StoreMode(const char* mode) { engine_.prefs().SetString(manager().Level, mode); }

    void Frame(bool tap = false) {
        InputFrame input;
        input.pointerDown = tap;
        Input::Feed(input);
        engine_.Frame(kStep);
    }
    void RunUntilPlaying() {
        while (manager().gameState() != GameState::Playing) Frame();
    }
    // Steps without taps, or with the autopilot's, until `done` holds or `seconds` of game time pass.
    template <class Done>
    bool RunUntil(Done done, float seconds, bool autopilot = false) {
        const float end = Time::time() + seconds;
        while (Time::time() < end) {
            Frame(autopilot && AutopilotTaps());
            if (done()) return true;
        }
        return false;
    }

    Vec3 RunnerOnScreen() { return Camera::main()->WorldToViewportPoint(runner().transform().position()); }

private:
    // Jumps at the edge of a gap, and once more when the first jump comes down over nothing; taps on
    // turn blocks in normal mode. Enough to carry the runner along an easy path.
    bool AutopilotTaps() {
        PlayerController& r = runner();
        if (r.isDead || !r.charControl) return false;
        if (r.touchDisable) return true;
        const Vec3 p = r.transform().position();
        if (r.charControl->isGrounded())
            return !Physics::Raycast(p + r.movingDirection * 0.6f + Vec3{0, 0.5f, 0}, {0, -1, 0}, 2.5f);
        return r.jumpCount < 2 && r.verticalVelocity < 0 && !Physics::Raycast(p, {0, -1, 0}, 20.0f);
    }

    std::vector<std::string> warnings_;
    WarningTap tap_{warnings_};
    Engine engine_;
};

// The piece a path spot holds: the footprint centre of its own block collider (a saw trap's sits 1
// behind its position; a trap's own renderer may show a moving part) and the height of its position.
struct Spot {
    SceneObject* piece;
    Vec3 at;
};

std::vector<Spot> PathSpots(const GameManager& m) {
    std::vector<Spot> spots;
    for (const auto* pool : {&m.listGround, &m.listLastGround, &m.listStair, &m.listSpeedDownTrap,
                             &m.listThornTrap, &m.listSawTrap, &m.listFireTrap, &m.listIceTrap})
        for (SceneObject* o : *pool)
            if (o->activeSelf()) {
                const Aabb box = o->GetComponent<BoxCollider>()->bounds();
                const Vec3 c = (box.min + box.max) * 0.5f;
                spots.push_back({o, {c.x, o->transform().position().y, c.z}});
            }
    return spots;
}

// Walks the path from a spot, as the runner would: along the run, turning at turn blocks, 1 lower
// after a stair. Returns the pieces in order, with null for each gap, and checks that every piece
// stands where the walk expects it, up to the cursor where the next piece goes.
std::vector<SceneObject*> WalkPath(const GameManager& m, Vec3 at, Vec3 dir) {
    const std::vector<Spot> spots = PathSpots(m);
    std::vector<SceneObject*> walk;
    int gapsInRow = 0;
    while (!Near(at, m.nextPos)) {
        const Spot* found = nullptr;
        for (const Spot& s : spots)
            if (std::fabs(s.at.x - at.x) < 0.01f && std::fabs(s.at.z - at.z) < 0.01f) found = &s;
        if (!found) {
            EXPECT_LT(++gapsInRow, 3) << "a hole longer than two blocks at " << at.x << ", " << at.z;
            if (gapsInRow >= 3) break;
            walk.push_back(nullptr);
            at += dir * 3;
            continue;
        }
        gapsInRow = 0;
        EXPECT_NEAR(found->at.y, at.y, 0.01f) << found->piece->name() << " at " << at.x << ", " << at.z;
        walk.push_back(found->piece);
        if (found->piece->CompareTag("Stair")) at.y -= 1;
        if (found->piece->CompareTag("LastGround"))
            dir = dir == Vec3::Forward() ? Vec3::Right() : Vec3::Forward();
        at += dir * 3;
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(walk.begin(), walk.end(), [](auto* p) { return p; })),
              spots.size())
        << "pieces off the walk";
    return walk;
}

// The path as the first frame laid it, from the block after the first one.
std::vector<SceneObject*> WalkPath(const GameManager& m) {
    return WalkPath(m, m.firstGround->transform().position() + Vec3::Forward() * 3, Vec3::Forward());
}

int CountPieces(const std::vector<SceneObject*>& walk) {
    return static_cast<int>(walk.size() - std::count(walk.begin(), walk.end(), nullptr));
}

TEST(LevelScenes, FirstFrameLaysFivePlainBlocksThenFifteenPieces) {
    for (const char* scene : {kMeadowScene, kCanyonScene}) {
        SCOPED_TRACE(scene);
        Level level(scene, /*seed=*/7);
        level.Frame();
        const GameManager& m = level.manager();

        EXPECT_TRUE(Near(m.groundSize, {3, 2, 3}));
        EXPECT_TRUE(Near(m.lastGroundSize, {3, 2, 3}));
        EXPECT_TRUE(Near(m.sawTrapSize, {3, 2, 3}));
        struct Pool {
            const std::vector<SceneObject*>& list;
            std::size_t size;
        };
        const Pool pools[] = {{m.listGround, 30},
                              {m.listLastGround, 15},
                              {m.listStair, 15},
                              {m.listRock, 15},
                              {m.listCoin, 30},
                              {m.listSpeedDownTrap, 15},
                              {m.listThornTrap, 15},
                              {m.listSawTrap, 15},
                              {m.listFireTrap, 15},
                              {m.listIceTrap, 15},
                              {m.listTorusTrap, 15},
                              {m.listBullet, 15},
                              {m.listGuns, 15},
                              {m.listObstacle, 15 * m.listObstaclePrefab.size()},
                              {m.listEnemis, 15 * m.listEnemisPrefab.size()}};
        for (const Pool& p : pools) EXPECT_EQ(p.list.size(), p.size);

        const std::vector<SceneObject*> walk = WalkPath(m);
        ASSERT_GE(walk.size(), 5u);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(walk[i] && walk[i]->CompareTag("Ground")) << "block " << i;
        EXPECT_EQ(CountPieces(walk) - 5, 15);
        EXPECT_TRUE(level.warnings().empty()) << level.warnings().front();
    }
}

// A saw trap is laid 1 past the cursor and turned with the run; either way its block must take the
// place of a ground block, so the path runs on without a hole or an overlap.
TEST(LevelScenes, SawTrapsFitThePathInBothDirections) {
    Level level(kCanyonScene, /*seed=*/5);
    level.Frame();
    GameManager& m = level.manager();
    ScoreManager::Instance->AddScore(45);  // saw traps join the choice from a score of 40
    m.trapFrequency = 1;
    m.hiddenGroundFrequency = 0;
    std::set<bool> sawsForward;
    for (int attempt = 0; attempt < 20 && sawsForward.size() < 2; ++attempt) {
        for (auto* pool : {&m.listGround, &m.listLastGround, &m.listStair, &m.listRock, &m.listObstacle,
                           &m.listCoin, &m.listSpeedDownTrap, &m.listThornTrap, &m.listSawTrap,
                           &m.listFireTrap, &m.listIceTrap, &m.listTorusTrap, &m.listEnemis, &m.listGuns})
            for (SceneObject* o : *pool)
                if (o->activeSelf()) m.HandBack(*o);
        const Vec3 from = m.nextPos;
        const Vec3 dir = m.generateDirection;
        for (int i = 0; i < 20; ++i) m.CreatePath();
        for (const SceneObject* piece : WalkPath(m, from, dir))
            if (piece && piece->CompareTag("SawTrap"))
                sawsForward.insert(std::fabs(piece->transform().eulerAngles().y - 270) < 0.5f);
    }
    EXPECT_EQ(sawsForward.size(), 2u) << "saw traps on runs of both directions";
    EXPECT_TRUE(level.warnings().empty()) << level.warnings().front();
}

// Pads are laid unturned on runs along +z and along +x: their chevrons must stream back against the
// runner on both, never only sideways on one of them.
TEST(LevelScenes, APadsChevronsStreamBackOnRunsOfBothDirections) {
    Level level(kCanyonScene);
    const auto& frames =
        level.manager().speedDownTrapPrefab->GetComponent<SpeedDownTrapController>()->listSPtrapMesh;
    ASSERT_GE(frames.size(), 2u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Vec3 step = frames[i].center - frames[i - 1].center;
        EXPECT_LT(step.x, 0) << "frame " << i;
        EXPECT_NEAR(step.z, step.x, 1e-5f) << "frame " << i;
    }
}

// WCAG 2's relative luminance of a colour given in sRGB.
float Luminance(Color c) {
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// What a piece shows along a line of sight: the luminance of the nearest face that looks back along
// it, over points of the plane across it.
class View {
public:
    View(const SceneObject& piece, Vec3 sight, float background)
        : sight_(Normalize(sight)),
          across_(Normalize(Cross(sight_, Vec3::Up()))),
          up_(Cross(across_, sight_)),
          background_(background) {
        std::vector<Renderer*> renderers;
        piece.GetComponentsInChildren(renderers, false);
        for (const Renderer* r : renderers) {
            const MeshData mesh = BuildMesh(r->mesh());
            const Mat4& toWorld = r->sceneObject().transform().localToWorld();
            const float luminance = Luminance(r->sharedMaterial()->color());
            for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
                Vec3 p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = toWorld.TransformPoint(mesh.positions[mesh.indices[i + k]]);
                if (Dot(Cross(p[1] - p[0], p[2] - p[0]), sight_) >= 0) continue;
                faces_.push_back({Flat(p[0]), Flat(p[1]), Flat(p[2]), luminance});
            }
        }
    }

    // Where a world point lies in the view: across, up, and its nearness to the eye.
    Vec3 Flat(Vec3 p) const { return {Dot(p, across_), Dot(p, up_), -Dot(p, sight_)}; }

    float At(float x, float y) const {
        float nearest = -1e9f, luminance = background_;
        for (const Face& f : faces_) {
            // Barycentric weights in the plane of the view.
            const float d = (f.b.y - f.c.y) * (f.a.x - f.c.x) + (f.c.x - f.b.x) * (f.a.y - f.c.y);
            const float u = ((f.b.y - f.c.y) * (x - f.c.x) + (f.c.x - f.b.x) * (y - f.c.y)) / d;
            const float v = ((f.c.y - f.a.y) * (x - f.c.x) + (f.a.x - f.c.x) * (y - f.c.y)) / d;
            if (u < 0 || v < 0 || u + v > 1) continue;
            const float near = u * f.a.z + v * f.b.z + (1 - u - v) * f.c.z;
            if (near > nearest) nearest = near, luminance = f.luminance;
        }
        return luminance;
    }

private:
    struct Face {
        Vec3 a, b, c;  // flat: across, up, nearness
        float luminance;
    };
    Vec3 sight_, across_, up_;
    float background_;
    std::vector<Face> faces_;
};

// Counts the flashes at one spot: a flash is a pair of opposing changes of at least a tenth in
// luminance, the darker side below 0.8.
class FlashCounter {
public:
    void Add(float time, float luminance) {
        if (!started_) {
            started_ = true;
            extreme_ = luminance;
            return;
        }
        const bool falls = extreme_ - luminance >= 0.1f, rises = luminance - extreme_ >= 0.1f;
        const bool dark = std::min(extreme_, luminance) < 0.8f;
        if (dark && ((falls && direction_ >= 0) || (rises && direction_ <= 0))) {
            changes_.push_back(time);
            direction_ = falls ? -1 : 1;
            extreme_ = luminance;
        } else if ((direction_ < 0 && luminance < extreme_) || (direction_ > 0 && luminance > extreme_)) {
            extreme_ = luminance;
        }
    }

    // The most flashes that start within any one second.
    int MostInASecond() const {
        std::size_t most = 0;
        for (std::size_t i = 0; i < changes_.size(); ++i) {
            std::size_t j = i;
            while (j < changes_.size() && changes_[j] < changes_[i] + 1.0f) ++j;
            most = std::max(most, j - i);
        }
        return static_cast<int>(most / 2);
    }

private:
    bool started_ = false;
    float extreme_ = 0;
    int direction_ = 0;
    std::vector<float> changes_;
};

// Everything that animates its look by swapping meshes (the pad's fast cycle above all) must read as
// motion: seen as the level camera sees it, against the void, no spot of it may flash more than three
// times in any second.
TEST(LevelScenes, AnimatedHazardsNeverFlashMoreThanThreeTimesASecond) {
    Level level(kCanyonScene);
    GameManager& m = level.manager();
    const Camera& camera = *Camera::main();
    const Vec3 sight = camera.transform().forward();
    const float background = Luminance(camera.backgroundColor);
    int sampled = 0;
    for (const HazardKind& kind : HazardKinds()) {
        if (!kind.prefab || !(m.*kind.prefab)->GetComponent<MeshHolder>()) continue;
        SCOPED_TRACE(kind.name);
        ++sampled;
        const Vec3 at{40.0f * static_cast<float>(sampled), -60, 0};
        const SceneObject& trap = level.engine().Clone(*(m.*kind.prefab), at, Quat::Identity());
        constexpr int kSide = 21;
        const auto spread = [](int k) { return -2.2f + 4.4f * static_cast<float>(k) / (kSide - 1); };
        std::vector<FlashCounter> spots(kSide * kSide);
        for (int frame = 0; frame < 4 * 60; ++frame) {
            level.Frame();
            const View view(trap, sight, background);
            const Vec3 middle = view.Flat(at + Vec3{0, 2.3f, 0});
            for (int i = 0; i < kSide; ++i)
                for (int j = 0; j < kSide; ++j)
                    spots[static_cast<std::size_t>(i * kSide + j)].Add(
                        Time::time(), view.At(middle.x + spread(i), middle.y + spread(j)));
        }
        int most = 0;
        for (const FlashCounter& spot : spots) most = std::max(most, spot.MostInASecond());
        EXPECT_LE(most, 3);
    }
    EXPECT_GE(sampled, 3) << "the pad and the fire and ice plates";
}

// The gallery stages every kind of the hazard table, standing still and without a conductor or a
// runner to chase, and runs without a complaint.
TEST(HazardGallery, ShowsEveryKindOfHazard) {
    std::vector<std::string> warnings;
    const WarningTap tap(warnings);
    RegisterScenes();
    Engine engine;
    ASSERT_TRUE(engine.LoadSceneNow(kHazardGalleryScene));
    for (int i = 0; i < 120; ++i) engine.Frame(kStep);
    std::set<std::string> shown;
    engine.ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.GetComponentInChildren<Renderer>()) shown.insert(o.tag());
    });
    for (const HazardKind& kind : HazardKinds()) EXPECT_TRUE(shown.count(kind.tag)) << kind.name;
    EXPECT_TRUE(shown.count("FireBall"));
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Every row of the hazard table names templates that the level really has, tagged as the row says,
// with a collider carrying the tag whose touch the runner reacts to.
TEST(LevelScenes, EveryHazardKindHasItsTemplatesAndTags) {
    for (const char* scene : {kCanyonScene, kMeadowScene}) {
        SCOPED_TRACE(scene);
        Level level(scene);
        GameManager& m = level.manager();
        for (const HazardKind& kind : HazardKinds()) {
            SCOPED_TRACE(kind.name);
            std::vector<SceneObject*> templates;
            if (kind.prefab) templates.push_back(m.*kind.prefab);
            if (kind.prefabs) templates = m.*kind.prefabs;
            ASSERT_FALSE(templates.empty());
            for (const SceneObject* t : templates) {
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->tag(), kind.tag);
                if (!kind.touchTag) continue;
                std::vector<Collider*> colliders;
                t->GetComponentsInChildren(colliders, true);
                EXPECT_TRUE(std::any_of(colliders.begin(), colliders.end(),
                                        [&](const Collider* c) { return c->Tag() == kind.touchTag; }));
            }
        }
    }
}

// Every template and reference the game relies on, with the tags, colliders and behaviours it tests.
TEST(LevelScenes, TemplatesCarryTheTagsTheGameTests) {
    for (const char* scene : kLevels) {
        SCOPED_TRACE(scene);
        Level level(scene);
        const GameManager& m = level.manager();
        const SceneInfo& info = *SceneRegistry::Find(scene);
        EXPECT_EQ(info.kind == SceneKind::LevelEasy, m.isEasy);
        EXPECT_EQ(info.frameRate, 60);
        EXPECT_EQ(m.targetFrameRate, 60);
        EXPECT_FALSE(m.Level.empty()) << "the key under which the menu stores the mode";

        const std::pair<SceneObject*, const char*> tagged[] = {
            {m.groundPrefab, "Ground"},       {m.lastGroundPrefab, "LastGround"},
            {m.stairPrefab, "Stair"},         {m.speedDownTrapPrefab, "SpeedDownTrap"},
            {m.thornTrapPrefab, "ThornTrap"}, {m.sawTrapPrefab, "SawTrap"},
            {m.fireTrapPrefab, "FireTrap"},   {m.iceTrapPrefab, "IceTrap"},
            {m.torusTrapPrefab, "TorusTrap"}, {m.bulletPrefab, "Bullet"},
            {m.coinPrefab, "Coin"},           {m.gunsPrefab, "Weapons"},
            {m.fireBall, "FireBall"},         {m.firstGround, "Ground"}};
        for (const auto& [object, tag] : tagged) {
            ASSERT_NE(object, nullptr) << tag;
            EXPECT_EQ(object->tag(), tag);
            EXPECT_NE(object->GetComponentInChildren<Collider>(true), nullptr) << tag;
        }
        for (const SceneObject* measured : {m.groundPrefab, m.lastGroundPrefab, m.sawTrapPrefab})
            EXPECT_TRUE(Near(measured->GetComponentInChildren<Renderer>(true)->bounds().size(), {3, 2, 3}))
                << measured->name();
        const SceneObject* blade = m.sawTrapPrefab->Child(0);
        ASSERT_NE(blade, nullptr);
        EXPECT_EQ(blade->tag(), "Saw");
        EXPECT_NE(blade->GetComponent<Collider>(), nullptr);
        const auto* turnLook = m.lastGroundPrefab->GetComponent<LastGroundController>();
        ASSERT_NE(turnLook, nullptr);
        EXPECT_TRUE(turnLook->materialStart && turnLook->materialChange &&
                    turnLook->materialStart != turnLook->materialChange);
        for (const SceneObject* pickup : {m.coinPrefab, m.gunsPrefab, m.bulletPrefab})
            EXPECT_TRUE(pickup->GetComponent<Collider>()->isTrigger) << pickup->name();
        EXPECT_NE(m.coinPrefab->GetComponent<CoinController>(), nullptr);

        EXPECT_GE(m.listObstaclePrefab.size(), 3u);
        for (const SceneObject* o : m.listObstaclePrefab) EXPECT_EQ(o->tag(), "Obstacle");
        EXPECT_GE(m.listEnemisPrefab.size(), 1u);
        for (const SceneObject* e : m.listEnemisPrefab) EXPECT_EQ(e->tag(), "MiniEnemi");
        const CameraController& camera = level.camera();
        EXPECT_EQ(Camera::main()->sceneObject().tag(), "MainCamera");
        EXPECT_EQ(camera.gameManager, &m);
        ASSERT_GE(m.listRockPrefab.size(), 2u);
        for (const SceneObject* rock : m.listRockPrefab) {
            EXPECT_EQ(rock->tag(), "Rock");
            EXPECT_EQ(rock->GetComponentInChildren<Renderer>(true)->sharedMaterial(), camera.rockMaterial)
                << "rocks share the material whose heights the camera sets";
        }

        const SceneObject& ball = *m.fireBall;
        EXPECT_NE(ball.GetComponent<EnemiController>(), nullptr);
        EXPECT_NE(ball.GetComponent<CharacterMover>(), nullptr);
        std::vector<Collider*> ballColliders;
        ball.GetComponentsInChildren(ballColliders);
        EXPECT_TRUE(std::any_of(ballColliders.begin(), ballColliders.end(),
                                [](const Collider* c) { return c->blocksNothing(); }));
        EXPECT_NE(m.firedParticle->GetComponent<ParticleSystem>(), nullptr);
        EXPECT_NE(m.freezingParticle->Child(0)->GetComponent<ParticleSystem>(), nullptr);
        EXPECT_NE(m.number->GetComponent<Image>(), nullptr);
        EXPECT_TRUE(m.loading && m.boxNumber && m.startPlayer && m.startPoint);
        EXPECT_GE(m.imgNumbers.size(), 4u);

        // One runner per character, in the same order.
        const std::vector<SceneObject*>& characters = CharacterManager::Instance->characters;
        ASSERT_GE(m.listPlayers.size(), 4u);
        ASSERT_EQ(m.listPlayers.size(), characters.size());
        for (std::size_t i = 0; i < m.listPlayers.size(); ++i) {
            const SceneObject& r = *m.listPlayers[i];
            EXPECT_EQ(r.tag(), "Player");
            EXPECT_FALSE(r.activeSelf()) << "the conductor activates the chosen one";
            EXPECT_NE(r.name().find(characters[i]->name()), std::string::npos) << r.name();
            EXPECT_NE(r.GetComponent<PlayerController>(), nullptr);
            EXPECT_NE(r.GetComponent<Animator>(), nullptr);
            ASSERT_NE(r.GetComponent<RigidBody>(), nullptr);
            EXPECT_TRUE(r.GetComponent<RigidBody>()->isKinematic);
            const CharacterMover* mover = r.GetComponent<CharacterMover>();
            ASSERT_NE(mover, nullptr);
            EXPECT_NEAR(mover->radius, 0.4f, 1e-6f);
            EXPECT_NEAR(mover->height, 1.6f, 1e-6f);
        }

        // The recycler meets what the path lays, and neither the runner nor the fireball.
        const ObjectReseter* recycler = nullptr;
        level.engine().ForEachObject([&](SceneObject& o) {
            if (auto* r = o.GetComponent<ObjectReseter>()) recycler = r;
        });
        ASSERT_NE(recycler, nullptr);
        const Collider& wall = *recycler->sceneObject().GetComponent<Collider>();
        EXPECT_TRUE(wall.isTrigger);
        EXPECT_TRUE(wall.Meets(*m.groundPrefab->GetComponent<Collider>()));
        EXPECT_TRUE(wall.Meets(*m.coinPrefab->GetComponent<Collider>()));
        EXPECT_FALSE(wall.Meets(*m.listPlayers[0]->GetComponent<CharacterMover>()));
        for (const Collider* c : ballColliders) EXPECT_FALSE(wall.Meets(*c));
    }
}

// The first seed from 1 whose first `runs` runs hold only plain blocks and stairs, with nothing on
// them that could stop a runner that never jumps.
std::uint64_t SeedWithClearRuns(const char* scene, int runs, void (*tune)(GameManager&) = nullptr) {
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        Level level(scene, seed);
        if (tune) tune(level.manager());
        level.Frame();
        const GameManager& m = level.manager();
        int turns = 0;
        bool clear = true;
        for (const SceneObject* piece : WalkPath(m)) {
            if (!piece || !(piece->CompareTag("Ground") || piece->CompareTag("Stair") ||
                            piece->CompareTag("LastGround"))) {
                clear = false;
                break;
            }
            if (piece->CompareTag("LastGround") && ++turns == runs) break;
        }
        for (const auto* pool : {&m.listObstacle, &m.listEnemis, &m.listTorusTrap})
            for (const SceneObject* o : *pool) clear = clear && !o->activeSelf();
        if (clear && turns == runs) return seed;
    }
    ADD_FAILURE() << "no seed with " << runs << " clear runs";
    return 1;
}

SceneObject* FirstTurnBlock(const GameManager& m) {
    for (SceneObject* piece : WalkPath(m))
        if (piece && piece->CompareTag("LastGround")) return piece;
    return nullptr;
}

// The first taps of a run are jumps at any window shape: the runner already stands in the camera's
// follow area when the countdown ends.
TEST(LevelScenes, RunnerStandsInTheFollowAreaWhenTheCountdownEnds) {
    const int seed = SeedWithClearRuns(kCanyonScene, 1);
    const int sizes[][2] = {{360, 640}, {540, 1200}, {720, 1280}, {1280, 720}, {2560, 1440}, {300, 900}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        Level level(kCanyonScene, seed, size[0], size[1]);
        level.Frame();
        level.RunUntilPlaying();
        const Vec3 start = level.RunnerOnScreen();
        EXPECT_TRUE(start.x >= 0.5f && start.y <= 0.6f) << start.x << ", " << start.y;
        EXPECT_FALSE(level.camera().stop);
        level.Frame(/*tap=*/true);
        EXPECT_EQ(level.runner().jumpsTaken, 1) << "the first tap jumps";
        level.RunUntil([] { return false; }, 1.0f);

        // The camera then keeps its distance along the run.
        const Vec3 distance = level.camera().originalDistance;
        level.RunUntil([] { return false; }, 1.5f);
        const Vec3 now = level.camera().transform().position() - level.runner().transform().position();
        EXPECT_TRUE(Near(now, distance, 0.1f)) << now.x << " " << now.y << " " << now.z;
        EXPECT_FALSE(level.runner().isDead);
    }
}

TEST(LevelScenes, NormalRunWithoutTapsFallsAtTheFirstTurn) {
    Level level(kCanyonScene, SeedWithClearRuns(kCanyonScene, 1));
    level.Frame();
    const Vec3 turnBlock = FirstTurnBlock(level.manager())->transform().position();
    level.RunUntilPlaying();
    ASSERT_TRUE(level.RunUntil([&] { return level.runner().isDead; }, 30.0f));

    EXPECT_EQ(level.runner().deathCause, "turn");
    EXPECT_EQ(ScoreManager::Instance->Score(), 0);
    EXPECT_EQ(level.manager().gameState(), GameState::GameOver);
    EXPECT_EQ(level.runner().movingDirection, Vec3::Forward());
    EXPECT_GE(level.runner().transform().position().z, turnBlock.z + 1.5f);
}

TEST(LevelScenes, EasyRunTurnsByItself) {
    Level level(kMeadowScene, SeedWithClearRuns(kMeadowScene, 2));
    level.StoreMode(GameManager::EASY);
    level.Frame();
    level.RunUntilPlaying();
    ASSERT_TRUE(level.RunUntil([] { return ScoreManager::Instance->Score() == 2; }, 40.0f));

    const PlayerController& runner = level.runner();
    EXPECT_FALSE(runner.isDead) << runner.deathCause;
    EXPECT_EQ(runner.jumpsTaken, 0);
    EXPECT_EQ(runner.movingDirection, Vec3::Forward());
}

TEST(LevelScenes, BestScoreAndCoinsSurviveAReload) {
    // A coin over every plain block, half of them within reach.
    const auto coinsEverywhere = [](GameManager& m) { m.coinFrequency = 1; };
    Level level(kMeadowScene, SeedWithClearRuns(kMeadowScene, 2, coinsEverywhere));
    level.StoreMode(GameManager::EASY);
    coinsEverywhere(level.manager());
    level.Frame();
    level.RunUntilPlaying();
    ASSERT_TRUE(level.RunUntil([] { return ScoreManager::Instance->Score() == 2; }, 40.0f));
    ScoreManager* const score = ScoreManager::Instance;
    CoinManager* const coins = CoinManager::Instance;
    const int earned = coins->Coins();
    EXPECT_GT(earned, 0);
    EXPECT_EQ(score->HighScore(), 2);

    const GameManager* const before = GameManager::Instance;
    level.manager().RestartGame(0.2f);
    ASSERT_TRUE(level.RunUntil([&] { return GameManager::Instance != before; }, 1.0f));
    level.Frame();

    EXPECT_EQ(ScoreManager::Instance, score);
    EXPECT_EQ(CoinManager::Instance, coins);
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(score->HighScore(), 2);
    EXPECT_EQ(level.engine().prefs().GetInt(ScoreManager::HIGHSCORE, 0), 2);
    EXPECT_EQ(coins->Coins(), earned);
    EXPECT_EQ(level.engine().prefs().GetInt(CoinManager::PPK_COINS, 0), earned);
    for (const char* name : {"ScoreManager", "CoinManager", "SoundManager", "CharacterManager"}) {
        int count = 0;
        level.engine().ForEachObject([&](SceneObject& o) { count += o.name() == name; });
        EXPECT_EQ(count, 1) << name;
    }
    // The kept character models are still there for the new level's runners to match.
    const std::vector<SceneObject*>& characters = CharacterManager::Instance->characters;
    ASSERT_EQ(characters.size(), level.manager().listPlayers.size());
    for (const SceneObject* c : characters) EXPECT_FALSE(c->destroyed());
    EXPECT_EQ(level.manager().gameState(), GameState::Prepare);
    EXPECT_EQ(level.manager().listGround.size(), 30u);
    EXPECT_TRUE(level.runner().sceneObject().activeSelf());
}

// An index from an old or edited save that names no runner plays the first one, with one warning.
TEST(LevelScenes, AStoredCharacterOutsideTheRosterPlaysTheFirstRunner) {
    for (const int index : {-1, 4, 99}) {
        Level level(kCanyonScene);
        ASSERT_EQ(level.manager().listPlayers.size(), 4u);
        level.engine().prefs().SetInt(CharacterManager::CURRENT_CHARACTER_KEY, index);
        for (int i = 0; i < 120; ++i) level.Frame();
        EXPECT_EQ(level.manager().playerObject, level.manager().listPlayers[0]) << index;
        EXPECT_EQ(std::count_if(
                      level.warnings().begin(), level.warnings().end(),
                      [](const std::string& w) { return w.find("character index") != std::string::npos; }),
                  1)
            << index;
    }
}

// The camera looks back at the runner, so the marker leaves the view at its side, never past its top.
TEST(LevelScenes, TheStartMarkerHidesOnceItLeavesTheView) {
    Level level(kCanyonScene);
    level.RunUntilPlaying();
    SceneObject& marker = *level.manager().startPoint;
    EXPECT_TRUE(marker.activeSelf());
    const bool hidden = level.RunUntil([&] { return !marker.activeSelf(); }, 10, /*autopilot=*/true);
    ASSERT_TRUE(hidden);
    const Vec3 seen = Camera::main()->WorldToViewportPoint(marker.transform().position());
    EXPECT_TRUE(seen.x < 0 || seen.x > 1 || seen.y < 0 || seen.y > 1 || seen.z < 0);
}

// A long easy run: the recycler takes back what the runner has passed, so the pools never run dry and
// nothing is left behind, and the camera keeps the runner in view.
TEST(LevelScenes, LongEasyRunKeepsThePathRecycled) {
    Level level(kMeadowScene, /*seed=*/11);
    level.StoreMode(GameManager::EASY);
    level.Frame();
    level.RunUntilPlaying();
    level.RunUntil([&] { return !level.camera().stop; }, 3.0f);
    const GameManager& m = level.manager();
    float lowestOnScreen = 1, highestOnScreen = 0;
    for (int second = 0; second < 90 && !level.runner().isDead; ++second) {
        level.RunUntil([&] { return level.runner().isDead; }, 1.0f, /*autopilot=*/true);
        const Vec3 runner = level.runner().transform().position();
        const Vec3 view = level.RunnerOnScreen();
        lowestOnScreen = std::min(lowestOnScreen, view.y);
        highestOnScreen = std::max(highestOnScreen, view.y);
        EXPECT_TRUE(view.x > 0.1f && view.x < 0.9f) << "second " << second << ": " << view.x;
        for (const auto* pool : {&m.listGround, &m.listLastGround, &m.listStair, &m.listRock, &m.listCoin})
            for (const SceneObject* o : *pool) {
                if (!o->activeSelf()) continue;
                const Vec3 p = o->transform().position();
                const float behind = ((runner.x - p.x) + (runner.z - p.z)) / std::sqrt(2.0f);
                EXPECT_LT(behind, 26.0f) << o->name() << " left behind at second " << second;
            }
    }
    EXPECT_FALSE(level.runner().isDead) << level.runner().deathCause;
    EXPECT_GE(ScoreManager::Instance->Score(), 15);
    EXPECT_TRUE(m.fireBall->activeSelf()) << "the fireball rolls after the runner";
    EXPECT_GT(lowestOnScreen, 0.2f);
    EXPECT_LT(highestOnScreen, 0.9f);
    EXPECT_TRUE(level.warnings().empty()) << level.warnings().front();
}

// ---- Each level's look and play ---------------------------------------------------------------------

// The lit shader's colour of a surface in the sun, without fog: the sky's and the ground's ambient by
// how far the face turns up, plus the first light, then scaled down whole past full brightness.
Color LitSurface(Color base, Vec3 normal, Engine& engine) {
    const RenderSettings& settings = engine.render().settings();
    const Color ambient = settings.ambientColor, sky = settings.skyTopColor;
    const Light& sun = *engine.render().lights().front();
    const float direct = std::max(Dot(normal, -Normalize(sun.direction())), 0.0f) * sun.intensity;
    const float up = normal.y * 0.5f + 0.5f;
    const auto channel = [&](float b, float a, float s, float light) {
        return b * (a * (0.7f + (0.8f + 0.25f * s - 0.7f) * up) + light * direct);
    };
    const Color lit{channel(base.r, ambient.r, sky.r, sun.color.r),
                    channel(base.g, ambient.g, sky.g, sun.color.g),
                    channel(base.b, ambient.b, sky.b, sun.color.b), 1};
    const float most = std::max({lit.r, lit.g, lit.b, 1.0f});
    return {lit.r / most, lit.g / most, lit.b / most, 1};
}

// WCAG 2's contrast ratio.
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

const Material* LiveMaterial(Engine& engine, const std::string& name) {
    for (const Renderer* r : engine.render().renderers())
        if (r->sharedMaterial() && r->sharedMaterial()->name() == name) return r->sharedMaterial().get();
    return nullptr;
}

TEST(LevelScenes, BlockTopsStandOutFromTheSkyAndTurnBlocksStartRed) {
    for (const char* scene : {kMeadowScene, kCanyonScene, kGlacierScene, kDuskScene}) {
        SCOPED_TRACE(scene);
        Level level(scene);
        level.Frame();
        const Material* top = LiveMaterial(level.engine(), "GroundTop");
        const Material* side = LiveMaterial(level.engine(), "GroundSide");
        const Material* turn = LiveMaterial(level.engine(), "TurnStart");
        ASSERT_TRUE(top && side && turn);
        const Color litTop = LitSurface(top->color(), Vec3::Up(), level.engine());
        const Color horizon = level.engine().render().settings().skyBottomColor;
        EXPECT_GE(Contrast(litTop, horizon), 3.0f);
        // The sides the camera sees face +x and +z.
        for (const Vec3 face : {Vec3::Right(), Vec3::Forward()})
            EXPECT_GE(Contrast(litTop, LitSurface(side->color(), face, level.engine())), 1.5f);
        const Color red = turn->color();
        EXPECT_TRUE(red.r > 0.8f && red.g < 0.3f && red.b < 0.3f) << red.r << " " << red.g << " " << red.b;
    }
}

// With the same seed the three normal levels lay different paths: their frequencies are their own.
TEST(LevelScenes, NormalLevelsLayTheirOwnPathsFromTheSameSeed) {
    std::vector<std::vector<std::string>> paths;
    for (const char* scene : {kCanyonScene, kGlacierScene, kDuskScene}) {
        Level level(scene, /*seed=*/5);
        level.Frame();
        std::vector<std::string> tags;
        for (const SceneObject* piece : WalkPath(level.manager()))
            tags.push_back(piece ? piece->tag() : "gap");
        paths.push_back(tags);
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[0], paths[2]);
    EXPECT_NE(paths[1], paths[2]);
}

}  // namespace
}  // namespace vorla
