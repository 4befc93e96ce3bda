// SPDX-License-Identifier: MIT
// Turns the real times between drawn frames into engine steps of one length, so a run plays the same
// at any display rate and on any machine: a slow frame runs several steps, a fast one may run none,
// and every press reaches exactly one step.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace vorla {

// The accumulator: real time in, whole steps out.
class FixedStep {
public:
    // Real time beyond this in one frame is dropped: after a hitch the game goes on from where it
    // stood instead of racing to catch up, which would make the next frame slower still.
    static constexpr double kLongestFrame = 0.1;

    // Adds one drawn frame that lasted `realSeconds`; returns the steps of 1/`stepsPerSecond` now due.
    int Advance(double realSeconds, int stepsPerSecond);
    // Real time already owed to the next step, in seconds.
    double owed() const { return owed_; }

private:
    double owed_ = 0;
};

// The length of one step as the engine gets it; the simulator computes it the same way, so both
// runs see the very same float.
inline float StepSeconds(int stepsPerSecond) { return static_cast<float>(1.0 / stepsPerSecond); }

// What the player did over the frames since the last step. Presses, releases and motion add up until
// a step takes them; held buttons and the pointer's place are the latest seen.
class StepInput {
public:
    void Gather(const InputFrame& polled);
    // The input of the next step; what it hands over is not handed again.
    InputFrame Take();

private:
    InputFrame pending_;
};

// The two together: the loop of a frontend that draws at its own rate and steps at the scene's.
class FixedStepLoop {
public:
    // One drawn frame: calls step(seconds, input) for each step due and returns how many ran.
    template <class StepFn>
    int Frame(double realSeconds, const InputFrame& polled, int stepsPerSecond, StepFn&& step) {
        input_.Gather(polled);
        const int steps = clock_.Advance(realSeconds, stepsPerSecond);
        for (int i = 0; i < steps; ++i) {
            step(StepSeconds(stepsPerSecond), input_.Take());
            ++stepsRun_;
        }
        return steps;
    }
    // Steps run since the loop began.
    std::int64_t stepsRun() const { return stepsRun_; }

private:
    FixedStep clock_;
    StepInput input_;
    std::int64_t stepsRun_ = 0;
};

}  // namespace vorla
