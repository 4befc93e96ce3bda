// SPDX-License-Identifier: MIT
#include "app/desktop_display.h"

namespace vorla {

std::optional<DesktopDisplay> DesktopDisplay::Open(const WindowConfig& config, std::string& error) {
    DesktopDisplay d;
    d.window = GlfwWindow::Open(config, error);
    if (!d.window) return std::nullopt;
    GlConfig gl;
    gl.getProcAddress = GlfwWindow::procLoader();
    d.renderer = GlRenderer::Create(gl, error);
    if (!d.renderer) return std::nullopt;
    return d;
}

bool DesktopDisplay::Render(Engine& engine) {
    const ScreenSize fb = window->framebufferSize();
    if (fb.width <= 0 || fb.height <= 0) return false;
    renderer->Render(engine, fb.width, fb.height);
    return true;
}

void FinishGl() {
    using Finish = void (*)();
    static const auto finish = reinterpret_cast<Finish>(GlfwWindow::procLoader()("glFinish"));
    if (finish) finish();
}

}  // namespace vorla
