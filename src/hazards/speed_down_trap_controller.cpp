// SPDX-License-Identifier: MIT
#include "hazards/speed_down_trap_controller.h"

#include "platform/render/mesh_holder.h"

namespace vorla {

// Steps one mesh holder through a list on a timer; creation saves its mesh, which each enabling
// puts back before starting the endless routine.
void SpeedDownTrapController::OnCreate() {
    objectCount = -1;
    meshFilter = sceneObject().GetComponent<MeshHolder>();
    if (meshFilter) originalMesh = meshFilter->mesh();
}

void SpeedDownTrapController::OnEnable() {
    if (!meshFilter) return;
    meshFilter->SetMesh(originalMesh);
    StartRoutine(Change());
}

Routine SpeedDownTrapController::Change() {
    for (;;) {
        if (!listSPtrapMesh.empty()) meshFilter->SetMesh(PickAMesh());
        co_await Seconds{kFrameTime};
    }
}

const MeshDesc& SpeedDownTrapController::PickAMesh() {
    ++objectCount;
    // With three meshes, 3 > 2 wraps to 0. Change keeps an empty list from getting here.
    if (objectCount > static_cast<int>(listSPtrapMesh.size()) - 1) objectCount = 0;
    return listSPtrapMesh[objectCount];
}

}  // namespace vorla
