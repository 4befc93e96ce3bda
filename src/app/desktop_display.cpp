#include "app/desktop_display.h"

namespace vorla {

namespace {

// What the screens show only as play goes on: the score's and the coins' digits as they grow, the
// daily reward's countdown. The first frame bakes the glyphs of what it shows itself.
constexpr const char* kBakedAtLoad = "0123456789:";

}  // namespace

std::optional<DesktopDisplay> DesktopDisplay::Open(const WindowConfig& config, std::string& error) {
    DesktopDisplay d;
    d.window = GlfwWindow::Open(config, error);
    if (!d.window) return std::nullopt;
    GlConfig gl;
    gl.getProcAddress = GlfwWindow::procLoader();
    gl.bakeAtLoad = kBakedAtLoad;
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
