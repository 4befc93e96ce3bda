#include "scenes/trap_templates.h"

#include <string_view>
#include <utility>

#include "hazards/hazard_kind.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "scenes/level_geometry.h"
#include "scenes/level_palette.h"
#include "scenes/path_templates.h"
#include "scenes/scene_kit.h"

namespace vorla {

using namespace geometry;

namespace {

constexpr float kPlateSide = 2.6f;
constexpr float kPlateThickness = 0.1f;
constexpr float kPlateY = kBlockTop + 0.075f + kPlateThickness / 2;  // on the grass top

SceneObject& TrapBlock(Engine& engine, const char* name, const char* tag, Vec3 offset = {}) {
    SceneObject& trap = engine.CreateTemplate(name);
    trap.SetTag(tag);
    AddBox(trap, kBlockSize, offset + kBlockCenter);
    return trap;
}

// A plate trap: the trap object itself shows the plate through a mesh holder (its behaviour swaps
// the plate's frames), and a child shows the ground block under it.
SceneObject& PlateTrap(Engine& engine, const LevelPalette& palette, const char* name, const char* tag,
                       const MaterialPtr& plate) {
    SceneObject& trap = TrapBlock(engine, name, tag);
    trap.AddComponent<MeshHolder>(
        MeshDesc::Box({kPlateSide, kPlateThickness, kPlateSide}).At({0, kPlateY, 0}));
    trap.AddComponent<Renderer>(plate);
    SceneObject& base = engine.CreateObject("Block", &trap);
    ShowGroundBlock(base, palette);
    return trap;
}

}  // namespace

SceneObject& MakeSpeedDownTrap(Engine& engine, const LevelPalette& palette) {
    SceneObject& trap = PlateTrap(engine, palette, "SpeedDownTrap", "SpeedDownTrap", palette.speedDown);
    for (const float z : {-0.7f, 0.0f, 0.7f})
        Part(trap, "Stripe", MeshDesc::Box({2.2f, 0.04f, 0.25f}), palette.speedDownStripe,
             {0, kPlateY + kPlateThickness / 2, z});
    return trap;
}

SceneObject& MakeThornTrap(Engine& engine, const LevelPalette& palette) {
    SceneObject& trap = PlateTrap(engine, palette, "ThornTrap", "ThornTrap", palette.dark);
    const Vec3 spikes{2.3f, 0.45f, 2.3f};
    Part(trap, "Thorns", MeshDesc::Spikes(spikes, 4), palette.steel, {0, kPlateY + spikes.y / 2, 0});
    return trap;
}

SceneObject& MakeFireTrap(Engine& engine, const LevelPalette& palette) {
    SceneObject& trap = PlateTrap(engine, palette, "FireTrap", "FireTrap", palette.fire);
    Part(trap, "Core", MeshDesc::Box({1.5f, 0.04f, 1.5f}), palette.fireCore,
         {0, kPlateY + kPlateThickness / 2, 0});
    return trap;
}

SceneObject& MakeIceTrap(Engine& engine, const LevelPalette& palette) {
    SceneObject& trap = PlateTrap(engine, palette, "IceTrap", "IceTrap", palette.ice);
    Part(trap, "Core", MeshDesc::Box({1.5f, 0.04f, 1.5f}), palette.iceCore,
         {0, kPlateY + kPlateThickness / 2, 0});
    return trap;
}

// The generator puts a saw trap 1 past the cursor, so its block sits 1 behind its position. The trap's
// own renderer is that block: its bounds, 3 long along local x, are what the generator steps by. The
// blade is the first child (its behaviour finds it there) and swings along the run about the trap's
// origin; authored half a unit behind it, it keeps to the far half of the plate.
SceneObject& MakeSawTrap(Engine& engine, const LevelPalette& palette) {
    const Vec3 offset{-kSawShift, 0, 0};
    SceneObject& trap = TrapBlock(engine, "SawTrap", "SawTrap", offset);
    SceneObject& blade =
        Part(trap, "Blade", MeshDesc::Blade(1.4f, 0.14f, 12), palette.steel, {-0.5f, kBlockTop, 0});
    blade.SetTag("Saw");
    AddBox(blade, {1.4f, 1.4f, 0.2f}, {}, /*trigger=*/true);
    ShowGroundBlock(trap, palette, offset);
    Part(trap, "Slot", MeshDesc::Box({2.4f, 0.04f, 0.3f}), palette.dark, {-0.5f, kBlockTop + 0.1f, 0});
    return trap;
}

// A ring standing on the end of a run, facing back down it; its pivot is at the bottom of the ring.
SceneObject& MakeTorusTrap(Engine& engine, const LevelPalette& palette) {
    SceneObject& torus = engine.CreateTemplate("TorusTrap");
    torus.SetTag("TorusTrap");
    const float diameter = 2.0f;
    Show(torus, MeshDesc::Torus(diameter, 0.4f).At({0, diameter / 2, 0}), palette.torus);
    AddBox(torus, {diameter, diameter, 0.4f}, {0, diameter / 2, 0}, /*trigger=*/true);
    return torus;
}

SceneObject& MakeBullet(Engine& engine, const LevelPalette& palette) {
    SceneObject& bullet = engine.CreateTemplate("Bullet");
    bullet.SetTag("Bullet");
    Show(bullet, MeshDesc::Sphere(0.55f, 10, 6), palette.bullet);
    AddSphere(bullet, 0.3f, {}, /*trigger=*/true);
    return bullet;
}

SceneObject& MakeTrap(const HazardKind& kind, Engine& engine, const LevelPalette& palette) {
    using Maker = SceneObject& (*)(Engine&, const LevelPalette&);
    const std::pair<std::string_view, Maker> makers[] = {{"SpeedDownTrap", &MakeSpeedDownTrap},
                                                         {"ThornTrap", &MakeThornTrap},
                                                         {"SawTrap", &MakeSawTrap},
                                                         {"FireTrap", &MakeFireTrap},
                                                         {"IceTrap", &MakeIceTrap},
                                                         {"TorusTrap", &MakeTorusTrap},
                                                         {"Bullet", &MakeBullet}};
    for (const auto& [tag, make] : makers)
        if (tag == kind.tag) return make(engine, palette);
    Log::Warning({"no template for the hazard ", kind.tag, "; it stands as a plain block"});
    return TrapBlock(engine, kind.tag, kind.tag);
}

}  // namespace vorla
