// SPDX-License-Identifier: MIT
#include "platform/animation/animator.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/render_world.h"
#include "platform/scene_object.h"

namespace vorla {

namespace {

// Runs the clock of one named state and, given a controller, moves between its states. Step
// advances the clock, takes the first transition that Allows accepts, spends its trigger and
// enters the target. Bools and triggers share one parameter list, which grows on first write.
// AnimationWorld calls DropTriggers after Step, so an untaken trigger ends with that update.
const AnimatorState* FindState(const AnimatorController* c, std::string_view name) {
    if (!c) return nullptr;
    for (const AnimatorState& s : c->states)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // A null or empty controller leaves the current state and clock running as they were.
    if (controller_ && !controller_->states.empty()) Enter(controller_->states.front(), 0);
}

// The reference holds only until another parameter is added, as the vector may then reallocate.
Animator::Parameter& Animator::Param(std::string_view name) {
    for (Parameter& p : params_)
        if (p.name == name) return p;
    params_.push_back({std::string(name)});
    return params_.back();
}

const Animator::Parameter* Animator::FindParam(std::string_view name) const {
    for (const Parameter& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    Param(name).value = value;
    mayHoldTrigger_ = mayHoldTrigger_ || value;  // a trigger may be set through its name too
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p && p->value;
}

void Animator::SetTrigger(std::string_view name) {
    Parameter& p = Param(name);
    p.trigger = true;
    p.value = true;
    mayHoldTrigger_ = true;
}

void Animator::ResetTrigger(std::string_view name) {
    for (Parameter& p : params_)
        if (p.trigger && p.name == name) p.value = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p && p->trigger && p->value;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (controller_ && !controller_->states.empty()) {
        const AnimatorState* s = FindState(controller_.get(), state);
        if (!s) {
            Log::Warning({"Animator on \"", sceneObject().name(), "\": no state named \"", state, "\""});
            return;
        }
        Enter(*s, normalizedTime);
        return;
    }
    const AnimatorState procedural{std::string(state)};
    Enter(procedural, normalizedTime);
}

void Animator::Enter(const AnimatorState& state, float normalizedTime) {
    stateName_ = state.name;
    // The floor keeps normalizedTime from dividing by zero.
    duration_ = std::max(state.duration, 1e-4f);
    loop_ = state.loop;
    time_ = normalizedTime * duration_;
}

float Animator::normalizedTime() const {
    const float t = time_ / duration_;
    return loop_ ? t : std::min(t, 1.0f);
}

bool Animator::Allows(const AnimatorTransition& t) {
    // With an empty from, the target state itself is excluded, or the move would restart it again
    // and again.
    if (t.from.empty() ? stateName_ == t.to : stateName_ != t.from) return false;
    // The clock is not wrapped for loops, so a looping state passes this at any time after its
    // first play-through.
    if (t.atEnd && time_ < duration_) return false;
    if (t.parameter.empty()) return true;
    const Parameter* p = FindParam(t.parameter);
    // A parameter never written blocks the move, even one that asks for false.
    if (!p) return false;
    // A trigger has to be set, whatever t.value says.
    if (p->trigger) return p->value;
    return p->value == t.value;
}

void Animator::Step(float dt) {
    // Runs without a controller too, for states entered through Play.
    time_ += dt * speed;
    if (!controller_) return;
    for (const AnimatorTransition& t : controller_->transitions) {
        if (!Allows(t)) continue;
        if (!t.parameter.empty()) {
            Parameter& p = Param(t.parameter);
            if (p.trigger) p.value = false;  // taken
        }
        if (const AnimatorState* s = FindState(controller_.get(), t.to)) Enter(*s, 0);
        // One move per step, and the trigger is spent even if the target name is not found.
        return;
    }
}

void Animator::DropTriggers() {
    // Every animator hears this each frame, and few ever set a trigger.
    if (!mayHoldTrigger_) return;
    for (Parameter& p : params_)
        if (p.trigger) p.value = false;
    mayHoldTrigger_ = false;
}

void Animator::OnAttach() { sceneObject().engine().render().animation().Add(*this); }

void Animator::OnDetach() { sceneObject().engine().render().animation().Remove(*this); }

}  // namespace vorla
