// SPDX-License-Identifier: MIT
#include "backends/web/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace vorla {

namespace {

// Joins the browser page to the game. Small JavaScript functions read facts from the page and
// write text to it, while C callbacks turn DOM events into calls on one WebInput. The constructor
// registers those callbacks with raw pointers, to the WebInput for input and to the WebPage itself
// for visibility, so both must stay at their addresses until the destructor removes the listeners.
// CreateGl has to succeed before WaitForDrawing can read a pixel. FitCanvas and FixCanvas set the
// drawing buffer's size and return it beside the CSS size.
constexpr const char* kCanvas = "#canvas";

// The page's JavaScript, kept as written: a formatter for C++ would break it.
// clang-format off
EM_JS(char*, QueryString, (), {
    var s = window.location.search || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Prefers the first entry of the browser's language list, then the single language, then an empty
// string. The buffer comes from malloc, with one byte more for the terminator, and belongs to the
// caller; Take frees it.
EM_JS(char*, NavigatorLanguage, (), {
    var s = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

EM_JS(int, CoarsePointer, (), { return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0; });

EM_JS(void, PageMessage, (const char* text), {
    var box = document.getElementById("message");
    if (box) {
        // Set as text, not HTML, so angle brackets in the message show as they are.
        box.textContent = UTF8ToString(text);
        box.hidden = false;
    }
    var canvas = document.getElementById("canvas");
    if (canvas) canvas.hidden = true;
});

EM_JS(void, LeaveJs, (), { if (window.vorlaLeave) window.vorlaLeave(); });

// Touch end, not start, counts as a gesture in some browsers; any of these will do.
EM_JS(void, ListenForAudioGesture, (), {
    var resume = function() {
        // The contexts are looked up at the gesture, not when the listeners are added, so audio
        // opened later is found too. The listeners stay on: a context suspended again resumes at
        // the next gesture.
        for (var id in AL.contexts) {
            var audio = AL.contexts[id].audioCtx;
            if (audio.state === "suspended" && document.visibilityState === "visible") audio.resume();
        }
    };
    ["touchend", "pointerup", "mousedown", "keydown"].forEach(function(type) {
        // The capture phase lets the document hear the gesture before handlers on the canvas.
        document.addEventListener(type, resume, true);
    });
});

EM_JS(void, WarnLine, (const char* text), { console.warn(UTF8ToString(text)); });
EM_JS(void, LogLine, (const char* text), { console.log(UTF8ToString(text)); });
// clang-format on

std::string Take(char* p) {
    // Owns the malloc'ed buffer, so it is freed after the copy below, even if making the string
    // throws.
    const std::unique_ptr<char, decltype(&std::free)> owned(p, &std::free);
    return p ? std::string(p) : std::string();
}

WebInput& Of(void* data) { return *static_cast<WebInput*>(data); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    WebInput& input = Of(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not move or lift; without this check a second
        // finger's start would start the first one again.
        if (!t.isChanged) continue;
        const Vec2 at{static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            input.TouchStarted(t.identifier, at, e->timestamp);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            input.TouchMoved(t.identifier, at);
        else
            input.TouchEnded(t.identifier, e->timestamp);
    }
    // Taken: no scrolling, zooming, or mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    const Vec2 at{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        Of(data).MouseMoved(at);
        return EM_FALSE;
    }
    // Serves both down and up; returning true suppresses the browser's default action, which a
    // plain move leaves alone.
    Of(data).MouseButton(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, at, e->timestamp);
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* data) {
    double dy = e->deltaY;
    // Brings line and page steps to a pixel-like scale: 3 lines become 99, while pixel deltas pass
    // unchanged.
    if (e->deltaMode == DOM_DELTA_LINE) dy *= 33;
    if (e->deltaMode == DOM_DELTA_PAGE) dy *= 100;
    Of(data).Wheel(dy);
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    // Browser shortcuts such as Ctrl+R keep working because these combinations are left to the
    // browser.
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    return Of(data).Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->shiftKey) ? EM_TRUE
                                                                                          : EM_FALSE;
}

}  // namespace

WebPage::WebPage(WebInput& input, std::function<void(bool)> onHidden)
    : input_(input), onHidden_(std::move(onHidden)) {
    // Of casts the void* straight back to WebInput, so this must be exactly a WebInput pointer,
    // not the page.
    void* in = &input_;
    emscripten_set_touchstart_callback(kCanvas, in, EM_FALSE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, in, EM_FALSE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, in, EM_FALSE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, in, EM_FALSE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, in, EM_FALSE, &OnMouse);
    emscripten_set_mousemove_callback(kCanvas, in, EM_FALSE, &OnMouse);
    // Up on the window: a button let go outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_FALSE, &OnMouse);
    emscripten_set_wheel_callback(kCanvas, in, EM_FALSE, &OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_FALSE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_FALSE, &OnKey);
    emscripten_set_visibilitychange_callback(
        this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void* page) -> EM_BOOL {
            WebPage& p = *static_cast<WebPage*>(page);
            // Repeated events with the same state stop here, so onHidden_ hears changes only.
            if (p.hidden_ == static_cast<bool>(e->hidden)) return EM_FALSE;
            p.hidden_ = e->hidden;
            // The up event of a held key or finger may not arrive while the page is hidden, so
            // presses are dropped before onHidden_ runs.
            if (p.hidden_) p.input_.ReleaseAll();
            if (p.onHidden_) p.onHidden_(p.hidden_);
            return EM_FALSE;
        });
    // A page opened in a background tab sends no change event for it, so the starting state is
    // read here. onHidden_ is not called for this first value.
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = now.hidden;
}

// Removes all listeners set through Emscripten's HTML5 API, not just this object's. The audio
// gesture listeners were added in plain JavaScript and stay.
WebPage::~WebPage() { emscripten_html5_remove_all_event_listeners(); }

bool WebPage::CreateGl(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in the defaults, so it must come before the fields set below.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    // The desktop draws without multisampling too; on a phone it would cost more than it shows.
    attributes.antialias = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The browser may drop the buffer's contents once shown, so each frame has to be drawn in
    // full.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // A handle of zero or less is an error code; only a valid one is made current.
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error =
            "Vorla needs WebGL 2, which this browser does not offer. Try a recent Chrome, Firefox or Safari.";
        return false;
    }
    return true;
}

GlProcLoader WebPage::GlLoader() {
    return [](const char* name) { return reinterpret_cast<GlProc>(emscripten_webgl_get_proc_address(name)); };
}

void WebPage::ResumeAudioOnGesture() { ListenForAudioGesture(); }

void WebPage::WaitForDrawing() {
    std::uint8_t pixel[4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

CanvasSize WebPage::FitCanvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    // A page squeezed to nothing still gets a buffer; the game goes on behind it.
    w = std::max(1.0, w);
    h = std::max(1.0, h);
    // A 390x844 page at ratio 3 is capped to 2 and gets a 780x1688 buffer; a page zoomed out below
    // 1 still gets one pixel per CSS pixel.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    CanvasSize size{static_cast<float>(w), static_cast<float>(h), static_cast<int>(std::lround(w * ratio)),
                    static_cast<int>(std::lround(h * ratio))};
    int bw = 0, bh = 0;
    emscripten_get_canvas_element_size(kCanvas, &bw, &bh);
    // Setting a canvas's size clears it even when the size is the same, so it is set only on a
    // change.
    if (bw != size.width || bh != size.height)
        emscripten_set_canvas_element_size(kCanvas, size.width, size.height);
    return size;
}

CanvasSize WebPage::FixCanvas(int width, int height) {
    int bw = 0, bh = 0;
    emscripten_get_canvas_element_size(kCanvas, &bw, &bh);
    if (bw != width || bh != height) emscripten_set_canvas_element_size(kCanvas, width, height);
    // CSS size and buffer size are reported equal, as at a pixel ratio of 1, whatever the page's
    // layout.
    return {static_cast<float>(width), static_cast<float>(height), width, height};
}

float WebPage::Dpi() { return CoarsePointer() ? 160.0f : 96.0f; }

std::string WebPage::Query() { return Take(QueryString()); }
std::string WebPage::Language() { return Take(NavigatorLanguage()); }
double WebPage::Now() { return emscripten_get_now(); }

// A string_view need not end in a zero, which the JavaScript side reads up to, hence the copy; it
// lives until the call returns.
void WebPage::ShowMessage(std::string_view text) { PageMessage(std::string(text).c_str()); }
void WebPage::Leave(std::string_view text) {
    ShowMessage(text);
    LeaveJs();
}

void WebPage::ConsoleWarn(std::string_view text) { WarnLine(std::string(text).c_str()); }
void WebPage::ConsoleLog(std::string_view text) { LogLine(std::string(text).c_str()); }

}  // namespace vorla
