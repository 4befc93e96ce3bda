// SPDX-License-Identifier: MIT
// What the player did this frame, as the frontend fed it. Game code only reads; the desktop window,
// the browser and vorla-sim's scripted taps write one InputFrame per frame.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace vorla {

struct InputFrame {
    bool pointerDown = false;  // the primary pointer went down this frame
    bool pointerHeld = false;
    bool pointerUp = false;
    Vec2 pointerPosition;      // pixels, (0, 0) bottom left
    bool buttonDown[2] = {};
    bool buttonHeld[2] = {};
    bool buttonUp[2] = {};
    float mouseX = 0, mouseY = 0, scrollWheel = 0;
    bool backPressed = false;  // Esc on the desktop
    // Keys for keyboard navigation of the UI.
    bool navUp = false, navDown = false, navLeft = false, navRight = false, navNext = false, navPrev = false;
    bool submit = false;
};

class Input {
public:
    static bool PointerDown() { return frame_.pointerDown; }
    static bool PointerHeld() { return frame_.pointerHeld; }
    static bool PointerUp() { return frame_.pointerUp; }
    static Vec2 PointerPosition() { return frame_.pointerPosition; }
    static bool ButtonDown(int b) { return b >= 0 && b < 2 && frame_.buttonDown[b]; }
    static bool Button(int b) { return b >= 0 && b < 2 && frame_.buttonHeld[b]; }
    static bool ButtonUp(int b) { return b >= 0 && b < 2 && frame_.buttonUp[b]; }
    // "Mouse X", "Mouse Y" and "Mouse ScrollWheel"; any other name reads 0.
    static float Axis(std::string_view name);
    static bool BackPressed() { return frame_.backPressed; }
    static const InputFrame& frame() { return frame_; }

    static bool cursorVisible() { return cursorVisible_; }
    static void SetCursorVisible(bool v) { cursorVisible_ = v; }
    static bool cursorLocked() { return cursorLocked_; }
    static void SetCursorLocked(bool v) { cursorLocked_ = v; }

    static float dpi() { return dpi_; }
    static int screenWidth() { return screenWidth_; }
    static int screenHeight() { return screenHeight_; }

    // Frontend side.
    static void Feed(const InputFrame& frame) { frame_ = frame; }
    static void SetScreen(int width, int height, float dpi) {
        screenWidth_ = width;
        screenHeight_ = height;
        dpi_ = dpi;
    }
    // Marks the tap as taken by a control, so the game below does not also see it.
    static void ConsumePointer() { frame_.pointerDown = false; }
    // Marks the back press as handled (a panel closed on it), so nothing else answers it this frame.
    static void ConsumeBack() { frame_.backPressed = false; }

private:
    static inline InputFrame frame_{};
    static inline bool cursorVisible_ = true;
    static inline bool cursorLocked_ = false;
    static inline float dpi_ = 160;
    static inline int screenWidth_ = 540;
    static inline int screenHeight_ = 960;
};

inline float Input::Axis(std::string_view name) {
    if (name == "Mouse X") return frame_.mouseX;
    if (name == "Mouse Y") return frame_.mouseY;
    if (name == "Mouse ScrollWheel") return frame_.scrollWheel;
    return 0;
}

}  // namespace vorla
