// SPDX-License-Identifier: MIT
// A pad's states, frame after frame, and the input the game gets from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "backends/glfw/glfw_input.h"
#include "platform/gamepad.h"

namespace vorla {
namespace {

// The fields a pad may set, as words, so that a case reads as what the game sees frame by frame.
std::string Describe(const InputFrame& f) {
    // Words come out in the order of the calls below, whatever was pressed first, so an expected
    // string must keep that order: "down held submit". A frame that sets none of these fields
    // gives "".
    std::string s;
    auto add = [&s](bool on, const char* word) {
        if (on) s += (s.empty() ? "" : " ") + std::string(word);
    };
    add(f.pointerDown, "down");
    add(f.pointerHeld, "held");
    add(f.pointerUp, "up");
    add(f.backPressed, "back");
    add(f.submit, "submit");
    add(f.navUp, "nav-up");
    add(f.navDown, "nav-down");
    add(f.navLeft, "nav-left");
    add(f.navRight, "nav-right");
    return s;
}

// Fields not named in these initializers keep their defaults, so each helper changes only what it
// names from kIdle.
GamepadState South() { return {.south = true}; }
GamepadState Start() { return {.start = true}; }
GamepadState Both() { return {.south = true, .start = true}; }
GamepadState East() { return {.east = true}; }
GamepadState DpadDown() { return {.dpadDown = true}; }
// Positive y is up here, the reverse of GLFW's axis.
GamepadState Stick(float x, float y) { return {.stickX = x, .stickY = y}; }
const GamepadState kIdle{};

TEST(GamepadMapping, TurnsPadStatesIntoTheGamesInput) {
    struct Frame {
        GamepadState pad;
        const char* seen;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // The stick cases pin two thresholds: 0.6 pushes and 0.49 does not, while after a push 0.4 is
    // still too far out to arm the next one and 0.2 is near enough. Turning straight to another
    // direction needs no stop at the centre: 0.9 up and then 0.7 down gives "nav-down" at once.
    // For A and Start together, the pointer goes up only when both are released.
    const Case cases[] = {
        {"A taps as Space does", {{South(), "down held"}, {South(), "held"}, {kIdle, "up"}, {kIdle, ""}}},
        {"Start taps and presses the focused control once",
         {{Start(), "down held submit"}, {Start(), "held"}, {kIdle, "up"}}},
        {"A and Start are one finger",
         {{South(), "down held"}, {Both(), "held submit"}, {Start(), "held"}, {kIdle, "up"}}},
        {"B is back, once per press", {{East(), "back"}, {East(), ""}, {kIdle, ""}, {East(), "back"}}},
        {"the D-pad moves the focus once per press",
         {{DpadDown(), "nav-down"}, {DpadDown(), ""}, {kIdle, ""}, {DpadDown(), "nav-down"}}},
        {"the stick moves the focus once per push, up being up",
         {{Stick(0, 0.8f), "nav-up"}, {Stick(0, 0.9f), ""}, {Stick(0, -0.7f), "nav-down"}, {kIdle, ""}}},
        {"the stick must come back near the centre to push again",
         {{Stick(0.6f, 0), "nav-right"},
          {Stick(0.4f, 0), ""},
          {Stick(0.6f, 0), ""},
          {Stick(0.2f, 0), ""},
          {Stick(0.6f, 0), "nav-right"}}},
        {"a diagonal push moves along its stronger axis only",
         {{Stick(-0.7f, 0.55f), "nav-left"}, {Stick(0.55f, -0.7f), "nav-down"}}},
        {"a resting stick's drift moves nothing", {{Stick(0.45f, -0.3f), ""}, {Stick(-0.2f, 0.49f), ""}}},
        {"a pad unplugged while A is held lets go", {{South(), "down held"}, {kIdle, "up"}}},
    };
    for (const Case& c : cases) {
        // The mapping remembers earlier frames, so each case gets a new one; a button left held by
        // one case would otherwise hide the first press of the next.
        GamepadMapping mapping;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(Describe(mapping.Next(c.frames[i].pad)), c.frames[i].seen) << c.name << ", frame " << i;
    }
}

TEST(GamepadMapping, PressesCountAsThePlayerActing) {
    // One mapping serves all four calls, and their order matters: the second South is a hold only
    // because the first came before it.
    GamepadMapping mapping;
    EXPECT_TRUE(AnyPress(mapping.Next(South())));
    EXPECT_FALSE(AnyPress(mapping.Next(South()))) << "holding is not a new press";
    EXPECT_FALSE(AnyPress(mapping.Next(kIdle))) << "letting go is not a press";
    // A push of the stick counts as well, with no button down.
    EXPECT_TRUE(AnyPress(mapping.Next(Stick(0.9f, 0))));
}

TEST(GlfwPad, ReadsTheStandardLayoutWithUpBeingUp) {
    // Indexed by GLFW's own constants, hence LAST + 1 elements. Zero is GLFW_RELEASE and a centred
    // axis, so only what is set below is active.
    unsigned char buttons[GLFW_GAMEPAD_BUTTON_LAST + 1] = {};
    float axes[GLFW_GAMEPAD_AXIS_LAST + 1] = {};
    buttons[GLFW_GAMEPAD_BUTTON_A] = buttons[GLFW_GAMEPAD_BUTTON_START] = GLFW_PRESS;
    buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
    axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.25f;
    axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -1.0f;  // GLFW: pushed away from the player
    axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 1.0f;  // the right stick moves nothing
    // Called on plain arrays without a GlfwInput object, so the test needs no window and no pad.
    const GamepadState pad = GlfwInput::PadState(buttons, axes);
    EXPECT_TRUE(pad.south && pad.start && pad.dpadLeft);
    EXPECT_FALSE(pad.east || pad.dpadUp || pad.dpadDown || pad.dpadRight);
    EXPECT_FLOAT_EQ(pad.stickX, 0.25f);
    // The sign is turned: -1 from GLFW becomes 1. Reading the right stick's 1 in its place would
    // fail here.
    EXPECT_FLOAT_EQ(pad.stickY, 1.0f);
}

}  // namespace
}  // namespace vorla
