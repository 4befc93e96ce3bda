// SPDX-License-Identifier: MIT
#include "hazards/ice_and_fire_trap_controller.h"

#include "platform/render/mesh_holder.h"

namespace vorla {

void IceAndFireTrapController::OnEnable() { StartRoutine(LoopMesh()); }

void IceAndFireTrapController::OnFirstFrame() { meshFilter = sceneObject().GetComponent<MeshHolder>(); }

// Until its first frame the plate has no holder, so a plate placed for the first time keeps its
// authored look for one frame time.
Routine IceAndFireTrapController::LoopMesh() {
    for (;;) {
        if (meshFilter && !listMesh.empty()) {
            meshCount = meshCount + 1 < static_cast<int>(listMesh.size()) ? meshCount + 1 : 0;
            meshFilter->SetMesh(listMesh[meshCount]);
        }
        co_await Seconds{kFrameTime};
    }
}

}  // namespace vorla
