// SPDX-License-Identifier: MIT
// The page around the game: the canvas and its WebGL 2 context, the page's events (into WebInput),
// whether the page is hidden, the URL's query, the browser's language and the console.
//
// Sizes: the canvas fills the page in CSS pixels, the unit of the interface and the pointer; its
// drawing buffer is that times the device pixel ratio, capped at kMaxPixelRatio.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "backends/gl/gl_renderer.h"
#include "backends/web/web_input.h"

namespace vorla {

struct CanvasSize {
    float cssWidth = 0, cssHeight = 0;
    int width = 0, height = 0;  // drawing buffer, pixels
};

class WebPage {
public:
    // A 3x phone screen draws 2.25 times the pixels of 2x for a picture few can tell apart: measured on a
    // 390x844 phone's buffers, 15.6 ms a frame at 3x against 9.7 ms at 2x, so 3x misses 60 Hz.
    static constexpr double kMaxPixelRatio = 2;

    // Listens to the canvas "#canvas" and the window for `input`, until destroyed. `onHidden` hears the
    // page go hidden (true) and come back (false) at once: a hidden page gets no animation frames.
    WebPage(WebInput& input, std::function<void(bool hidden)> onHidden);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Makes a WebGL 2 context on the canvas current. False, with `error` set, when the browser has none.
    static bool CreateGl(std::string& error);
    // The context's entry points, for the renderer.
    static GlProcLoader GlLoader();
    // Reads one pixel back, which waits until everything drawn so far is drawn (the frame-time bench).
    static void WaitForDrawing();
    // Browsers start sound only from a player's gesture: the first touch, click or key resumes it.
    static void ResumeAudioOnGesture();
    // Sizes the drawing buffer to the canvas as the page lays it out now.
    CanvasSize FitCanvas();
    // A drawing buffer of exactly this size, whatever the page (the frame-time bench).
    CanvasSize FixCanvas(int width, int height);
    // Dots per inch of a CSS pixel: a phone's are smaller than a desktop monitor's.
    static float Dpi();

    bool hidden() const { return hidden_; }

    static std::string Query();     // location.search, "?" included
    static std::string Language();  // navigator.language, e.g. "es-ES"
    static double Now();            // milliseconds since the page's navigation began
    // One readable line in the page in place of the game.
    static void ShowMessage(std::string_view text);
    // The game has ended: shows `text` and leaves the page the way the player came (a page cannot
    // close its own tab).
    static void Leave(std::string_view text);
    static void ConsoleWarn(std::string_view text);
    static void ConsoleLog(std::string_view text);

private:
    WebInput& input_;
    std::function<void(bool)> onHidden_;
    bool hidden_ = false;
};

}  // namespace vorla
