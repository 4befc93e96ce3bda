#include "app/render_bench.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/autopilot.h"
#include "app/command_line.h"
#include "app/desktop_display.h"
#include "app/desktop_session.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"

namespace vorla {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kTimedFrames = 600;
constexpr int kMostWarmUpFrames = 600;  // the countdown takes 150 at 30 frames a second

struct PassResult {
    double seconds = 0;
    int mostDrawCalls = 0;
    std::vector<double> frameMs;  // each timed frame, for the median

    double MedianMs() const {
        if (frameMs.empty()) return 0;
        std::vector<double> sorted = frameMs;
        const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
        std::nth_element(sorted.begin(), mid, sorted.end());
        return *mid;
    }
};

class BenchPass {
public:
    BenchPass(DesktopDisplay& display, const std::string& scene) : display_(display) {
        Random::Seed(1);
        EngineServices services;
        services.prefs = std::make_unique<MemoryPreferences>();
        engine_ = std::make_unique<Engine>(std::move(services));
        display_.window->PublishScreen();
        engine_->LoadSceneNow(scene);
    }

    // Steps one frame of play; draws it unless `draw` is false.
    void Step(bool draw) {
        display_.window->Poll();
        display_.window->TakeCommands();
        display_.window->PublishScreen();
        Input::Feed(bot_.Next(*engine_));
        engine_->Frame(1.0f / static_cast<float>(std::max(1, Time::targetFrameRate())));
        if (draw) display_.Render(*engine_);
    }

    bool playing() const {
        return GameManager::Instance && GameManager::Instance->gameState() == GameState::Playing;
    }

    // Steps through the countdown, drawing each frame so the screen shows the run from the start.
    void WarmUp() {
        for (int f = 0; f < kMostWarmUpFrames && !playing(); ++f) {
            Step(true);
            display_.window->SwapBuffers();
        }
    }

    PassResult TimeGame() {
        PassResult r;
        r.frameMs.reserve(kTimedFrames);
        for (int f = 0; f < kTimedFrames; ++f) {
            FinishGl();
            const Clock::time_point t0 = Clock::now();
            Step(true);
            display_.window->SwapBuffers();
            FinishGl();
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            r.seconds += seconds;
            r.frameMs.push_back(seconds * 1000);
            r.mostDrawCalls = std::max(r.mostDrawCalls, display_.renderer->stats().drawCalls);
        }
        return r;
    }

    PassResult TimeFloor() {
        PassResult r;
        const ScreenSize fb = display_.window->framebufferSize();
        for (int f = 0; f < kTimedFrames; ++f) {
            Step(false);
            display_.renderer->PrepareFloor(*engine_);
            FinishGl();
            const Clock::time_point t0 = Clock::now();
            display_.renderer->RenderFloor(*engine_, fb.width, fb.height);
            display_.window->SwapBuffers();
            FinishGl();
            r.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            r.mostDrawCalls = std::max(r.mostDrawCalls, display_.renderer->stats().drawCalls);
        }
        return r;
    }

private:
    DesktopDisplay& display_;
    std::unique_ptr<Engine> engine_;
    Autopilot bot_;
};

}  // namespace

int RunRenderBench(const VorlaOptions& o, Clock::time_point launch) {
    std::string error;
    const std::string scene = o.scene.empty() ? FirstLevel() : StartScene(o, error);
    if (scene.empty()) {
        std::fputs(CommandLineErrorLine("vorla", error.empty() ? "no level to time" : error).c_str(), stderr);
        return 2;
    }
    ScopedLogSink quiet([](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning)
            std::fprintf(stderr, "vorla: warning: %.*s\n", static_cast<int>(text.size()), text.data());
    });
    WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.exactSize = true;
    config.vsync = false;
    std::optional<DesktopDisplay> display = DesktopDisplay::Open(config, error);
    if (!display) {
        std::fprintf(stderr, "vorla: %s\n", error.c_str());
        return 1;
    }
    double firstFrameMs = 0;
    PassResult game, unshadowed, floor;
    {
        BenchPass pass(*display, scene);
        pass.Step(true);
        display->window->SwapBuffers();
        FinishGl();
        firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - launch).count();
        pass.WarmUp();
        game = pass.TimeGame();
    }
    {
        // The same run without the shadow map: the difference is what the shadow pass costs a frame.
        display->renderer->SetShadows(false);
        BenchPass pass(*display, scene);
        pass.Step(true);
        pass.WarmUp();
        unshadowed = pass.TimeGame();
        display->renderer->SetShadows(true);
    }
    {
        BenchPass pass(*display, scene);
        pass.Step(false);
        for (int f = 0; f < kMostWarmUpFrames && !pass.playing(); ++f) pass.Step(false);
        floor = pass.TimeFloor();
    }
    const ScreenSize fb = display->window->framebufferSize();
    if (fb.width != kWidth || fb.height != kHeight)
        std::fprintf(stderr, "vorla: note: the window is %dx%d, not %dx%d (the screen is smaller)\n",
                     fb.width, fb.height, kWidth, kHeight);
    std::printf(
        "{\"fps\": %.1f, \"floorFps\": %.1f, \"drawCalls\": %d, \"firstFrameMs\": %.1f, \"medianMs\": "
        "%.2f, \"shadowPassMs\": %.3f}\n",
        kTimedFrames / game.seconds, kTimedFrames / floor.seconds, game.mostDrawCalls, firstFrameMs,
        game.MedianMs(), (game.seconds - unshadowed.seconds) * 1000.0 / kTimedFrames);
    return 0;
}

}  // namespace vorla
