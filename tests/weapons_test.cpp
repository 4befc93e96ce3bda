// SPDX-License-Identifier: MIT
// The weapon keeper's store and label, and the weapon pickup, on a scene of their own.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui/label.h"
#include "weapons/weapons_controller.h"
#include "weapons/weapons_manager.h"

namespace vorla {
namespace {

// Runs the weapon keeper and its pickup inside an engine stepped by hand, checking what reaches
// the stored preferences, the label and the isBullets flag. Tests build a fresh scene, call the
// manager or deliver the contact themselves, then read the results back. State passes through
// Prefs, which is reached by static calls and not through the scene. The manager's first frame
// sets the stored weapon and bullets to 0, so values meant to survive are written after it. With
// this step, 64 frames make one second.
constexpr float kStep = 1.0f / 64;

// The log sink captures this, so a scene must stay where it was built. The destructor body puts
// the old sink back before the members are destroyed, so the engine's teardown cannot log into a
// dead warnings list.
struct WeaponsScene {
    Engine engine;
    WeaponsManager* manager;
    Label* label;
    std::vector<std::string> warnings;
    Log::Sink previous;

    WeaponsScene() {
        previous = Log::SetSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
        engine.BeginBatch();
        SceneObject& object = engine.CreateObject("WeaponsManager");
        manager = &object.AddComponent<WeaponsManager>();
        manager->AudioReload = &engine.CreateObject("AudioReload", &object).AddComponent<AudioSource>();
        manager->AudioShoot = &engine.CreateObject("AudioShoot", &object).AddComponent<AudioSource>();
        // The starting text differs from the expected "0", so a label reading "0" after the first
        // frame was written by the manager.
        label = &engine.CreateObject("txt_bullets").AddComponent<Label>("12");
        manager->txt_bullets = label;
        engine.EndBatch();
    }
    ~WeaponsScene() { Log::SetSink(std::move(previous)); }
    // The fallback is a value no test expects, so a missing key cannot pass for a stored 0.
    int stored(const char* key) const { return Prefs::GetInt(key, -999); }
};

TEST(WeaponsManager, ANewLevelStartsUnarmedWithTheDamageKept) {
    WeaponsScene scene;
    // Seeded before the first frame on purpose: that frame must turn the 2 and 7 into 0 and leave
    // the damage of 5 alone.
    Prefs::SetInt("GS_WEAPONS", 2);
    Prefs::SetInt("GS_BULLETS", 7);
    Prefs::SetInt("GS_DAMAGE", 5);
    scene.engine.Frame(kStep);
    EXPECT_EQ(scene.label->text(), "0");
    EXPECT_EQ(scene.stored("GS_WEAPONS"), 0);
    EXPECT_EQ(scene.stored("GS_BULLETS"), 0);
    EXPECT_EQ(scene.manager->getDamage(), 5);
    EXPECT_FALSE(scene.manager->isBullets);
}

TEST(WeaponsManager, BulletsOfTheWeaponInHandAddUpAndOthersReplaceThem) {
    struct Case {
        int heldType, held, type, bullets, count;
    };
    // With weapon 1 in hand, 5 held and 10 picked up make 15, while weapon 2 replaces the 5 and
    // leaves 10. The last row would pass INT_MAX by 7 and must stop there instead of overflowing.
    const Case cases[] = {
        {1, 5, 1, 10, 15},
        {1, 5, 2, 10, 10},
        {3, 0, 3, 4, 4},
        {0, 0, 1, 10, 10},
        {1, INT_MAX - 3, 1, 10, INT_MAX},
    };
    for (const Case& c : cases) {
        WeaponsScene scene;
        scene.engine.Frame(kStep);
        Prefs::SetInt("GS_WEAPONS", c.heldType);
        Prefs::SetInt("GS_BULLETS", c.held);
        scene.manager->setBullets(c.type, c.bullets);
        EXPECT_EQ(scene.stored("GS_BULLETS"), c.count) << c.held << " + " << c.bullets;
        EXPECT_EQ(scene.stored("GS_WEAPONS"), c.type);
        EXPECT_EQ(scene.label->text(), std::to_string(c.count));
        EXPECT_TRUE(scene.manager->isBullets);
    }
}

TEST(WeaponsManager, ShotsSpendBulletsAndTheLastOneDisarms) {
    WeaponsScene scene;
    scene.engine.Frame(kStep);
    scene.manager->setBullets(1, 2);
    scene.manager->Shoot();
    EXPECT_EQ(scene.label->text(), "1");
    EXPECT_TRUE(scene.manager->isBullets);
    scene.manager->Shoot();
    EXPECT_EQ(scene.stored("GS_BULLETS"), 0);
    EXPECT_FALSE(scene.manager->isBullets);

    // A pickup that leaves the count at 0 does not clear the flag; the next shot does.
    scene.manager->setBullets(1, 3);
    // Weapon 2 is not the one in hand, so its 0 replaces the 3 bullets.
    scene.manager->setBullets(2, 0);
    EXPECT_TRUE(scene.manager->isBullets);
    scene.manager->Shoot();
    EXPECT_EQ(scene.stored("GS_BULLETS"), 0);
    EXPECT_FALSE(scene.manager->isBullets);
}

TEST(WeaponsManager, StoredValuesOutOfRangeReadAsDefaultsWithOneWarningEach) {
    struct Case {
        const char* key;
        int stored, read;
    };
    // The last row is in range: it must read back as stored and log nothing.
    const Case cases[] = {{"GS_WEAPONS", 4, 0}, {"GS_WEAPONS", -1, 0}, {"GS_BULLETS", -5, 0},
                          {"GS_DAMAGE", 0, 2},  {"GS_DAMAGE", -3, 2},  {"GS_DAMAGE", 1, 1}};
    for (const Case& c : cases) {
        WeaponsScene scene;
        scene.engine.Frame(kStep);
        Prefs::SetInt(c.key, c.stored);
        for (int i = 0; i < 3; ++i) {
            // A string_view compares characters, where == on two const char pointers would compare
            // addresses.
            const std::string_view key = c.key;
            const int read = key == "GS_WEAPONS"   ? scene.manager->getWeapons()
                             : key == "GS_BULLETS" ? scene.manager->getBullets()
                                                   : scene.manager->getDamage();
            EXPECT_EQ(read, c.read) << c.key << " " << c.stored;
        }
        EXPECT_EQ(scene.warnings.size(), c.stored == c.read ? 0u : 1u) << c.key << " " << c.stored;
    }
}

TEST(WeaponsManager, ANegativeStoredCountIsNoWeaponForTheNextPickup) {
    WeaponsScene scene;
    scene.engine.Frame(kStep);
    Prefs::SetInt("GS_WEAPONS", 1);
    Prefs::SetInt("GS_BULLETS", -4);
    // The weapon matches the one in hand, so a plain sum would give -4 + 6 = 2; the negative count
    // must be taken as nothing held.
    scene.manager->setBullets(1, 6);
    EXPECT_EQ(scene.stored("GS_BULLETS"), 6);
    scene.manager->Shoot();
    EXPECT_EQ(scene.label->text(), "5");
}

// A pickup granting `bullets` and `damage` by the flags set, and a runner that does not touch it by
// itself: the tests deliver its contact.
struct PickupScene : WeaponsScene {
    SceneObject* pickup = nullptr;
    WeaponsController* grant = nullptr;
    Collider* body = nullptr;

    PickupScene(bool rifle, bool shotgun, int bullets, int damage) {
        engine.BeginBatch();
        pickup = &engine.CreateObject("Weapons");
        pickup->SetTag("Weapons");
        pickup->AddComponent<BoxCollider>().isTrigger = true;
        grant = &pickup->AddComponent<WeaponsController>();
        grant->isRifle = rifle;
        grant->isShotgun = shotgun;
        grant->bullets = bullets;
        grant->damage = damage;
        SceneObject& runner = engine.CreateObject("Runner");
        runner.SetTag("Player");
        runner.transform().SetPosition({0, 0, -50});
        body = &runner.AddComponent<BoxCollider>();
        engine.EndBatch();
        // Lets the manager's first-frame reset pass before a test delivers the contact; run later,
        // it would wipe the granted bullets.
        engine.Frame(kStep);
    }
};

TEST(WeaponPickup, GrantsItsWeaponOnceThenRisesTenUnitsInASecondAndFrees) {
    PickupScene scene(/*rifle=*/true, /*shotgun=*/true, 8, 5);  // the first flag set wins
    SceneObject& pickup = *scene.pickup;
    pickup.transform().SetPosition({0, 3, 20});
    EXPECT_GE(scene.grant->speed, 4);
    EXPECT_LE(scene.grant->speed, 7);

    scene.grant->OnTriggerEnter(*scene.body);
    EXPECT_EQ(scene.stored("GS_WEAPONS"), 2);
    EXPECT_EQ(scene.stored("GS_BULLETS"), 8);
    EXPECT_EQ(scene.manager->getDamage(), 5);
    EXPECT_FALSE(scene.grant->meshCollider->enabled()) << "taken once";
    // 32 steps are half a second, so half of the ten units: 3 + 5 = 8. The tolerance covers about
    // two frames at 10/64 units a frame.
    for (int i = 0; i < 32; ++i) scene.engine.Frame(kStep);
    EXPECT_NEAR(pickup.transform().position().y, 3 + 5, 0.35f);
    // Another 32 frames complete the second and 40 leave some slack; the loop stops as soon as the
    // pickup goes inactive.
    for (int i = 0; i < 40 && pickup.activeSelf(); ++i) scene.engine.Frame(kStep);
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_EQ(pickup.transform().position(), Vec3::Zero());
}

TEST(WeaponPickup, WithNoFlagSetGrantsNothingButTheDamage) {
    PickupScene scene(false, false, 8, 7);
    scene.grant->OnTriggerEnter(*scene.body);
    EXPECT_EQ(scene.stored("GS_BULLETS"), 0);
    EXPECT_EQ(scene.manager->getDamage(), 7);
    EXPECT_EQ(scene.manager->AudioReload->clip, nullptr);
}

}  // namespace
}  // namespace vorla
