// SPDX-License-Identifier: MIT
// Turns the window's mouse, touch and keyboard events into one InputFrame per frame.
//
// The left button (and a touch, which the window system hands over as the left button) is the primary
// pointer and button 0; the right button is button 1. Space and Enter tap as the pointer would, at a
// point off the screen so that no control takes the tap; Enter also submits the focused control. Esc
// is back, the arrows and Tab (Shift+Tab) move the keyboard focus. "Mouse X" and "Mouse Y" are the
// pointer's motion in tenths of a screen unit, y up; the wheel gives 0.1 a notch.
//
// A press and its release that both land between two frames show in the same frame, so a quick click
// is never lost.
//
// Gamepads, through GLFW's built-in mappings, are polled once a frame: A taps, B is back, Start is
// Enter, the D-pad and the left stick move the focus. Every joystick slot is looked at each time, so
// a pad plugged in or out during play counts at once.
#pragma once

#include <array>

#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/math.h"

namespace vorla {

// What the window does itself, besides the game's input.
struct WindowCommands {
    bool toggleFullscreen = false;  // F11
    bool toggleMute = false;        // M
    bool userActed = false;         // any key, click, touch or wheel turn
};

class GlfwInput {
public:
    // Event side, in the window's screen units with y down, as the window system reports them. `key`
    // and `button` are GLFW's codes.
    void CursorMoved(double x, double y);
    void MouseButton(int button, bool pressed);
    void Scrolled(double yOffset);
    void Key(int key, bool pressed, bool repeat, bool shift);
    // Releases everything held: a window that loses focus never hears the releases.
    void ReleaseAll();
    // Reads every connected gamepad into the coming frame; an unfocused window reads them as idle.
    void PollGamepads(bool focused);
    // GLFW's standard pad layout (a GLFWgamepadstate's buttons and axes) as the game reads a pad.
    static GamepadState PadState(const unsigned char* buttons, const float* axes);

    // The input of the coming frame, for a screen `screenHeight` units tall; starts the next frame's.
    InputFrame TakeFrame(int screenHeight);
    // The window's own commands since the last call.
    WindowCommands TakeCommands();

private:
    struct Latch {
        bool down = false, up = false, held = false;
        void Set(bool pressed);
        bool active() const { return down || up || held; }
        void NextFrame() { down = up = false; }
    };

    Vec2 cursor_;      // y down
    Vec2 lastCursor_;  // at the previous frame
    Latch mouse_[2];
    Latch space_, enter_;
    float scroll_ = 0;
    InputFrame keys_;                     // the frame's back, navigation and submit presses
    InputFrame pads_;                     // what the gamepads gave since the last frame
    static constexpr int kPadSlots = 16;  // GLFW's joystick slots
    std::array<GamepadMapping, kPadSlots> padMappings_;
    std::array<bool, kPadSlots> padConnected_{};
    WindowCommands commands_;
};

}  // namespace vorla
