// SPDX-License-Identifier: MIT
#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace vorla {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // An empty routine is dropped without a log line, and the caller gets an empty handle, which
    // StopRoutine ignores.
    if (!routine.valid()) return {};
    if (!sceneObject().activeInHierarchy()) {
        Log::Warning({"StartRoutine refused: scene object \"", sceneObject().name(), "\" is inactive"});
        return {};  // the Routine's destructor frees the unstarted frame
    }
    return sceneObject().engine().scheduler().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle) sceneObject().engine().scheduler().Stop(handle);
}

void Behaviour::StopAllRoutines() { sceneObject().engine().scheduler().StopAll(*this); }

void Behaviour::Schedule(Method method, float delay, float period) {
    // The delay becomes an absolute due time on the game clock: at time 10.0, a delay of 0.5 is
    // due at 10.5. Invoke passes a period of -1 for a single call.
    sceneObject().engine().scheduler().Schedule(*this, method, Time::timeAsDouble() + delay, period);
}

void Behaviour::Cancel(Method method) { sceneObject().engine().scheduler().Cancel(*this, method); }

bool Behaviour::IsInvoking() const { return liveInvokes_ > 0; }

void Behaviour::OnActiveChanged(bool active) {
    Engine& engine = sceneObject().engine();
    if (active) {
        OnEnable();
        // OnEnable may have switched the object off again, so the state is read afresh. The two
        // flags keep a behaviour from being queued twice, or again after its first frame has run.
        if (!started_ && !pendingFirstFrame_ && notifiedActive()) {
            pendingFirstFrame_ = true;
            engine.pendingFirst_.push_back(this);
        }
        return;
    }
    OnDisable();
    // Deactivating the object ends its routines for good; disabling only the behaviour does not.
    if (!sceneObject().activeInHierarchy()) engine.scheduler().StopAll(*this);
}

}  // namespace vorla
