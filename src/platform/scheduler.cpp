// SPDX-License-Identifier: MIT
#include "platform/scheduler.h"

#include "platform/behaviour.h"
#include "platform/time.h"

namespace vorla {

namespace {

// Fixed steps add up with rounding: 60 steps of 1/60 s may come to 0.99999994 s. A wait counts as
// over within this margin, so "after 1 s" means the 60th frame, not the 61st.
constexpr double kTimeEpsilon = 1e-6;

// Steps coroutines and delayed method calls by the game clock. Start resumes a routine at once; a
// frame or time wait then writes its end into the promise, and RunDue resumes the routine when
// that end is reached. Ended or stopped entries stay in the lists as holes while depth_ is above
// zero, because callers on the stack still hold indexes. The owner's live counts follow the
// entries, so a stop or cancel for an idle owner returns early.
bool Due(const Routine::promise_type& p) {
    switch (p.wait) {
        case Routine::Wait::Frame: return Time::frameCount() >= p.resumeFrame;
        case Routine::Wait::Time:
            return Time::frameCount() >= p.resumeFrame && Time::timeAsDouble() + kTimeEpsilon >= p.resumeTime;
        case Routine::Wait::None: return true;
    }
    return true;
}

}  // namespace

void Routine::promise_type::FrameAwaiter::await_suspend(Handle) const noexcept {
    p.wait = Wait::Frame;
    // A wait begun in frame 10 ends in frame 11, so a routine cannot be due twice in one frame.
    p.resumeFrame = Time::frameCount() + 1;
}

void Routine::promise_type::TimeAwaiter::await_suspend(Handle) const noexcept {
    p.wait = Wait::Time;
    p.resumeTime = Time::timeAsDouble() + seconds;
    // Even a zero wait gives way until the next frame's routine step.
    p.resumeFrame = Time::frameCount() + 1;
}

RoutineHandle Scheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = nextId_++;
    // From here the slot owns the coroutine frame, which Finish or Clear destroys.
    slots_.push_back({h, &owner, id});
    ++owner.liveRoutines_;
    Resume(slots_.size() - 1);
    // When a routine or a due call starts another routine, the outermost caller does the
    // compacting.
    if (depth_ == 0) Compact();
    return {id};
}

void Scheduler::Resume(std::size_t index) {
    slots_[index].running = true;
    Routine::Handle h = slots_[index].handle;
    ++depth_;
    h.resume();
    --depth_;
    // The resume may have started routines: the vector may have moved, the index still holds.
    Slot& slot = slots_[index];
    slot.running = false;
    // A routine stopped during its own resume was only marked; it is destroyed here, once it has
    // suspended or ended.
    if (slot.cancelled || h.done()) Finish(slot);
}

void Scheduler::Finish(Slot& slot) {
    if (!slot.handle) return;
    slot.handle.destroy();
    // The null handle marks the hole and makes a second Finish on the slot do nothing.
    slot.handle = {};
    --slot.owner->liveRoutines_;
    holes_ = true;
}

void Scheduler::Stop(RoutineHandle handle) {
    for (Slot& s : slots_) {
        if (s.id != handle.id || !s.handle) continue;
        s.cancelled = true;
        if (!s.running) Finish(s);
        break;
    }
    if (depth_ == 0) Compact();
}

void Scheduler::StopAll(Behaviour& owner) {
    if (owner.liveRoutines_ == 0) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.owner != &owner || !s.handle) continue;
        s.cancelled = true;
        if (!s.running) Finish(s);
    }
    if (depth_ == 0) Compact();
}

void Scheduler::Schedule(Behaviour& owner, Method method, double due, float period) {
    calls_.push_back({&owner, method, due, period});
    ++owner.liveInvokes_;
}

void Scheduler::Cancel(Behaviour& owner, Method method) {
    if (owner.liveInvokes_ == 0) return;
    for (Call& c : calls_) {
        if (c.owner != &owner || c.cancelled || (method && c.method != method)) continue;
        // The count drops at marking time; later passes skip marked calls, so none is counted down
        // twice.
        c.cancelled = true;
        --owner.liveInvokes_;
        callHoles_ = true;
    }
}

void Scheduler::RunDue() {
    ++depth_;
    const std::size_t count = slots_.size();  // routines started now wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        Slot& s = slots_[i];
        if (!s.handle || s.cancelled || s.running) continue;
        if (!Due(s.handle.promise())) continue;
        Resume(i);
    }
    // Taken after the routines ran, so calls they scheduled can run in this pass, while calls
    // scheduled by the calls below wait for the next.
    const std::size_t callCount = calls_.size();
    for (std::size_t i = 0; i < callCount; ++i) {
        if (calls_[i].cancelled) continue;
        if (Time::timeAsDouble() + kTimeEpsilon < calls_[i].due) continue;
        Behaviour* owner = calls_[i].owner;
        const Method method = calls_[i].method;
        if (calls_[i].period > 0) {
            // Stepping from the old due time keeps the rhythm: due at 1.0 with period 0.5 and run
            // at 1.02, it is next due at 1.5.
            calls_[i].due += calls_[i].period;
        } else {
            // Marked before the method runs, so a Cancel from inside it does not lower the count
            // again.
            calls_[i].cancelled = true;
            --owner->liveInvokes_;
            callHoles_ = true;
        }
        (owner->*method)();  // may schedule more calls: index, not reference
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void Scheduler::Compact() {
    if (holes_) {
        std::size_t out = 0;
        for (const Slot& s : slots_)
            if (s.handle) slots_[out++] = s;
        slots_.resize(out);
        holes_ = false;
    }
    if (callHoles_) {
        std::size_t out = 0;
        for (const Call& c : calls_)
            if (!c.cancelled) calls_[out++] = c;
        calls_.resize(out);
        callHoles_ = false;
    }
}

std::size_t Scheduler::runningRoutines() const {
    std::size_t n = 0;
    for (const Slot& s : slots_) n += s.handle && !s.cancelled;
    return n;
}

void Scheduler::Clear() {
    for (Slot& s : slots_)
        if (s.handle) {
            s.handle.destroy();
            --s.owner->liveRoutines_;
        }
    slots_.clear();
    for (Call& c : calls_)
        if (!c.cancelled) --c.owner->liveInvokes_;
    calls_.clear();
    holes_ = callHoles_ = false;
}

}  // namespace vorla
