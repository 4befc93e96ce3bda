// SPDX-License-Identifier: MIT
#include "platform/fixed_step.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// A frame a hair short of a whole step still counts as one: a display at the scene's own rate then
// steps once every frame, not none and then two, whatever the rounding of its timer.
constexpr double kSlackSteps = 1e-3;

}  // namespace

int FixedStep::Advance(double realSeconds, int stepsPerSecond) {
    if (stepsPerSecond <= 0) return 0;
    // A clock that goes back or a NaN adds nothing.
    const double frame = realSeconds > 0 ? std::min(realSeconds, kLongestFrame) : 0.0;
    owed_ += frame;
    const double due = std::floor(owed_ * stepsPerSecond + kSlackSteps);
    const int steps = static_cast<int>(std::max(0.0, due));
    owed_ -= steps / static_cast<double>(stepsPerSecond);
    return steps;
}

void StepInput::Gather(const InputFrame& polled) {
    InputFrame& p = pending_;
    p.pointerDown = p.pointerDown || polled.pointerDown;
    p.pointerUp = p.pointerUp || polled.pointerUp;
    p.pointerHeld = polled.pointerHeld;
    p.pointerPosition = polled.pointerPosition;
    for (int b = 0; b < 2; ++b) {
        p.buttonDown[b] = p.buttonDown[b] || polled.buttonDown[b];
        p.buttonUp[b] = p.buttonUp[b] || polled.buttonUp[b];
        p.buttonHeld[b] = polled.buttonHeld[b];
    }
    p.mouseX += polled.mouseX;
    p.mouseY += polled.mouseY;
    p.scrollWheel += polled.scrollWheel;
    p.backPressed = p.backPressed || polled.backPressed;
    p.navUp = p.navUp || polled.navUp;
    p.navDown = p.navDown || polled.navDown;
    p.navLeft = p.navLeft || polled.navLeft;
    p.navRight = p.navRight || polled.navRight;
    p.navNext = p.navNext || polled.navNext;
    p.navPrev = p.navPrev || polled.navPrev;
    p.submit = p.submit || polled.submit;
}

InputFrame StepInput::Take() {
    const InputFrame taken = pending_;
    // What stays is only what still holds: the buttons down and where the pointer is.
    InputFrame rest;
    rest.pointerHeld = taken.pointerHeld;
    rest.pointerPosition = taken.pointerPosition;
    for (int b = 0; b < 2; ++b) rest.buttonHeld[b] = taken.buttonHeld[b];
    pending_ = rest;
    return taken;
}

}  // namespace vorla
