// SPDX-License-Identifier: MIT
// What a window shows while the game is held for it, having lost the focus: the game stands still under
// a shade with a play sign until the player taps or presses a key, then 3, 2, 1 count down on real time
// and play goes on, never at once under the player's finger. It lies outside the game's states: the
// time scale holds the game, and no press the pause takes, nor any during the count, reaches the game.
#pragma once

#include "platform/input.h"

namespace vorla {

class Engine;
class Label;
class SceneObject;

class PauseScreen {
public:
    static constexpr float kCountInSeconds = 3;  // "3", "2" and "1", a second each

    explicit PauseScreen(Engine& engine) : engine_(engine) {}
    ~PauseScreen();
    PauseScreen(const PauseScreen&) = delete;
    PauseScreen& operator=(const PauseScreen&) = delete;

    // Holds the game and shows the screen; again while held, it waits for a new press.
    void Pause();
    // This frame's input and the real time since the last frame; returns what the game may see.
    InputFrame Filter(const InputFrame& input, float realDelta);

    bool held() const { return root_ != nullptr; }  // waiting for a press or counting in
    bool countingIn() const { return countLeft_ > 0; }

private:
    static bool IsPress(const InputFrame& input);
    void Show();
    void Resume();
    void ShowCount();

    Engine& engine_;
    SceneObject* root_ = nullptr;
    SceneObject* play_ = nullptr;
    Label* count_ = nullptr;
    float resumeScale_ = 1;
    float countLeft_ = 0;
};

}  // namespace vorla
