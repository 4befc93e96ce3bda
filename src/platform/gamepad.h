// SPDX-License-Identifier: MIT
// A gamepad as the game reads it: the buttons and the left stick of one pad in a frame, and the
// mapping of a pad's successive states to the input the keyboard would give. The desktop fills the
// state from GLFW's standard layout; the mapping knows no device, so any frontend can use it.
#pragma once

#include "platform/input.h"

namespace vorla {

struct GamepadState {
    bool south = false;  // A on most pads: a tap, as Space
    bool east = false;   // B: back, as Esc
    bool start = false;  // as Enter: a tap that also presses the focused control
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    float stickX = 0, stickY = 0;  // the left stick, -1..1, right and up positive
};

class GamepadMapping {
public:
    // A stick pushed this far from the centre presses its direction; it must come back within the
    // release distance to press again, so a stick resting near the threshold does not chatter.
    static constexpr float kStickPush = 0.5f;
    static constexpr float kStickRelease = 0.3f;

    // This frame's input from the pad: the tap (down, held, up), back, submit and the focus moves.
    // Back, submit and moves come once per press, on the frame it starts.
    InputFrame Next(const GamepadState& pad);

private:
    enum class Direction { None, Up, Down, Left, Right };
    Direction FollowStick(const GamepadState& pad);

    GamepadState last_;
    Direction stick_ = Direction::None;
};

// Whether a frame holds a press of anything: the player is at the controls.
bool AnyPress(const InputFrame& frame);

}  // namespace vorla
