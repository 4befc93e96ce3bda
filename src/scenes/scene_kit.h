// SPDX-License-Identifier: MIT
// Small authoring helpers for scenes written in code: flat-coloured materials, visible parts and
// colliders, each a line in a builder.
#pragma once

#include "platform/render/camera.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/render/mesh_desc.h"
#include "scenes/scene_layers.h"

namespace vorla {

class Engine;
class SceneObject;
class Material;
class Renderer;
class BoxCollider;
class SphereCollider;

using MaterialPtr = std::shared_ptr<Material>;

// A lit material of one colour. It carries "_Metallic" (0) so a burning runner can turn it metallic.
MaterialPtr Paint(std::string name, Color color);

// Draws the mesh on the object itself.
Renderer& Show(SceneObject& object, const MeshDesc& mesh, MaterialPtr material);

// A child that only shows a mesh, placed in its parent's space.
SceneObject& Part(SceneObject& parent, std::string name, const MeshDesc& mesh, MaterialPtr material,
                  Vec3 localPosition = {}, Vec3 localEuler = {});

BoxCollider& AddBox(SceneObject& object, Vec3 size, Vec3 center, bool trigger = false,
                    std::uint32_t layer = layers::kPath);
SphereCollider& AddSphere(SceneObject& object, float radius, Vec3 center, bool trigger = false,
                          std::uint32_t layer = layers::kPath);

// A colour made lighter (amount > 0) or darker (amount < 0), for a second tone of one theme colour.
Color Shade(Color c, float amount);

// A camera tagged "MainCamera" at `position` looking at `target`, its background the sky's bottom.
Camera& AddLookingCamera(Engine& engine, Vec3 position, Vec3 target, float fieldOfView);

}  // namespace vorla
