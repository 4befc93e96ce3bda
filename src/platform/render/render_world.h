// SPDX-License-Identifier: MIT
// Render server: the renderers, cameras and lights of the live world, with the scene's light and sky
// settings, for a backend to draw. Each frame it steps animators and particles (AfterLateFrame) and
// then tells behaviours whose renderers came into a camera's view (Visibility). Only the renderers of
// objects with a behaviour that hears OnBecameVisible are tested: a level has hundreds of renderers and
// a handful of listeners. No per-frame allocation: the lists change only as components attach and
// detach.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation/animation_world.h"
#include "platform/engine_system.h"
#include "platform/math.h"
#include "platform/render/camera.h"

namespace vorla {

class Engine;
class Renderer;
class Light;
class SceneObject;

struct RenderSettings {
    Color ambientColor{0.45f, 0.45f, 0.5f, 1.0f};
    Color skyTopColor{0.35f, 0.6f, 0.95f, 1.0f};
    Color skyBottomColor{0.85f, 0.92f, 1.0f, 1.0f};
    Color fogColor{0.85f, 0.92f, 1.0f, 1.0f};
    float fogStart = 40.0f;  // distances from the camera
    float fogEnd = 120.0f;
    // An offset of the drawn view only, world units: a shake that leaves every camera where it is.
    Vec3 viewShake;
    // The player asked for less motion: no shake, no springing or growing interface.
    bool reducedMotion = false;
};

class RenderWorld : public EngineSystem {
public:
    explicit RenderWorld(Engine& engine) : engine_(engine) {}

    // Live components in the order they attached; inactive or disabled ones included (the backend
    // skips those that are not active and enabled).
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    Camera* mainCamera() const;

    // Set by each scene as it is built; back to the defaults when a scene unloads.
    RenderSettings& settings() { return settings_; }
    AnimationWorld& animation() { return animation_; }

    void AfterLateFrame(float dt) override;
    void Visibility() override;
    void SceneUnloaded() override { settings_ = {}; }
    // A behaviour that hears OnBecameVisible joined a live object: its renderers are watched from now.
    void ListenerAdded(const SceneObject& o);

private:
    friend class Renderer;
    friend class Camera;
    friend class Light;
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l) { lights_.push_back(&l); }
    void Remove(Light& l);
    void Watch(Renderer& r);
    void TellBecameVisible(Renderer& r);

    [[maybe_unused]] Engine& engine_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> watched_;  // those on listening objects, in the order they attached
    std::uint64_t attached_ = 0;      // renderers attached so far, which orders them
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Frustum> frustums_;         // of this frame's active cameras
    std::vector<Renderer*> becameVisible_;  // this frame's; entries go null when detached meanwhile
    RenderSettings settings_;
    AnimationWorld animation_;
};

}  // namespace vorla
