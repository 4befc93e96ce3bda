// SPDX-License-Identifier: MIT
#include "path/last_ground_controller.h"

#include "platform/render/renderer.h"

namespace vorla {

void LastGroundController::VisitReferences(const ReferenceMap& map) { map(renderer); }

void LastGroundController::OnFirstFrame() {
    if (!OwnRenderer()) return;
    renderer->SetEnabled(true);
    renderer->SetSharedMaterial(materialStart);
}

void LastGroundController::OnBecameVisible() {
    if (OwnRenderer()) renderer->SetSharedMaterial(materialStart);
}

void LastGroundController::Change() {
    if (OwnRenderer()) renderer->SetSharedMaterial(materialChange);
}

// Looked up on first use: a block laid this frame comes into view at the end of the frame, before its
// first frame has run. A block without a renderer simply has no look to change.
Renderer* LastGroundController::OwnRenderer() {
    if (!renderer) renderer = sceneObject().GetComponentInChildren<Renderer>(true);
    return renderer;
}

}  // namespace vorla
