// SPDX-License-Identifier: MIT
// The browser game: the canvas, WebGL 2 renderer, OpenAL sound (Web Audio) and localStorage around one
// engine. Each animation frame adds the real time since the last (at most 0.1 s) and runs the steps of
// the scene's rate now due, as the desktop does, then draws. A hidden page pauses the game and its
// sound until it is shown again.
//
// With bench on, it instead plays the first level (or the given scene) with the autopilot at a fixed
// step into a 720x1280 buffer, and times each frame from the start of its callback to a 1x1 read of
// the drawn pixels, which waits for the drawing to finish.
#pragma once

#include <memory>
#include <string>

#include "app/web_options.h"

namespace vorla {

class WebSession {
public:
    // Null, with `error` set to one line for the page, when the game cannot start (no WebGL 2).
    static std::unique_ptr<WebSession> Start(const WebOptions& options, std::string& error);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // One animation frame. False once the game has ended (the player confirmed the exit dialog).
    bool Frame();
    // The browser's back: the game's back in the coming frame.
    void Back();

    // {scene, state, score, best, coins, frames, msPerFrame, gl}, plus the bench's result once it has one.
    std::string StatusJson() const;
    // The usable, uncovered controls: [{name, x, y, width, height}] in CSS pixels from the top left.
    std::string ControlsJson() const;

    struct Parts;

private:
    explicit WebSession(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> p_;
};

}  // namespace vorla
