// SPDX-License-Identifier: MIT
#include "backends/web/web_input.h"

#include <utility>

namespace vorla {

namespace {

constexpr float kMotionScale = 0.1f;  // "Mouse X"/"Mouse Y" per CSS pixel moved
constexpr float kWheelNotch = 100;    // deltaY of one notch, in the browser's pixel mode
constexpr float kWheelScale = 0.1f;   // "Mouse ScrollWheel" per notch
// Browsers send their made-up mouse events within a few hundred milliseconds of the touch.
constexpr double kTouchShadowMs = 1000;
constexpr Vec2 kOffScreen{-1, -1};

}  // namespace

bool WebInput::TouchRecently(double now) const {
    // With the last finger lifted at 5000 ms, mouse buttons are ignored until 6000 ms. While a
    // finger is down they are ignored however long it stays.
    return finger_ != kNoFinger || now - lastTouch_ < kTouchShadowMs;
}

void WebInput::TouchStarted(long id, Vec2 css, double now) {
    lastTouch_ = now;
    commands_.userActed = true;
    // A further finger still refreshes lastTouch_ and counts as user action, but it neither moves
    // nor presses the pointer.
    if (finger_ != kNoFinger) return;
    finger_ = id;
    position_ = css;
    pointer_.Press(true);
}

void WebInput::TouchMoved(long id, Vec2 css) {
    if (id == finger_) position_ = css;
}

void WebInput::TouchEnded(long id, double now) {
    lastTouch_ = now;
    if (id != finger_) return;
    finger_ = kNoFinger;
    pointer_.Press(false);
}

void WebInput::MouseButton(int button, bool pressed, Vec2 css, double now) {
    if (TouchRecently(now)) return;
    position_ = css;
    if (button == 0) pointer_.Press(pressed);
    if (button == 2) right_.Press(pressed);
    if (pressed) commands_.userActed = true;
}

void WebInput::MouseMoved(Vec2 css) {
    if (finger_ == kNoFinger) position_ = css;
}

// Events add up until TakeFrame: a deltaY of 200 is two notches and leaves -0.2.
void WebInput::Wheel(double deltaY) {
    // Wheel down scrolls content down, which "Mouse ScrollWheel" gives as negative.
    scroll_ -= static_cast<float>(deltaY / kWheelNotch) * kWheelScale;
    commands_.userActed = true;
}

bool WebInput::Key(std::string_view key, bool pressed, bool repeat, bool shift) {
    const bool tap = key == " " || key == "Enter";
    // Key repeats are harmless here, since the latch sets `down` only when it was not held. Space
    // and Enter share this one latch.
    if (tap) keyTap_.Press(pressed);
    if (!pressed) return tap;
    commands_.userActed = true;
    // Arrows and Tab are tested before `repeat`, so holding one keeps moving the focus. The keys
    // after that test act once per press. Space matches no branch and is claimed through `tap`.
    if (key == "ArrowUp")
        frame_.navUp = true;
    else if (key == "ArrowDown")
        frame_.navDown = true;
    else if (key == "ArrowLeft")
        frame_.navLeft = true;
    else if (key == "ArrowRight")
        frame_.navRight = true;
    else if (key == "Tab")
        (shift ? frame_.navPrev : frame_.navNext) = true;
    else if (repeat)
        return tap;
    else if (key == "Escape")
        frame_.backPressed = true;
    else if (key == "Enter")
        frame_.submit = true;
    else if (key == "m" || key == "M")
        commands_.toggleMute = true;
    else
        return tap;
    return true;
}

// A latch that was held reports its `up` in the next frame; one that was not held is unaffected.
void WebInput::ReleaseAll() {
    finger_ = kNoFinger;
    pointer_.Press(false);
    right_.Press(false);
    keyTap_.Press(false);
}

InputFrame WebInput::TakeFrame(float cssHeight) {
    InputFrame frame = std::exchange(frame_, InputFrame{});
    // The edges count as activity too, so a release frame still reports the real position although
    // nothing is held any more.
    const bool pointerActive = pointer_.down || pointer_.up || pointer_.held;
    const bool keyActive = keyTap_.down || keyTap_.up || keyTap_.held;
    frame.pointerDown = pointer_.down || keyTap_.down;
    frame.pointerHeld = pointer_.held || keyTap_.held;
    frame.pointerUp = pointer_.up || keyTap_.up;
    // A tap from the keys alone is placed off screen so that it hits no control. Otherwise y is
    // flipped: at height 600, a css y of 100 becomes 500.
    frame.pointerPosition =
        keyActive && !pointerActive ? kOffScreen : Vec2{position_.x, cssHeight - position_.y};
    frame.buttonDown[0] = pointer_.down;
    frame.buttonHeld[0] = pointer_.held;
    frame.buttonUp[0] = pointer_.up;
    frame.buttonDown[1] = right_.down;
    frame.buttonHeld[1] = right_.held;
    frame.buttonUp[1] = right_.up;
    // Moving 10 pixels right gives 1.0. The y operands are swapped because css y grows downwards.
    frame.mouseX = (position_.x - lastPosition_.x) * kMotionScale;
    frame.mouseY = (lastPosition_.y - position_.y) * kMotionScale;
    frame.scrollWheel = std::exchange(scroll_, 0.0f);
    lastPosition_ = position_;
    // Only the edges are cleared. `held` carries over, so a long press gives `down` in one frame
    // and stays held in the following ones.
    for (Latch* l : {&pointer_, &right_, &keyTap_}) l->down = l->up = false;
    return frame;
}

// Commands are kept apart from the frame, so TakeFrame does not clear them and they wait until
// taken here.
PageCommands WebInput::TakeCommands() { return std::exchange(commands_, PageCommands{}); }

}  // namespace vorla
