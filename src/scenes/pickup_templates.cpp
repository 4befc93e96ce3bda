// SPDX-License-Identifier: MIT
#include "scenes/pickup_templates.h"

#include "platform/engine.h"
#include "platform/physics/sphere_collider.h"
#include "progress/coin_controller.h"
#include "scenes/level_palette.h"
#include "scenes/scene_kit.h"

namespace vorla {

// The coin spins about its own up axis, so its face stands upright on a child.
SceneObject& MakeCoin(Engine& engine, const LevelPalette& palette) {
    SceneObject& coin = engine.CreateTemplate("Coin");
    coin.SetTag("Coin");
    coin.AddComponent<CoinController>().meshCollider = &AddSphere(coin, 0.55f, {}, /*trigger=*/true);
    SceneObject& face = Part(coin, "Face", MeshDesc::Cylinder(0.9f, 0.14f, 18), palette.coin, {}, {90, 0, 0});
    Part(face, "Rim", MeshDesc::Cylinder(0.55f, 0.18f, 18), palette.fireCore);
    return coin;
}

// A floating gun over a glowing ring; which weapon it grants is the pickup behaviour's business.
SceneObject& MakeWeaponPickup(Engine& engine, const LevelPalette& palette) {
    SceneObject& pickup = engine.CreateTemplate("Weapons");
    pickup.SetTag("Weapons");
    AddBox(pickup, {1.1f, 1.1f, 1.1f}, {}, /*trigger=*/true);
    SceneObject& gun = engine.CreateObject("Gun", &pickup);
    Part(gun, "Body", MeshDesc::BevelBox({0.3f, 0.3f, 0.8f}, 0.05f), palette.pickup, {0, 0.1f, 0});
    Part(gun, "Barrel", MeshDesc::Cylinder(0.14f, 0.5f, 8), palette.steel, {0, 0.15f, 0.6f}, {90, 0, 0});
    Part(gun, "Grip", MeshDesc::BevelBox({0.2f, 0.4f, 0.25f}, 0.04f), palette.pickup, {0, -0.2f, -0.2f},
         {-15, 0, 0});
    Part(pickup, "Ring", MeshDesc::Torus(1.2f, 0.12f), palette.pickupAccent, {0, -0.5f, 0}, {90, 0, 0});
    return pickup;
}

}  // namespace vorla
