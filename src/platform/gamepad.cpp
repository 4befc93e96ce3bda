// SPDX-License-Identifier: MIT
#include "platform/gamepad.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

bool Pressed(bool now, bool before) { return now && !before; }

}  // namespace

GamepadMapping::Direction GamepadMapping::FollowStick(const GamepadState& pad) {
    const float x = pad.stickX, y = pad.stickY;
    const float along = stick_ == Direction::Up      ? y
                        : stick_ == Direction::Down  ? -y
                        : stick_ == Direction::Left  ? -x
                        : stick_ == Direction::Right ? x
                                                     : 0.0f;
    if (along < kStickRelease) stick_ = Direction::None;
    if (stick_ != Direction::None || std::max(std::fabs(x), std::fabs(y)) < kStickPush)
        return Direction::None;
    // The stronger axis wins, so a diagonal push moves the focus one way only; menus run up and down.
    if (std::fabs(y) >= std::fabs(x))
        stick_ = y > 0 ? Direction::Up : Direction::Down;
    else
        stick_ = x > 0 ? Direction::Right : Direction::Left;
    return stick_;
}

InputFrame GamepadMapping::Next(const GamepadState& pad) {
    InputFrame f;
    // A and Start are one finger: it goes down when the first of them does and up with the last.
    const bool tap = pad.south || pad.start, tapBefore = last_.south || last_.start;
    f.pointerDown = Pressed(tap, tapBefore);
    f.pointerHeld = tap;
    f.pointerUp = Pressed(tapBefore, tap);
    f.backPressed = Pressed(pad.east, last_.east);
    f.submit = Pressed(pad.start, last_.start);
    const Direction moved = FollowStick(pad);
    f.navUp = Pressed(pad.dpadUp, last_.dpadUp) || moved == Direction::Up;
    f.navDown = Pressed(pad.dpadDown, last_.dpadDown) || moved == Direction::Down;
    f.navLeft = Pressed(pad.dpadLeft, last_.dpadLeft) || moved == Direction::Left;
    f.navRight = Pressed(pad.dpadRight, last_.dpadRight) || moved == Direction::Right;
    last_ = pad;
    return f;
}

bool AnyPress(const InputFrame& f) {
    return f.pointerDown || f.backPressed || f.submit || f.navUp || f.navDown || f.navLeft || f.navRight ||
           f.navNext || f.navPrev;
}

}  // namespace vorla
