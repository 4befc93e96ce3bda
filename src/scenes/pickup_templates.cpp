// SPDX-License-Identifier: MIT
#include "scenes/pickup_templates.h"

#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "progress/coin_controller.h"
#include "scenes/level_palette.h"
#include "scenes/scene_kit.h"
#include "weapons/weapons_controller.h"
#include "weapons/weapons_manager.h"

namespace vorla {

// The coin spins about its own up axis, so its face stands upright on a child.
SceneObject& MakeCoin(Engine& engine, const LevelPalette& palette) {
    // This is a template, not a coin on the path; the name and tag set here are what its copies
    // start from.
    SceneObject& coin = engine.CreateTemplate("Coin");
    coin.SetTag("Coin");
    // The trigger sphere reaches 0.55 from the centre, a little past the 0.9 wide face, whose edge
    // is at 0.45, so a near miss still counts.
    coin.AddComponent<CoinController>().meshCollider = &AddSphere(coin, 0.55f, {}, /*trigger=*/true);
    ShowCoin(coin, palette);
    return coin;
}

void ShowCoin(SceneObject& coin, const LevelPalette& palette) {
    // A cylinder stands along y, so the 90 degree turn about x points its flat sides along z.
    SceneObject& face = Part(coin, "Face", MeshDesc::Cylinder(0.9f, 0.14f, 18), palette.coin, {}, {90, 0, 0});
    // A child of the face, so it is already turned. It is 0.18 thick against the face's 0.14 and
    // stands out by 0.02 on both sides; a thinner disc would vanish inside the face.
    Part(face, "Rim", MeshDesc::Cylinder(0.55f, 0.18f, 18), palette.fireCore);
}

namespace {

// The three models, each read at a glance: a short pistol, a long thin rifle, a stubby twin-barrel.
void WeaponModel(SceneObject& model, const LevelPalette& palette, int weapon) {
    // Models point along +z, and each barrel starts 0.05 inside its body so no gap shows: the
    // rifle's body ends at 0.65 and its barrel runs from 0.6 to 1.3.
    switch (weapon) {
        case WeaponsManager::W_Rifle:
            Part(model, "Body", MeshDesc::BevelBox({0.22f, 0.26f, 1.3f}, 0.04f), palette.pickup,
                 {0, 0.1f, 0});
            Part(model, "Barrel", MeshDesc::Cylinder(0.1f, 0.7f, 8), palette.steel, {0, 0.15f, 0.95f},
                 {90, 0, 0});
            Part(model, "Scope", MeshDesc::Cylinder(0.14f, 0.4f, 8), palette.steel, {0, 0.32f, 0.1f},
                 {90, 0, 0});
            break;
        case WeaponsManager::W_Shotgun:
            Part(model, "Body", MeshDesc::BevelBox({0.4f, 0.3f, 0.7f}, 0.05f), palette.pickup, {0, 0.1f, 0});
            // Each barrel is 0.16 wide and 0.09 off the middle, which leaves a slit of 0.02
            // between the two.
            for (const float x : {-0.09f, 0.09f})
                Part(model, "Barrel", MeshDesc::Cylinder(0.16f, 0.5f, 8), palette.steel, {x, 0.15f, 0.55f},
                     {90, 0, 0});
            break;
        default:
            Part(model, "Body", MeshDesc::BevelBox({0.3f, 0.3f, 0.8f}, 0.05f), palette.pickup, {0, 0.1f, 0});
            Part(model, "Barrel", MeshDesc::Cylinder(0.14f, 0.5f, 8), palette.steel, {0, 0.15f, 0.6f},
                 {90, 0, 0});
            break;
    }
    // Shared by all three models: its top reaches about y 0, and each body's underside lies
    // slightly below that, so the grip joins any of them.
    Part(model, "Grip", MeshDesc::BevelBox({0.2f, 0.4f, 0.25f}, 0.04f), palette.pickup, {0, -0.2f, -0.2f},
         {-15, 0, 0});
}

struct Grant {
    int bullets, damage;
};

// Targets have 10 health: the gun takes four shots, the rifle two, the shotgun one.
Grant GrantOf(int weapon) {
    // If every shot hits, a full grant destroys three targets with the gun (12 / 4), four with the
    // rifle (8 / 2) and five with the shotgun (5 / 1).
    switch (weapon) {
        case WeaponsManager::W_Rifle:
            return {8, 5};
        case WeaponsManager::W_Shotgun:
            return {5, 10};
        default:
            return {12, 3};
    }
}

}  // namespace

// A floating weapon over a glowing ring.
SceneObject& MakeWeaponPickup(Engine& engine, const LevelPalette& palette, int weapon) {
    SceneObject& pickup = engine.CreateTemplate("Weapons");
    pickup.SetTag("Weapons");
    WeaponsController& grant = pickup.AddComponent<WeaponsController>();
    grant.meshCollider = &AddBox(pickup, {1.1f, 1.1f, 1.1f}, {}, /*trigger=*/true);
    // The pickups share one name and tag, so these flags tell the kinds apart. Pass one of the
    // three kinds: another value would set no flag, yet get the gun's model and numbers.
    grant.isGun = weapon == WeaponsManager::W_Guns;
    grant.isRifle = weapon == WeaponsManager::W_Rifle;
    grant.isShotgun = weapon == WeaponsManager::W_Shotgun;
    grant.bullets = GrantOf(weapon).bullets;
    grant.damage = GrantOf(weapon).damage;
    WeaponModel(engine.CreateObject(WeaponsManager::KindName(weapon), &pickup), palette, weapon);
    Part(pickup, "Ring", MeshDesc::Torus(1.2f, 0.12f), palette.pickupAccent, {0, -0.5f, 0}, {90, 0, 0});
    return pickup;
}

}  // namespace vorla
