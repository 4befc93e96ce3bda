// SPDX-License-Identifier: MIT
// An animation controller: bool parameters, triggers and named states with a clock, which a backend
// turns into procedural poses. An optional small graph (AnimatorController) gives the states their
// durations and moves between them on a bool, a trigger or the end of a state.
//
// Triggers stay set until a transition takes them or the frame ends, whichever comes first. A
// disabled animator keeps its state and clock still (the figure stops in its pose) but still takes
// parameters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace vorla {

struct AnimatorState {
    std::string name;
    float duration = 1.0f;  // seconds of one play-through
    bool loop = true;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state except `to` itself
    std::string to;
    std::string parameter;  // a bool or a trigger; empty: none
    bool value = true;      // the bool's value that allows the move
    bool atEnd = false;     // only once `from` has played through
};

struct AnimatorController {
    std::vector<AnimatorState> states;            // an animator starts in the first
    std::vector<AnimatorTransition> transitions;  // the first that applies is taken, one per frame
};

class Animator : public Component {
public:
    float speed = 1.0f;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    // An unknown parameter reads false.
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Enters the state now, at a fraction of its length; playing the current state restarts it. With
    // a graph, an unknown name is refused with a warning; without one any name is a one-second loop.
    void Play(std::string_view state, float normalizedTime = 0.0f);

    // Empty until a graph or a Play gives a state.
    const std::string& stateName() const { return stateName_; }
    bool IsInState(std::string_view name) const { return stateName_ == name; }
    float stateTime() const { return time_; }
    float stateDuration() const { return duration_; }
    bool stateLoops() const { return loop_; }
    // Time over duration; held at 1 at the end of a state that does not loop, counting up past 1 in
    // one that loops (its fraction is the phase).
    float normalizedTime() const;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    friend class AnimationWorld;
    struct Parameter {
        std::string name;
        bool value = false;
        bool trigger = false;
    };

    void Step(float dt);
    void DropTriggers();
    bool Allows(const AnimatorTransition& t);
    void Enter(const AnimatorState& state, float normalizedTime);
    Parameter& Param(std::string_view name);
    const Parameter* FindParam(std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Parameter> params_;
    bool mayHoldTrigger_ = false;  // some trigger may be set since the last drop
    std::string stateName_;
    float time_ = 0;
    float duration_ = 1;
    bool loop_ = true;
};

}  // namespace vorla
