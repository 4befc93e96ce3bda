// SPDX-License-Identifier: MIT
// Turns the page's touch, mouse and keyboard events into one InputFrame per frame.
//
// Touch is the primary pointer: the first finger down is the pointer until it lifts, and further
// fingers are ignored. The mouse compatibility events a browser makes up after a touch are ignored
// too, so one tap is one press. The mouse's left button is the pointer and button 0, the right one
// button 1. The keys are the desktop's: Space and Enter tap (off every control), Enter also submits,
// Esc is back, arrows and Tab (Shift+Tab) move the focus, M is the sound switch. The browser's back
// gesture is the game's back too.
//
// Positions come in CSS pixels from the canvas's top left; the frame has them y up. A press and its
// release that both come between two frames show in the same frame, so a quick tap is never lost.
#pragma once

#include <string_view>

#include "platform/input.h"
#include "platform/math.h"

namespace vorla {

struct PageCommands {
    bool toggleMute = false;  // M
    bool userActed = false;   // any key, click or touch
};

class WebInput {
public:
    // Event side. `id` is the touch's identifier; `now` the event's time in milliseconds.
    void TouchStarted(long id, Vec2 css, double now);
    void TouchMoved(long id, Vec2 css);
    void TouchEnded(long id, double now);
    void MouseButton(int button, bool pressed, Vec2 css, double now);
    void MouseMoved(Vec2 css);
    void Wheel(double deltaY);
    // The DOM's KeyboardEvent.key; true when the key is the game's (the page then does nothing else).
    bool Key(std::string_view key, bool pressed, bool repeat, bool shift);
    void Back() { frame_.backPressed = true; }
    // Releases everything held: a hidden page never hears the releases.
    void ReleaseAll();

    // The input of the coming frame, for a canvas `cssHeight` pixels tall; starts the next frame's.
    InputFrame TakeFrame(float cssHeight);
    PageCommands TakeCommands();

private:
    struct Latch {
        bool down = false, up = false, held = false;
        void Press(bool pressed) {
            down = down || (pressed && !held);
            up = up || (!pressed && held);
            held = pressed;
        }
    };
    static constexpr long kNoFinger = -1;

    bool TouchRecently(double now) const;

    Latch pointer_, right_, keyTap_;
    Vec2 position_, lastPosition_;  // css, y down
    long finger_ = kNoFinger;
    double lastTouch_ = -1e9;
    float scroll_ = 0;
    InputFrame frame_;  // the frame's keys and back
    PageCommands commands_;
};

}  // namespace vorla
