// SPDX-License-Identifier: MIT
// A fire or ice plate: shows the frames of its animation in turn, one every 0.2 s, while it is
// active. The frame index is kept across enablings, so a reused plate goes on where it stopped.
#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/render/mesh_desc.h"

namespace vorla {

class MeshHolder;

class IceAndFireTrapController : public Behaviour {
public:
    std::vector<MeshDesc> listMesh;  // authored: the frames, shown in list order
    MeshHolder* meshFilter = nullptr;
    int meshCount = -1;

    static constexpr float kFrameTime = 0.2f;

    void VisitReferences(const ReferenceMap& map) override { map(meshFilter); }
    void OnEnable() override;
    void OnFirstFrame() override;

private:
    Routine LoopMesh();
};

}  // namespace vorla
