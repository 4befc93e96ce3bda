// SPDX-License-Identifier: MIT
// The desktop window: a resizable portrait window with an OpenGL 3.3 core context (OpenGL ES 3.0 when
// the driver offers no desktop GL), its input, full screen and the screen's size and density.
//
// Sizes: the window's size is in screen units, the ones the pointer reports and the interface is laid
// out in; the framebuffer is in pixels and is larger on a high-density screen that scales windows.
// Sizes, content scale and the monitor's density are kept as GLFW's callbacks report them: asking the
// window system each frame costs round trips to the X server.
#pragma once

#include <memory>
#include <string>

#include "backends/glfw/glfw_input.h"
#include "platform/input.h"

struct GLFWwindow;

namespace vorla {

struct WindowConfig {
    int width = 540, height = 960;  // screen units
    // The size was chosen by the player: keep it even when it is larger than the screen.
    bool exactSize = false;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Vorla";
};

struct ScreenSize {
    int width = 0, height = 0;
};

class GlfwWindow {
public:
    using ProcLoader = void (*(*)(const char*))();

    // Opens the window with its context current. On failure returns null and sets `error` to one line
    // that says what to do (no display, no usable GL context).
    static std::unique_ptr<GlfwWindow> Open(const WindowConfig& config, std::string& error);
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // Handles the events that came since the last call and returns the input of the coming frame.
    InputFrame Poll();
    // F11, M and whether the player touched anything, since the last call.
    WindowCommands TakeCommands() { return input_.TakeCommands(); }
    bool closeRequested() const;
    // Focus comes and goes between polls; a window system without focus events counts as focused.
    bool focused() const { return focused_; }

    ScreenSize windowSize() const { return windowSize_; }
    ScreenSize framebufferSize() const { return framebufferSize_; }
    // Dots per inch of a screen unit.
    float dpi() const;
    // Window size and density, as the game's screen.
    void PublishScreen() const;

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Waits for the display's refresh on each swap, where the driver allows.
    void SetVsync(bool on);
    // Applies the game's cursor visibility and lock.
    void ApplyCursor(bool visible, bool locked);
    void SwapBuffers();

    // Seconds since the window system started, from a monotonic clock.
    static double Now();
    static ProcLoader procLoader();
    // "OpenGL 3.3 core" or "OpenGL ES 3.0": what Open asked for and got.
    const std::string& contextKind() const { return contextKind_; }

private:
    // Only Open makes windows; the key lets it use make_unique on a constructor no one else can call.
    struct OpenKey {};

public:
    explicit GlfwWindow(OpenKey) {}

private:
    void InstallCallbacks();
    // Asks the window system once for what the callbacks keep up to date afterwards.
    void QueryScreen();
    void QueryMonitor();
    static GlfwWindow& Of(GLFWwindow* window);

    GLFWwindow* window_ = nullptr;
    GlfwInput input_;
    ScreenSize windowSize_, framebufferSize_;
    float contentScale_ = 1;
    float monitorDpi_ = 0;  // of the primary monitor's pixels; 0 when it gives no physical size
    bool focused_ = true;
    bool fullscreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
    int cursorMode_ = 0;
    std::string contextKind_;
};

}  // namespace vorla
