// SPDX-License-Identifier: MIT
// Draws the live world and its interface with OpenGL 3.3 core or OpenGL ES 3.0, whichever context is
// current when it is created: the shaders are one source with the #version line chosen at run time.
//
// It only reads the platform's data: the render world's renderers, main camera, lights and sky
// settings, the particle systems, and the canvases of the interface. Meshes are tessellated once per
// description and drawn instanced, one draw per mesh, with colour and material values per instance.
//
// Sizes: Render takes the framebuffer in pixels; the interface is laid out in Input's screen units
// (the window's), so on a high-density screen the framebuffer may be larger and the interface is
// scaled up to it.
//
//   std::string error;
//   auto renderer = GlRenderer::Create({.getProcAddress = glfwGetProcAddress}, error);
//   if (!renderer) { std::fprintf(stderr, "vorla: %s\n", error.c_str()); return 1; }
//   ...
//   renderer->Render(engine, fbWidth, fbHeight);   // then swap buffers
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorla {

class Engine;

using GlProc = void (*)();
// glfwGetProcAddress and eglGetProcAddress have this shape.
using GlProcLoader = GlProc (*)(const char* name);

struct GlConfig {
    // Finds the GL entry points of the current context. Required.
    GlProcLoader getProcAddress = nullptr;
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // UTF-8 characters whose glyphs are baked in both faces while the renderer is made; any other
    // is baked by the first frame that shows it.
    std::string bakeAtLoad = {};
    // Characters baked in both faces a slice at a time at the start of each frame after that, in
    // order, so the texts that open later find their glyphs ready.
    std::string bakeLater = {};
};

struct FrameStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

class GlRenderer {
public:
    // Needs a current context of GL 3.3 core or later, or ES 3.0 or later. On failure returns null
    // and sets `error` to one line (a missing font names the package that provides it).
    static std::unique_ptr<GlRenderer> Create(const GlConfig& config, std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // One frame into the framebuffer bound now (the window's): the shadow map, sky, world, the runner's
    // contact shadow, particles, UI.
    void Render(Engine& engine, int framebufferWidth, int framebufferHeight);
    // Of the last Render or RenderFloor.
    FrameStats stats() const;
    // The first light's shadow map, on unless switched off (the benchmark times the frame without it).
    void SetShadows(bool on);

    // The framebuffer's pixels as RGBA rows from the top; call before swapping buffers.
    bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgbaTopDown) const;

    // The benchmark's floor: what the main camera sees now, merged into one static mesh of
    // world-space triangles with their colours (PrepareFloor, not meant to be timed), then drawn with
    // one trivial lit shader and nothing else (RenderFloor, one draw call). RenderFloor prepares first
    // when the world moved since the last PrepareFloor.
    void PrepareFloor(Engine& engine);
    void RenderFloor(Engine& engine, int framebufferWidth, int framebufferHeight);

    // "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ...": the context's version string.
    const std::string& contextVersion() const;

private:
    struct Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorla
