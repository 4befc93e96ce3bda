// SPDX-License-Identifier: MIT
// Game time as the behaviours see it. The engine advances it once per frame; a time scale of 0 pauses
// the game (frame time 0, game time stands still) while frames go on.
#pragma once

#include <cstdint>

namespace vorla {

struct TimeState {
    float deltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = 30;
    float timeScale = 1;
    bool started = false;
};

class Time {
public:
    // Duration of this frame in seconds of game time.
    static float deltaTime() { return state_.deltaTime; }
    // Game time since the engine started, in seconds.
    static float time() { return static_cast<float>(state_.time); }
    static double timeAsDouble() { return state_.time; }
    // Real time since the engine started, in seconds, whatever the time scale: for what moves while
    // the game is paused (the interface's own motion, a count-in).
    static double unscaledTime() { return state_.unscaledTime; }
    // Frames since the engine started; the first frame is 0.
    static std::uint64_t frameCount() { return state_.frameCount; }
    static int targetFrameRate() { return state_.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { state_.targetFrameRate = fps; }
    static float timeScale() { return state_.timeScale; }
    static void SetTimeScale(float scale) { state_.timeScale = scale < 0 ? 0 : scale; }

private:
    friend class Engine;
    static void Reset() { state_ = {}; }
    // Called at the start of every frame with the real time since the previous one.
    static void Advance(float realDelta) {
        state_.deltaTime = realDelta * state_.timeScale;
        if (state_.started) {
            state_.time += state_.deltaTime;
            state_.unscaledTime += realDelta;
            ++state_.frameCount;
        }
        state_.started = true;
    }
    static inline TimeState state_{};
};

}  // namespace vorla
