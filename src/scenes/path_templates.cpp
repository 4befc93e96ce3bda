// SPDX-License-Identifier: MIT
#include "scenes/path_templates.h"

#include <memory>

#include "hazards/target_controller.h"
#include "path/last_ground_controller.h"
#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "scenes/level_geometry.h"
#include "scenes/level_palette.h"
#include "scenes/scene_kit.h"
#include "scenes/target_kit.h"

namespace vorla {

using namespace geometry;

namespace {

constexpr float kBevel = 0.15f;
constexpr float kTopThickness = 0.35f;
constexpr float kTopRaise = 0.075f;  // the grass stands a little proud of the collider's top

SceneObject& PathPiece(Engine& engine, const char* name, const char* tag) {
    SceneObject& piece = engine.CreateTemplate(name);
    piece.SetTag(tag);
    return piece;
}

}  // namespace

void ShowGroundBlock(SceneObject& object, const LevelPalette& palette, Vec3 offset) {
    Show(object, MeshDesc::BevelBox(kBlockSize, kBevel).At(offset + kBlockCenter), palette.groundSide);
    const Vec3 topSize{kBlockSize.x + 0.04f, kTopThickness, kBlockSize.z + 0.04f};
    // The body under it casts the block's shadow.
    Part(object, "Top", MeshDesc::BevelBox(topSize, kBevel * 0.5f), palette.groundTop,
         offset + Vec3{0, kBlockTop + kTopRaise - kTopThickness / 2, 0})
        .GetComponent<Renderer>()
        ->castShadows = false;
}

SceneObject& MakeGroundBlock(Engine& engine, const LevelPalette& palette) {
    SceneObject& block = PathPiece(engine, "Ground", "Ground");
    AddBox(block, kBlockSize, kBlockCenter);
    ShowGroundBlock(block, palette);
    return block;
}

// One renderer for the whole block: the turn block's two materials recolour all of it.
SceneObject& MakeTurnBlock(Engine& engine, const LevelPalette& palette) {
    SceneObject& block = PathPiece(engine, "LastGround", "LastGround");
    AddBox(block, kBlockSize, kBlockCenter);
    Show(block, MeshDesc::BevelBox(kBlockSize, kBevel).At(kBlockCenter), palette.turnStart);
    LastGroundController& look = block.AddComponent<LastGroundController>();
    look.materialStart = palette.turnStart;
    look.materialChange = palette.turnChange;
    return block;
}

// Three treads, 2.0, 1.5 and 1.0 high, going down towards local +x.
SceneObject& MakeStair(Engine& engine, const LevelPalette& palette) {
    SceneObject& stair = PathPiece(engine, "Stair", "Stair");
    const float lowTop = kBlockTop - kStairDrop;
    const float tread = kBlockSize.x / 3;
    const float rise = kStairDrop / 2;
    struct Step {
        const char* name;
        Vec3 size, center;
    };
    const Step steps[] = {
        {"Base", {kBlockSize.x, lowTop, kBlockSize.z}, {0, lowTop / 2, 0}},
        {"Middle", {2 * tread, rise, kBlockSize.z}, {-kBlockSize.x / 2 + tread, lowTop + rise / 2, 0}},
        {"Upper", {tread, rise, kBlockSize.z}, {-kBlockSize.x / 2 + tread / 2, lowTop + 1.5f * rise, 0}},
    };
    for (const Step& s : steps) AddBox(stair, s.size, s.center);
    // The base is a whole block sunk by the drop, so it shares the ground blocks' mesh and draw.
    Show(stair, MeshDesc::BevelBox(kBlockSize, kBevel).At({0, lowTop - kBlockSize.y / 2, 0}), palette.stair);
    // The treads on the base are three of one block, so they share one mesh and one draw; the base
    // casts the stair's shadow, the treads would add draws for little.
    const MeshDesc treadMesh = MeshDesc::BevelBox({tread, rise, kBlockSize.z}, kBevel * 0.5f);
    const struct {
        const char* name;
        float across, level;  // tread widths from the high end; rises above the base
    } treads[] = {{"Middle", 0.5f, 0.5f}, {"Middle", 1.5f, 0.5f}, {"Upper", 0.5f, 1.5f}};
    for (const auto& t : treads)
        Part(stair, t.name, treadMesh, palette.stair,
             {-kBlockSize.x / 2 + tread * t.across, lowTop + rise * t.level, 0})
            .GetComponent<Renderer>()
            ->castShadows = false;
    return stair;
}

std::vector<SceneObject*> MakeRocks(Engine& engine, const LevelPalette& palette) {
    MeshDesc lump = MeshDesc::Sphere(1, 7, 5);
    lump.size = {2.6f, 2.4f, 2.4f};
    struct Rock {
        const char* name;
        MeshDesc body;
        Vec3 euler;
    };
    // A spire pointing down and a rounder lump; both sink a little into the block above them.
    const Rock rocks[] = {
        {"RockSpire", MeshDesc::Cone(2.4f, 3.6f, 7), {180, 0, 0}},
        {"RockLump", lump, {}},
    };
    std::vector<SceneObject*> templates;
    for (const Rock& r : rocks) {
        SceneObject& rock = PathPiece(engine, r.name, "Rock");
        const Vec3 center{0, kRockHang + 0.2f - r.body.size.y / 2, 0};
        // Hanging into the void, a rock has nothing to cast its shadow on.
        Part(rock, "Body", r.body, palette.rock, center, r.euler).GetComponent<Renderer>()->castShadows =
            false;
        AddBox(rock, {r.body.size.x * 0.8f, r.body.size.y, r.body.size.z * 0.8f}, center);
        templates.push_back(&rock);
    }
    return templates;
}

std::vector<SceneObject*> MakeObstacles(Engine& engine, const LevelPalette& palette) {
    struct Obstacle {
        const char* name;
        MeshDesc mesh;
        Vec3 box;  // the collider, a little inside the look
    };
    // All low enough to jump: a jump from the block top rises 3.5.
    const Obstacle obstacles[] = {
        {"Crate", MeshDesc::BevelBox({1.3f, 1.3f, 1.3f}, 0.12f), {1.3f, 1.3f, 1.3f}},
        {"Pillar", MeshDesc::Cylinder(1.0f, 1.7f, 10), {0.9f, 1.7f, 0.9f}},
        {"Spike", MeshDesc::Cone(1.3f, 1.6f, 8), {0.9f, 1.4f, 0.9f}},
    };
    std::vector<SceneObject*> templates;
    int i = 0;
    for (const Obstacle& o : obstacles) {
        SceneObject& obstacle = PathPiece(engine, o.name, "Obstacle");
        const MaterialPtr& look = palette.obstacles[i++ % palette.obstacles.size()];
        SceneObject& shown = Part(obstacle, "Look", o.mesh.At({0, o.mesh.size.y / 2, 0}), look);
        // Obstacles stand on the runner's line, so a shot meets them: weapons clear the way.
        MakeTarget(obstacle, shown, look->color()).meshCollider =
            &AddBox(obstacle, o.box, {0, o.box.y / 2, 0});
        templates.push_back(&obstacle);
    }
    return templates;
}

}  // namespace vorla
