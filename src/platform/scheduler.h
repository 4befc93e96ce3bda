// SPDX-License-Identifier: MIT
// Runs timed routines and delayed calls on the game clock, in the order they were started.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/routine.h"

namespace vorla {

class Behaviour;

class Scheduler {
public:
    using Method = void (Behaviour::*)();

    // Room for a level's worth of routines and calls, so play never grows the lists.
    Scheduler() {
        slots_.reserve(1024);
        calls_.reserve(256);
    }

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour& owner);

    void Schedule(Behaviour& owner, Method method, double due, float period);
    // A null method cancels every call of the owner.
    void Cancel(Behaviour& owner, Method method);

    // Step 5 of the frame: resumes due routines, then makes due calls.
    void RunDue();

    std::size_t runningRoutines() const;
    void Clear();

private:
    struct Slot {
        Routine::Handle handle;
        Behaviour* owner;
        std::uint64_t id;
        bool running = false;   // inside a resume: destroying now would pull the frame from under it
        bool cancelled = false;
    };
    struct Call {
        Behaviour* owner;
        Method method;
        double due;
        float period;  // < 0: once
        bool cancelled = false;
    };

    void Resume(std::size_t index);
    void Finish(Slot& slot);
    void Compact();

    std::vector<Slot> slots_;
    std::vector<Call> calls_;
    std::uint64_t nextId_ = 1;
    bool holes_ = false;
    bool callHoles_ = false;
    int depth_ = 0;  // RunDue or a resume in progress: slots are only marked, not removed
};

}  // namespace vorla
