// SPDX-License-Identifier: MIT
#include "player/camera_follow.h"

#include "player/camera_controller.h"

namespace vorla {

// Slerp closes the fraction smoothFactor of the gap each late frame, whatever the frame time,
// towards the target plus offset.
void CameraFollow::OnFirstFrame() { cameraOffset = transform().position() - player->transform().position(); }

void CameraFollow::OnLateFrame() {
    transform().SetPosition(
        Slerp(transform().position(), player->transform().position() + cameraOffset, smoothFactor));
}

}  // namespace vorla
