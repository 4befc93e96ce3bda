// SPDX-License-Identifier: MIT
#include "scenes/scene_kit.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace vorla {

// Turns the repeated steps of building a scene in code into single calls: make a material, show a
// mesh, hang a visible child on a parent, add a collider, place the camera. Part goes through
// Show, so each visible piece gets its Renderer the same way. The helpers return references to
// what they added, so a builder can adjust it further. They keep no state of their own; objects
// are created in the engine that is passed in or that owns the parent.
MaterialPtr Paint(std::string name, Color color) {
    auto material = std::make_shared<Material>(std::move(name), color);
    material->SetFloat("_Metallic", 0.0f);
    return material;
}

Renderer& Show(SceneObject& object, const MeshDesc& mesh, MaterialPtr material) {
    return object.AddComponent<Renderer>(std::move(material), mesh);
}

SceneObject& Part(SceneObject& parent, std::string name, const MeshDesc& mesh, MaterialPtr material,
                  Vec3 localPosition, Vec3 localEuler) {
    // The child is created in the parent's own engine, so callers need not pass one.
    SceneObject& part = parent.engine().CreateObject(std::move(name), &parent);
    part.transform().SetLocalPosition(localPosition);
    part.transform().SetLocalEulerAngles(localEuler);
    Show(part, mesh, std::move(material));
    return part;
}

BoxCollider& AddBox(SceneObject& object, Vec3 size, Vec3 center, bool trigger, std::uint32_t layer) {
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.size = size;
    box.center = center;
    box.isTrigger = trigger;
    // Left at its default, the layer is the path's, which the recycler sweeps; fixed scenery must
    // pass its own.
    box.layer = layer;
    return box;
}

SphereCollider& AddSphere(SceneObject& object, float radius, Vec3 center, bool trigger, std::uint32_t layer) {
    SphereCollider& sphere = object.AddComponent<SphereCollider>();
    sphere.radius = radius;
    sphere.center = center;
    sphere.isTrigger = trigger;
    sphere.layer = layer;
    return sphere;
}

Color Shade(Color c, float amount) {
    // At 0.5 a channel of 0.4 goes halfway to white, 0.7; at -0.5 it halves to 0.2. Amounts from
    // -1 to 1 keep channels within 0 to 1, and alpha is untouched.
    const auto blend = [amount](float v) { return amount >= 0 ? v + (1 - v) * amount : v * (1 + amount); };
    return {blend(c.r), blend(c.g), blend(c.b), c.a};
}

Camera& AddLookingCamera(Engine& engine, Vec3 position, Vec3 target, float fieldOfView) {
    const Vec3 d = target - position;
    const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
    // Positive pitch looks down, hence the minus: a target 4 below and 4 ahead gives 45 degrees.
    // Yaw is 0 towards +z and 90 towards +x.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
    SceneObject& object = engine.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition(position);
    object.transform().SetRotation(Quat::Euler({pitch, yaw, 0}));
    Camera& camera = object.AddComponent<Camera>();
    camera.fieldOfView = fieldOfView;
    camera.farClipPlane = 100;
    // Read once, here, so a builder sets its sky colours before it adds the camera.
    camera.backgroundColor = engine.render().settings().skyBottomColor;
    return camera;
}

}  // namespace vorla
