// SPDX-License-Identifier: MIT
// A behaviour: game logic attached to a scene object and driven by the engine's callbacks.
//
// Callbacks come in this order: OnCreate (once, at scene load or clone) -> OnEnable (right after, when
// the object is active, and at every later activation) -> OnFirstFrame (once, before its first frame
// step, in the first frame its object is active) -> OnFrame -> OnLateFrame -> OnDisable (at each
// deactivation) -> OnDestroy. A pooled clone is created and enabled while the pools are built and gets
// its first frame only after it is first placed.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace vorla {

class Collider;
struct MoverHit;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o) {}

    Behaviour* AsBehaviour() final { return this; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts: a trigger overlap began or ended (both sides hear it).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // This object's character mover hit a collider during a move.
    virtual void OnMoverHit(const MoverHit& /*hit*/) {}
    // A renderer of this object came into a camera's view.
    virtual void OnBecameVisible() {}

    // Runs the routine's first step now. Refused (with a log line) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed and repeating calls of one of this behaviour's methods, on the routines' clock.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        Schedule(static_cast<Method>(method), delay, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float period) {
        Schedule(static_cast<Method>(method), delay, period);
    }
    void CancelInvoke() { Cancel(nullptr); }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        Cancel(static_cast<Method>(method));
    }
    bool IsInvoking() const;

    bool started() const { return started_; }

private:
    friend class Engine;
    friend class Scheduler;
    using Method = void (Behaviour::*)();

    void Schedule(Method method, float delay, float period);
    void Cancel(Method method);
    void OnActiveChanged(bool active) final;

    std::uint32_t sequence_ = 0;  // creation order, for the frame steps
    int frameStep_ = -1;          // places in the engine's frame step lists, if on them
    int lateFrameStep_ = -1;
    bool created_ = false;
    bool started_ = false;
    bool pendingFirstFrame_ = false;
    int liveRoutines_ = 0;
    int liveInvokes_ = 0;
};

}  // namespace vorla
