// SPDX-License-Identifier: MIT
#include "backends/glfw/glfw_window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorla {

namespace {

// Opens a GLFW window with an OpenGL context, tracks its size, scale and focus, and turns its
// events into input frames. `Open` tries the kinds of context in turn, then installs callbacks
// that find their object through the window's user pointer. From then on `Poll` runs the events,
// reads the monitor again if it changed, and hands over the frame's input. GLFW's error and
// monitor callbacks carry no window, so what they report waits in function-level statics.
constexpr float kFallbackDpi = 96.0f;
constexpr float kWorkAreaShare = 0.9f;  // a default window leaves room for panels and title bars
constexpr int kMinWidth = 135, kMinHeight = 240;

// GLFW reports errors through a callback; the latest one explains a failed call.
std::string& LastGlfwError() {
    static std::string error;
    return error;
}

void RememberError(int /*code*/, const char* description) {
    // GLFW may hand over no text, and a std::string cannot be assigned from a null pointer.
    LastGlfwError() = description ? description : "";
}

// Set by GLFW's monitor callback, which has no window to tell; the window reads it after polling.
bool& MonitorsChanged() {
    static bool changed = false;
    return changed;
}

bool HasEnv(const char* name) {
    // A variable that is set but empty counts as missing.
    const char* v = std::getenv(name);
    return v && *v;
}

std::string NoDisplayMessage() {
    const std::string why = !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")
                                ? "no display (DISPLAY is not set)"
                                : "cannot reach the display (" + LastGlfwError() + ")";
    return why +
           ": run vorla in a desktop session, or under a virtual display with `xvfb-run -a vorla`; "
           "`vorla-sim` plays the game headless";
}

GLFWwindow* TryContext(const WindowConfig& c, bool es, int creationApi) {
    // Hints persist between window creations, so each attempt starts from the defaults instead of
    // inheriting those of the failed one.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // The created window may be larger than the size asked for on a scaled monitor, which is why
    // `FitToWorkArea` reads the size back.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    // The window stays hidden until `Open` has sized and placed it.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    if (es) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        // macOS grants a core context of this version only when it is forward compatible.
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    return glfwCreateWindow(c.width, c.height, c.title.c_str(), nullptr, nullptr);
}

// A default-sized window taller than the screen shrinks to fit, keeping its shape.
void FitToWorkArea(GLFWwindow* window, const WindowConfig& c) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor || c.exactSize) return;
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
    int ww = 0, wh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    if (w <= 0 || h <= 0 || ww <= 0 || wh <= 0) return;
    // The tighter side decides, and 1 keeps the window from growing. An 810x1440 window in a
    // 1600x800 work area gets min(1, 0.5, 1.78) = 0.5 and becomes 405x720.
    const float scale = std::min({1.0f, kWorkAreaShare * static_cast<float>(h) / static_cast<float>(wh),
                                  kWorkAreaShare * static_cast<float>(w) / static_cast<float>(ww)});
    if (scale >= 1.0f) return;
    const int nw = std::max(kMinWidth, static_cast<int>(static_cast<float>(ww) * scale));
    const int nh = std::max(kMinHeight, static_cast<int>(static_cast<float>(wh) * scale));
    glfwSetWindowSize(window, nw, nh);
    // The work area may start away from the origin, beside a panel for instance, so its corner is
    // added to the centring offset.
    glfwSetWindowPos(window, x + (w - nw) / 2, y + (h - nh) / 2);
}

}  // namespace

std::unique_ptr<GlfwWindow> GlfwWindow::Open(const WindowConfig& config, std::string& error) {
    // GLFW accepts this call before it is initialised, and it must come first so that a failing
    // `glfwInit` leaves its reason for the message.
    glfwSetErrorCallback(&RememberError);
    if (!glfwInit()) {
        error = NoDisplayMessage();
        return nullptr;
    }
    auto self = std::make_unique<GlfwWindow>(OpenKey{});
    GLFWwindow* w = TryContext(config, false, GLFW_NATIVE_CONTEXT_API);
    self->contextKind_ = "OpenGL 3.3 core";
    if (!w) {
        // OpenGL ES is the fallback, first through the platform's own context API and then through
        // EGL.
        w = TryContext(config, true, GLFW_NATIVE_CONTEXT_API);
        if (!w) w = TryContext(config, true, GLFW_EGL_CONTEXT_API);
        self->contextKind_ = "OpenGL ES 3.0";
    }
    if (!w) {
        error = "no OpenGL 3.3 or OpenGL ES 3.0 context (" + LastGlfwError() +
                "): update the graphics driver (Mesa: package libgl1-mesa-dri), or play headless with "
                "`vorla-sim`";
        // `self` also terminates GLFW as it goes out of scope; a second call returns at once.
        glfwTerminate();
        return nullptr;
    }
    self->window_ = w;
    // The callbacks dereference this pointer, so it is set before they are installed. The object
    // lives on the heap, so its address holds when the unique_ptr is returned.
    glfwSetWindowUserPointer(w, self.get());
    glfwSetWindowSizeLimits(w, kMinWidth, kMinHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
    FitToWorkArea(w, config);
    // The swap interval applies to the current context, so this precedes `SetVsync`.
    glfwMakeContextCurrent(w);
    self->SetVsync(config.vsync);
    self->InstallCallbacks();
    // Callbacks report only changes, so the starting sizes and scale are read once here.
    self->QueryScreen();
    glfwShowWindow(w);
    // Going fullscreen after the fitting lets `SetFullscreen` save the fitted placement to return
    // to.
    if (config.fullscreen) self->SetFullscreen(true);
    double cx = 0, cy = 0;
    glfwGetCursorPos(w, &cx, &cy);
    self->input_.CursorMoved(cx, cy);
    self->cursorMode_ = GLFW_CURSOR_NORMAL;
    return self;
}

GlfwWindow::~GlfwWindow() {
    // `window_` is null when no context could be created.
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
}

GlfwWindow& GlfwWindow::Of(GLFWwindow* window) {
    return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
}

void GlfwWindow::InstallCallbacks() {
    glfwSetCursorPosCallback(window_,
                             [](GLFWwindow* w, double x, double y) { Of(w).input_.CursorMoved(x, y); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        Of(w).input_.MouseButton(button, action == GLFW_PRESS);
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double y) { Of(w).input_.Scrolled(y); });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int mods) {
        // A repeat counts as pressed and is flagged as well, so `Key` can let it move the focus
        // without acting twice.
        Of(w).input_.Key(key, action != GLFW_RELEASE, action == GLFW_REPEAT, (mods & GLFW_MOD_SHIFT) != 0);
    });
    glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        Of(w).windowSize_ = {width, height};
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        Of(w).framebufferSize_ = {width, height};
    });
    glfwSetWindowContentScaleCallback(window_,
                                      [](GLFWwindow* w, float, float y) { Of(w).contentScale_ = y; });
    glfwSetMonitorCallback([](GLFWmonitor*, int) { MonitorsChanged() = true; });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        GlfwWindow& self = Of(w);
        self.focused_ = focused == GLFW_TRUE;
        // This lets go of the mouse and keys; pads go idle through `focused_` at the next poll.
        if (!self.focused_) self.input_.ReleaseAll();
    });
}

void GlfwWindow::QueryScreen() {
    glfwGetWindowSize(window_, &windowSize_.width, &windowSize_.height);
    glfwGetFramebufferSize(window_, &framebufferSize_.width, &framebufferSize_.height);
    float sx = 1;
    glfwGetWindowContentScale(window_, &sx, &contentScale_);
    QueryMonitor();
}

void GlfwWindow::QueryMonitor() {
    MonitorsChanged() = false;
    // Zero stands for an unknown density and sends `dpi` to its fallback.
    monitorDpi_ = 0;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    int widthMm = 0, heightMm = 0;
    if (monitor) glfwGetMonitorPhysicalSize(monitor, &widthMm, &heightMm);
    // A mode 1920 pixels wide on a 508 mm panel gives 1920 / 20 = 96.
    if (mode && widthMm > 0)
        monitorDpi_ = static_cast<float>(mode->width) / (static_cast<float>(widthMm) / 25.4f);
}

InputFrame GlfwWindow::Poll() {
    // Callbacks run inside this call, so the size, focus and monitor flag used below are already
    // up to date.
    glfwPollEvents();
    if (MonitorsChanged()) QueryMonitor();
    input_.PollGamepads(focused_);
    return input_.TakeFrame(windowSize_.height);
}

bool GlfwWindow::closeRequested() const { return glfwWindowShouldClose(window_); }

float GlfwWindow::dpi() const {
    if (monitorDpi_ <= 0) return kFallbackDpi * contentScale_;
    // Pixels per screen unit: 1 where the system scales nothing, 2 on a doubled screen.
    const ScreenSize win = windowSize_, fb = framebufferSize_;
    const float pixelsPerUnit =
        win.width > 0 && fb.width > 0 ? static_cast<float>(fb.width) / static_cast<float>(win.width) : 1.0f;
    // The result is per screen unit, not per pixel: an 800-unit window with a 1600-pixel
    // framebuffer on a 192 dpi monitor gives 96.
    return monitorDpi_ / pixelsPerUnit;
}

void GlfwWindow::PublishScreen() const {
    const ScreenSize s = windowSize();
    // A window with no area, as when minimised, leaves the last published screen in place.
    if (s.width > 0 && s.height > 0) Input::SetScreen(s.width, s.height, dpi());
}

void GlfwWindow::SetFullscreen(bool on) {
    // Asking again for fullscreen must not overwrite the saved windowed placement with the
    // fullscreen one.
    if (on == fullscreen_) return;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (on) {
        // With no video mode to use, the window stays as it is and `fullscreen_` stays false.
        if (!mode) return;
        glfwGetWindowPos(window_, &windowedX_, &windowedY_);
        glfwGetWindowSize(window_, &windowedW_, &windowedH_);
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_,
                             GLFW_DONT_CARE);
    }
    fullscreen_ = on;
    QueryMonitor();  // the mode may have changed with it
}

void GlfwWindow::SetVsync(bool on) { glfwSwapInterval(on ? 1 : 0); }

void GlfwWindow::ApplyCursor(bool visible, bool locked) {
    // Locking wins over visibility, since GLFW's disabled mode both hides and captures the cursor.
    const int mode = locked ? GLFW_CURSOR_DISABLED : visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN;
    if (mode == cursorMode_) return;
    cursorMode_ = mode;
    glfwSetInputMode(window_, GLFW_CURSOR, mode);
}

void GlfwWindow::SwapBuffers() { glfwSwapBuffers(window_); }

double GlfwWindow::Now() { return glfwGetTime(); }

// GLFW looks functions up for the current context, so the loader is of use only while one is
// current.
GlfwWindow::ProcLoader GlfwWindow::procLoader() { return &glfwGetProcAddress; }

}  // namespace vorla
