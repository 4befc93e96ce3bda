// SPDX-License-Identifier: MIT
// A speed-down pad: cycles its meshes fast (one every 0.05 s) while it is active, so its chevrons seem
// to run along it. Each enabling shows the original mesh and at once the next of the cycle.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/render/mesh_desc.h"

namespace vorla {

class MeshHolder;

class SpeedDownTrapController : public Behaviour {
public:
    std::vector<MeshDesc> listSPtrapMesh;  // authored
    MeshHolder* meshFilter = nullptr;
    MeshDesc originalMesh;
    int objectCount = -1;

    static constexpr float kFrameTime = 0.05f;

    void VisitReferences(const ReferenceMap& map) override { map(meshFilter); }
    void OnCreate() override;
    void OnEnable() override;

private:
    Routine Change();
    const MeshDesc& PickAMesh();
};

}  // namespace vorla
