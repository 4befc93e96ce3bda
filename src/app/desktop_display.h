// SPDX-License-Identifier: MIT
// The window and its renderer, opened together: what the desktop game and the render benchmark draw on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backends/gl/gl_renderer.h"
#include "backends/glfw/glfw_window.h"
#include "platform/math.h"

namespace vorla {

struct DesktopDisplay {
    std::unique_ptr<GlfwWindow> window;
    std::unique_ptr<GlRenderer> renderer;

    // Null members never come back: on failure returns nullopt and sets `error` to one line (no display,
    // no GL 3.3 / ES 3.0 context, a missing font and its package).
    static std::optional<DesktopDisplay> Open(const WindowConfig& config, std::string& error);

    // Draws the engine's frame into the window (nothing while it is minimised); the caller swaps.
    bool Render(Engine& engine);
    // Shows a sky from `top` to `bottom` and nothing else, for a window that has no engine to draw yet.
    void ShowSky(Color top, Color bottom);
};

// Waits for the GL commands sent so far to finish: timings then measure the drawing, not its queueing.
void FinishGl();

}  // namespace vorla
