// SPDX-License-Identifier: MIT
#include "player/ghost_runner.h"

#include "flow/game_manager.h"
#include "platform/time.h"

namespace vorla {

namespace {

// The steps that move the run: a paused step (no game time) is neither noted nor walked, so a pause in
// either run keeps the ghost in step.
bool RunStep() { return Time::deltaTime() > 0; }

}  // namespace

void GhostRunner::OnFrame() {
    if (!RunStep()) return;
    // Past the end of its run the ghost is gone, as its runner was.
    if (step_ >= track.size()) {
        sceneObject().SetActive(false);
        return;
    }
    const GhostPose& pose = track[step_++];
    sceneObject().transform().SetPosition(pose.position);
    sceneObject().transform().SetRotation(pose.rotation);
}

void GhostRecorder::OnCreate() { track_.reserve(kReservedSteps); }

void GhostRecorder::OnFrame() {
    const GameManager* manager = GameManager::Instance;
    if (!RunStep() || !manager || !manager->playerObject) return;
    const Transform& runner = manager->playerObject->transform();
    track_.push_back({runner.position(), runner.rotation()});
}

}  // namespace vorla
