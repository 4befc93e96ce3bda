// SPDX-License-Identifier: MIT
// A GL context for tests without a window: an EGL pbuffer on Mesa's surfaceless platform (no display
// needed), or on the default display when that platform is missing. Desktop GL 3.3 core or ES 3.0.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <memory>
#include <string>

#include "backends/gl/gl_renderer.h"

namespace vorla {

enum class GlFlavour { Core33, Es30 };

class GlOffscreen {
public:
    // Null, with the reason in `why`, when no such context is to be had here.
    static std::unique_ptr<GlOffscreen> Create(GlFlavour flavour, int width, int height, std::string& why) {
        auto self = std::unique_ptr<GlOffscreen>(new GlOffscreen());
        self->display_ = OpenDisplay();
        if (self->display_ == EGL_NO_DISPLAY || !eglInitialize(self->display_, nullptr, nullptr)) {
            why = "no EGL display";
            return nullptr;
        }
        const bool es = flavour == GlFlavour::Es30;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_DEPTH_SIZE,
                                           24,
                                           EGL_RENDERABLE_TYPE,
                                           es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(self->display_, configAttributes, &config, 1, &count) || count < 1) {
            why = "no EGL config for a pbuffer";
            return nullptr;
        }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        self->surface_ = eglCreatePbufferSurface(self->display_, config, surfaceAttributes);
        if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API) || self->surface_ == EGL_NO_SURFACE) {
            why = "no EGL pbuffer";
            return nullptr;
        }
        const EGLint core[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
        const EGLint gles[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        self->context_ = eglCreateContext(self->display_, config, EGL_NO_CONTEXT, es ? gles : core);
        if (self->context_ == EGL_NO_CONTEXT || !self->MakeCurrent()) {
            why = es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context";
            return nullptr;
        }
        return self;
    }

    ~GlOffscreen() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        // No eglTerminate: the driver stays loaded, so what it keeps for the process is not a leak.
    }
    GlOffscreen(const GlOffscreen&) = delete;
    GlOffscreen& operator=(const GlOffscreen&) = delete;

    static GlProc Loader(const char* name) { return eglGetProcAddress(name); }

    // One context of each flavour for the whole test program, made current: making and dropping one
    // per test is slower, and leaves Mesa's unloaded modules for LeakSanitizer to trip over at exit.
    static GlOffscreen* Shared(GlFlavour flavour, int width, int height, std::string& why) {
        static std::unique_ptr<GlOffscreen> contexts[2];
        static std::string reasons[2];
        const int i = flavour == GlFlavour::Es30 ? 1 : 0;
        if (!contexts[i] && reasons[i].empty()) contexts[i] = Create(flavour, width, height, reasons[i]);
        why = reasons[i];
        if (contexts[i]) contexts[i]->MakeCurrent();
        return contexts[i].get();
    }

    bool MakeCurrent() const { return eglMakeCurrent(display_, surface_, surface_, context_); }

private:
    GlOffscreen() = default;

    static EGLDisplay OpenDisplay() {
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (extensions &&
            std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos &&
            getPlatformDisplay) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY) return d;
        }
        return eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace vorla
