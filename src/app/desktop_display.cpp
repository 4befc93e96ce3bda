// SPDX-License-Identifier: MIT
#include "app/desktop_display.h"

#include "backends/gl/gl_api.h"
#include "text/dictionary_controller.h"

namespace vorla {

namespace {

// What the screens show only as play goes on: the score's and the coins' digits as they grow, the
// daily reward's countdown. The first frame bakes the glyphs of what it shows itself.
constexpr const char* kBakedAtLoad = "0123456789:";

// The symbols the scenes draw as text, the instructions' first, and the exit question's opening mark.
constexpr const char* kSymbols = "\u21C8\u26A0\u21B1\u21BB\u2302\u263A\u2699\u266A\u266B\u00BF";

// Bands of a gradient cleared one by one: a sky with no shader, so it shows before anything is built.
constexpr int kSkyBands = 48;

// Every character the screens' texts use: the symbols and the tables first (the instructions open
// early on a first start), then the rest of printable ASCII for names and numbers.
std::string BakedLater() {
    std::string text = kSymbols;
    for (const DictionaryController::Table& table :
         {DictionaryController::English(), DictionaryController::Spanish()})
        for (const auto& [id, words] : table) text += words;
    for (char c = ' '; c <= '~'; ++c) text += c;
    return text;
}

}  // namespace

std::optional<DesktopDisplay> DesktopDisplay::Open(const WindowConfig& config, std::string& error) {
    DesktopDisplay d;
    d.window = GlfwWindow::Open(config, error);
    if (!d.window) return std::nullopt;
    GlConfig gl;
    gl.getProcAddress = GlfwWindow::procLoader();
    gl.bakeAtLoad = kBakedAtLoad;
    gl.bakeLater = BakedLater();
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

void DesktopDisplay::ShowSky(Color top, Color bottom) {
    static const GlApi gl = [] {
        GlApi api;
        std::string missing;
        api.Load(GlfwWindow::procLoader(), missing);  // the renderer has already found every one
        return api;
    }();
    const ScreenSize fb = window->framebufferSize();
    if (fb.width > 0 && fb.height > 0) {
        // As the renderer's sky: its top colour above the middle, eased into the bottom colour below.
        gl.Viewport(0, 0, fb.width, fb.height);
        gl.ClearColor(top.r, top.g, top.b, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.Enable(GL_SCISSOR_TEST);
        const int half = fb.height / 2;
        for (int band = 0; band < kSkyBands; ++band) {
            const int y0 = half * band / kSkyBands, y1 = half * (band + 1) / kSkyBands;
            if (y1 <= y0) continue;
            const float x = (static_cast<float>(band) + 0.5f) / kSkyBands, t = x * x * (3 - 2 * x);
            gl.Scissor(0, y0, fb.width, y1 - y0);
            gl.ClearColor(bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                          bottom.b + (top.b - bottom.b) * t, 1);
            gl.Clear(GL_COLOR_BUFFER_BIT);
        }
        gl.Disable(GL_SCISSOR_TEST);
    }
    window->SwapBuffers();
}

void FinishGl() {
    using Finish = void (*)();
    static const auto finish = reinterpret_cast<Finish>(GlfwWindow::procLoader()("glFinish"));
    if (finish) finish();
}

}  // namespace vorla
