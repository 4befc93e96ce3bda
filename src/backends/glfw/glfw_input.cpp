// SPDX-License-Identifier: MIT
#include "backends/glfw/glfw_input.h"

#include <GLFW/glfw3.h>

#include <utility>

#include "platform/log.h"

namespace vorla {

namespace {

// Window events pile up between frames in latches, flags and a running wheel sum, and `TakeFrame`
// folds them into one InputFrame and clears whatever lasts a single frame. Mouse buttons, Space
// and Enter pass through latches, which keep the edges as well as the current state, while
// navigation, back and submit are plain flags in `keys_`. `PollGamepads` merges the pads into
// `pads_`, so it has to run before `TakeFrame` for a pad's press to count in that frame. Window
// commands gather separately until `TakeCommands` drains them.
constexpr float kMotionScale = 0.1f;  // "Mouse X"/"Mouse Y" per screen unit moved
constexpr float kWheelScale = 0.1f;   // "Mouse ScrollWheel" per notch
// Where a key tap points: outside every control, so it reaches the game as a plain tap.
constexpr Vec2 kOffScreen{-1, -1};

// Adds the presses and the held tap of `from` to those of `into`.
void AddPresses(InputFrame& into, const InputFrame& from) {
    // Or-ing lets several pads and the keyboard share a control without one source's idle state
    // erasing another's press. Fields not listed, such as the pointer position, keep what `into`
    // had.
    into.pointerDown |= from.pointerDown;
    into.pointerHeld |= from.pointerHeld;
    into.pointerUp |= from.pointerUp;
    into.backPressed |= from.backPressed;
    into.submit |= from.submit;
    into.navUp |= from.navUp;
    into.navDown |= from.navDown;
    into.navLeft |= from.navLeft;
    into.navRight |= from.navRight;
}

}  // namespace

// Edges rise only when the state changes, so a key's auto-repeat gives no second `down` and a
// stray release gives no `up`. A press and release within one frame leave `down` and `up` true
// with `held` false.
void GlfwInput::Latch::Set(bool pressed) {
    if (pressed && !held) down = true;
    if (!pressed && held) up = true;
    held = pressed;
}

void GlfwInput::CursorMoved(double x, double y) { cursor_ = {static_cast<float>(x), static_cast<float>(y)}; }

void GlfwInput::MouseButton(int button, bool pressed) {
    const int index = button == GLFW_MOUSE_BUTTON_LEFT ? 0 : button == GLFW_MOUSE_BUTTON_RIGHT ? 1 : -1;
    if (index < 0) return;
    mouse_[index].Set(pressed);
    if (pressed) commands_.userActed = true;
}

void GlfwInput::Scrolled(double yOffset) {
    // Wheel events add up until the frame is taken: three events of one notch give 0.3.
    scroll_ += static_cast<float>(yOffset) * kWheelScale;
    commands_.userActed = true;
}

void GlfwInput::Key(int key, bool pressed, bool repeat, bool shift) {
    // The latches need releases too, so they are fed before the early return below.
    if (key == GLFW_KEY_SPACE) space_.Set(pressed);
    if (key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER) enter_.Set(pressed);
    if (!pressed) return;
    commands_.userActed = true;
    // Holding a navigation key walks the focus on; the rest act once per press.
    switch (key) {
        case GLFW_KEY_UP:
            keys_.navUp = true;
            break;
        case GLFW_KEY_DOWN:
            keys_.navDown = true;
            break;
        case GLFW_KEY_LEFT:
            keys_.navLeft = true;
            break;
        case GLFW_KEY_RIGHT:
            keys_.navRight = true;
            break;
        case GLFW_KEY_TAB:
            (shift ? keys_.navPrev : keys_.navNext) = true;
            break;
        default:
            break;
    }
    if (repeat) return;
    switch (key) {
        case GLFW_KEY_ESCAPE:
            keys_.backPressed = true;
            break;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            keys_.submit = true;
            break;
        case GLFW_KEY_F11:
            commands_.toggleFullscreen = true;
            break;
        case GLFW_KEY_M:
            commands_.toggleMute = true;
            break;
        default:
            break;
    }
}

void GlfwInput::ReleaseAll() {
    // Setting a held latch to false raises `up`, so the next frame reports a proper release;
    // latches not held stay as they are.
    for (Latch& l : mouse_) l.Set(false);
    space_.Set(false);
    enter_.Set(false);
}

GamepadState GlfwInput::PadState(const unsigned char* buttons, const float* axes) {
    GamepadState pad;
    pad.south = buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
    pad.east = buttons[GLFW_GAMEPAD_BUTTON_B] == GLFW_PRESS;
    pad.start = buttons[GLFW_GAMEPAD_BUTTON_START] == GLFW_PRESS;
    pad.dpadUp = buttons[GLFW_GAMEPAD_BUTTON_DPAD_UP] == GLFW_PRESS;
    pad.dpadDown = buttons[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] == GLFW_PRESS;
    pad.dpadLeft = buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
    pad.dpadRight = buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
    pad.stickX = axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    pad.stickY = -axes[GLFW_GAMEPAD_AXIS_LEFT_Y];  // GLFW's y grows downwards
    return pad;
}

void GlfwInput::PollGamepads(bool focused) {
    static_assert(kPadSlots == GLFW_JOYSTICK_LAST + 1, "one gamepad mapping per joystick slot");
    for (int slot = 0; slot < kPadSlots; ++slot) {
        GLFWgamepadstate raw{};
        const bool connected = glfwJoystickIsGamepad(slot) && glfwGetGamepadState(slot, &raw);
        // Comparing with the last known state logs a pad once per change, not on every poll.
        if (connected != padConnected_[slot]) {
            const char* name = connected ? glfwGetGamepadName(slot) : nullptr;
            Log::Info({connected ? "gamepad connected: " : "gamepad disconnected", name ? name : ""});
            padConnected_[slot] = connected;
        }
        // A pad that went away reads as idle, so what it held is let go.
        const GamepadState pad = connected && focused ? PadState(raw.buttons, raw.axes) : GamepadState{};
        const InputFrame f = padMappings_[slot].Next(pad);
        if (AnyPress(f)) commands_.userActed = true;
        AddPresses(pads_, f);
    }
}

InputFrame GlfwInput::TakeFrame(int screenHeight) {
    InputFrame frame = std::exchange(keys_, InputFrame{});
    const InputFrame pads = std::exchange(pads_, InputFrame{});
    AddPresses(frame, pads);  // the pointer fields are set below, with the keys and the mouse
    const Latch& m = mouse_[0];
    // Pad taps join Space and Enter here, so they follow the same off-screen rule.
    const bool keyDown = space_.down || enter_.down || pads.pointerDown;
    const bool keyHeld = space_.held || enter_.held || pads.pointerHeld;
    const bool keyUp = space_.up || enter_.up || pads.pointerUp;
    frame.pointerDown = m.down || keyDown;
    frame.pointerHeld = m.held || keyHeld;
    frame.pointerUp = m.up || keyUp;
    // The game's y grows upwards: on a screen 800 units tall, a cursor at y 100 becomes 700.
    const Vec2 cursor{cursor_.x, static_cast<float>(screenHeight) - cursor_.y};
    // Any mouse activity keeps the real cursor position, even while Space is held. `keyUp` is
    // included so that a key tap's release lands at the same off-screen point as its press.
    const bool keyOnly = !m.active() && (keyDown || keyHeld || keyUp);
    frame.pointerPosition = keyOnly ? kOffScreen : cursor;
    // These come from the mouse alone, so a Space tap sets `pointerDown` but not `buttonDown[0]`.
    for (int b = 0; b < 2; ++b) {
        frame.buttonDown[b] = mouse_[b].down;
        frame.buttonHeld[b] = mouse_[b].held;
        frame.buttonUp[b] = mouse_[b].up;
    }
    frame.mouseX = (cursor_.x - lastCursor_.x) * kMotionScale;
    // The operands are swapped to turn y upwards: moving from y 100 to y 80 gives 2.
    frame.mouseY = (lastCursor_.y - cursor_.y) * kMotionScale;
    frame.scrollWheel = std::exchange(scroll_, 0.0f);
    lastCursor_ = cursor_;
    // Edges are dropped only after being copied into the frame; `held` carries over until a
    // release arrives.
    for (Latch& l : mouse_) l.NextFrame();
    space_.NextFrame();
    enter_.NextFrame();
    return frame;
}

WindowCommands GlfwInput::TakeCommands() { return std::exchange(commands_, WindowCommands{}); }

}  // namespace vorla
