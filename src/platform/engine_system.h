// SPDX-License-Identifier: MIT
// A server of the engine (physics, rendering, UI, audio, preferences): owned by the Engine and called
// at fixed points of every frame.
#pragma once

namespace vorla {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Right after time advanced and input was fed: the UI turns pointer presses into clicks here.
    virtual void BeforeFrame() {}
    // Step 3 of the frame: before the frame steps.
    virtual void Physics(float /*dt*/) {}
    // After the late frame steps: tweens, animators, particles.
    virtual void AfterLateFrame(float /*dt*/) {}
    // After AfterLateFrame: cameras decide what became visible.
    virtual void Visibility() {}
    // Last thing of a frame, after deferred destroys and a scene load: saves what changed.
    virtual void EndFrame() {}
    // The old scene's objects are gone and the new scene is about to be built.
    virtual void SceneUnloaded() {}
};

}  // namespace vorla
