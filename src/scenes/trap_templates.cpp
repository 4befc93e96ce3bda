// SPDX-License-Identifier: MIT
#include "scenes/trap_templates.h"

#include <string_view>
#include <utility>
#include <vector>

#include "hazards/bullet_controller.h"
#include "hazards/hazard_kind.h"
#include "hazards/ice_and_fire_trap_controller.h"
#include "hazards/saw_trap_controller.h"
#include "hazards/speed_down_trap_controller.h"
#include "hazards/thorn_trap_controller.h"
#include "hazards/torus_trap_controller.h"
#include "platform/animation/particle_system.h"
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

// A plate trap: the trap object itself shows the first of `frames` through a mesh holder (its
// behaviour cycles them), over a plate and the ground block under it, its children.
SceneObject& PlateTrap(Engine& engine, const LevelPalette& palette, const char* name, const char* tag,
                       const MaterialPtr& plate, const MaterialPtr& frameLook,
                       const std::vector<MeshDesc>& frames) {
    SceneObject& trap = TrapBlock(engine, name, tag);
    trap.AddComponent<MeshHolder>(frames.front());
    trap.AddComponent<Renderer>(frameLook);
    Part(trap, "Plate", MeshDesc::Box({kPlateSide, kPlateThickness, kPlateSide}), plate, {0, kPlateY, 0});
    SceneObject& base = engine.CreateObject("Block", &trap);
    ShowGroundBlock(base, palette);
    return trap;
}

// Sparks that stream from an object, so it reads as alight from afar.
ParticleSystem& Glow(SceneObject& object, Color color, float size) {
    SceneObject& sparks = object.engine().CreateObject("Glow", &object);
    ParticleSystem& glow = sparks.AddComponent<ParticleSystem>();
    glow.duration = 1.0f;
    glow.startLifetime = 0.4f;
    glow.startSpeed = 0.6f;
    glow.startSize = size;
    glow.endSizeScale = 0.1f;
    glow.startColor = color;
    glow.endColor = Color{1, 1, 1, 1};
    glow.rateOverTime = 20;
    glow.maxParticles = 10;
    glow.shape = EmitShape::Sphere;
    glow.shapeRadius = 0.2f;
    return glow;
}

constexpr float kOnPlate = kPlateY + kPlateThickness / 2;
constexpr float kThornTips = 0.2f;  // above the plate while the thorns wait

}  // namespace

// Chevrons stream back across the pad, against the runner, one small step every frame of its fast
// cycle: the cycle reads as motion, never as a flashing light. Their dark area is the same in every
// frame, and a spot of the pad sees a chevron pass once per cycle of ten frames (0.5 s): two flashes
// a second at most, well below three. Pads are never turned and runs go along +x as well as +z, so the
// chevrons run along the diagonal between them and point back down both kinds of run.
SceneObject& MakeSpeedDownTrap(Engine& engine, const LevelPalette& palette) {
    constexpr int kChevrons = 3, kFrames = 10;
    constexpr float kStep = kPlateSide / (kChevrons + 2);  // between tips; one more step of travel
    const float side = kPlateSide - kStep;
    std::vector<MeshDesc> frames;
    for (int k = 0; k < kFrames; ++k) {
        const float t = kStep * (0.5f - static_cast<float>(k) / kFrames);
        frames.push_back(
            MeshDesc::Chevrons({side, 0.05f, side}, kChevrons, 0.2f).At({t, kOnPlate + 0.03f, t}));
    }
    SceneObject& trap = PlateTrap(engine, palette, "SpeedDownTrap", "SpeedDownTrap", palette.speedDown,
                                  palette.speedDownStripe, frames);
    trap.AddComponent<SpeedDownTrapController>().listSPtrapMesh = frames;
    return trap;
}

// The spikes wait inside the block with only their tips through the plate, so a trap lying in wait
// already reads as spikes; when they spring the trap rises and the block with its plate stays, so
// they come up through the plate.
SceneObject& MakeThornTrap(Engine& engine, const LevelPalette& palette) {
    SceneObject& trap = TrapBlock(engine, "ThornTrap", "ThornTrap");
    const Vec3 spikes{2.3f, 0.55f, 2.3f};
    Part(trap, "Thorns", MeshDesc::Spikes(spikes, 4), palette.steel,
         {0, kOnPlate + kThornTips - spikes.y / 2, 0});
    SceneObject& base = engine.CreateObject("Block", &trap);
    ShowGroundBlock(base, palette);
    Part(base, "Plate", MeshDesc::Box({kPlateSide, kPlateThickness, kPlateSide}), palette.dark,
         {0, kPlateY, 0});
    trap.AddComponent<ThornTrapController>().base = &base;
    return trap;
}

// Round flame tongues over the plate whose height changes with every frame of the cycle: the fire
// flickers up, where thorns are square and ice is crystals.
SceneObject& MakeFireTrap(Engine& engine, const LevelPalette& palette) {
    std::vector<MeshDesc> frames;
    for (const float h : {0.55f, 1.0f, 0.75f})
        frames.push_back(MeshDesc::Spikes({2.2f, h, 2.2f}, 3, 7).At({0, kOnPlate + h / 2, 0}));
    SceneObject& trap =
        PlateTrap(engine, palette, "FireTrap", "FireTrap", palette.fire, palette.fireCore, frames);
    trap.AddComponent<IceAndFireTrapController>().listMesh = frames;
    return trap;
}

// Six-sided ice crystals standing on the plate that shrink a little and grow back, slowly enough
// (0.8 s a cycle) that their tips glint rather than flash.
SceneObject& MakeIceTrap(Engine& engine, const LevelPalette& palette) {
    std::vector<MeshDesc> frames;
    for (const float h : {0.8f, 0.74f, 0.68f, 0.74f})
        frames.push_back(MeshDesc::Crystals({2.2f, h, 2.2f}, 3).At({0, kOnPlate + h / 2, 0}));
    SceneObject& trap =
        PlateTrap(engine, palette, "IceTrap", "IceTrap", palette.ice, palette.iceCore, frames);
    trap.AddComponent<IceAndFireTrapController>().listMesh = frames;
    return trap;
}

// The generator puts a saw trap 1 past the cursor, so its block sits 1 behind its position. The trap's
// own renderer is that block: its bounds, 3 long along local x, are what the generator steps by. The
// blade is the first child (its behaviour finds it there) and swings along the run about the trap's
// origin; authored half a unit behind it, it keeps to the far half of the plate.
SceneObject& MakeSawTrap(Engine& engine, const LevelPalette& palette) {
    const Vec3 offset{-kSawShift, 0, 0};
    SceneObject& trap = TrapBlock(engine, "SawTrap", "SawTrap", offset);
    MeshDesc teeth = MeshDesc::Blade(1.4f, 0.14f, 10);
    teeth.toothDepth = 0.3f;  // deep teeth, so the spin shows
    SceneObject& blade = Part(trap, "Blade", teeth, palette.steel, {-0.5f, kBlockTop, 0});
    blade.SetTag("Saw");
    AddBox(blade, {1.4f, 1.4f, 0.2f}, {}, /*trigger=*/true);
    ShowGroundBlock(trap, palette, offset);
    trap.AddComponent<SawTrapController>();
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
    // Its eye glows in the ring while it watches the run.
    SceneObject& eye =
        Part(torus, "Eye", MeshDesc::Sphere(0.5f, 10, 6), palette.bullet, {0, diameter / 2, 0});
    torus.AddComponent<TorusTrapController>().glow = &Glow(eye, palette.bullet->color(), 0.5f);
    return torus;
}

SceneObject& MakeBullet(Engine& engine, const LevelPalette& palette) {
    SceneObject& bullet = engine.CreateTemplate("Bullet");
    bullet.SetTag("Bullet");
    // Long along its flight (the torus turns it to fly along its own z), so it reads as a shot and
    // not as another ball beside the round fireball and the torus's eye.
    MeshDesc shot = MeshDesc::Sphere(1, 10, 6);
    shot.size = {0.45f, 0.45f, 1.1f};
    Show(bullet, shot, palette.bullet);
    AddSphere(bullet, 0.3f, {}, /*trigger=*/true);
    Glow(bullet, palette.bullet->color(), 0.35f);
    bullet.AddComponent<BulletController>();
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
