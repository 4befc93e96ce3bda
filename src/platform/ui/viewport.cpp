// SPDX-License-Identifier: MIT
#include "platform/ui/viewport.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

// Builds what a viewport needs to draw its stage: the lists of renderers and lights, and the
// matrix that views them. The walk goes depth first and appends to the caller's two lists, whose
// pointers own nothing. An inactive object ends the walk for its whole subtree.
void CollectUnder(const SceneObject& object, std::vector<const Renderer*>& renderers,
                  std::vector<const Light*>& lights) {
    if (!object.activeSelf()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* r = dynamic_cast<const Renderer*>(component.get())) renderers.push_back(r);
        if (const auto* l = dynamic_cast<const Light*>(component.get())) lights.push_back(l);
    }
    for (const SceneObject* child : object.children()) CollectUnder(*child, renderers, lights);
}

}  // namespace

Mat4 Viewport::ViewProjection(float aspect) const {
    if (!camera) return Mat4{};
    return Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) *
           camera->viewMatrix();
}

void Viewport::Collect(std::vector<const Renderer*>& renderers, std::vector<const Light*>& lights) const {
    // Clearing before the stage test means a null stage gives two empty lists, not the last call's
    // contents.
    renderers.clear();
    lights.clear();
    if (stage) CollectUnder(*stage, renderers, lights);
}

}  // namespace vorla
