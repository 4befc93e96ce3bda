// SPDX-License-Identifier: MIT
#include "app/render_bench.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/autopilot.h"
#include "app/command_line.h"
#include "app/desktop_display.h"
#include "app/desktop_session.h"
#include "backends/openal/openal_audio_backend.h"
#include "backends/save_file/file_preferences.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_system.h"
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
    std::vector<double> floorMs;  // the floor of each timed frame, drawn right after it

    double MedianMs() const {
        if (frameMs.empty()) return 0;
        std::vector<double> sorted = frameMs;
        const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
        std::nth_element(sorted.begin(), mid, sorted.end());
        return *mid;
    }
};

// Where a run plays: sound through OpenAL (its null device when there is no sound card) and the save in
// the data directory, as the game does, so their costs on the frame show.
struct BenchServices {
    const VorlaOptions& options;
    std::string dataDir;
};

EngineServices PlayingServices(const BenchServices& where) {
    EngineServices services;
    services.prefs = std::make_unique<FilePreferences>(where.dataDir);
    std::string error;
    services.audio = OpenAlAudioBackend::Create(error);
    if (!services.audio) {
        Log::Warning(error);
        services.audio = std::make_unique<NullAudioBackend>();
    }
    return services;
}

// --data-dir, or a directory of the bench's own: the player's save never gets the bot's progress.
class BenchDataDir {
public:
    explicit BenchDataDir(const std::string& given) : path_(given) {
        if (!path_.empty()) return;
        const char* tmp = ::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorla-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = owned_ = pattern;
    }
    ~BenchDataDir() {
        std::error_code error;
        if (!owned_.empty()) std::filesystem::remove_all(owned_, error);
    }
    BenchDataDir(const BenchDataDir&) = delete;
    BenchDataDir& operator=(const BenchDataDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_, owned_;
};

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The 99th percentile, and the frames past the first 60 that took over twice the median.
struct Hitches {
    double p99Ms = 0;
    int count = 0;
};

Hitches CountHitches(const std::vector<double>& ms) {
    constexpr std::size_t kSettleFrames = 60;
    Hitches h;
    if (ms.empty()) return h;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    h.p99Ms = sorted[sorted.size() * 99 / 100];
    const double median = sorted[sorted.size() / 2];
    for (std::size_t i = kSettleFrames; i < ms.size(); ++i) h.count += ms[i] > 2 * median ? 1 : 0;
    return h;
}

class BenchPass {
public:
    BenchPass(DesktopDisplay& display, const std::string& scene, const BenchServices& where)
        : display_(display) {
        Random::Seed(1);
        engine_ = std::make_unique<Engine>(PlayingServices(where));
        if (where.options.mute) engine_->audio().SetMasterMute(true);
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
            r.floorMs.push_back(TimeFloorFrame());
        }
        return r;
    }

    // The floor of the frame just played: what the machine itself makes of the same moment.
    double TimeFloorFrame() {
        const ScreenSize fb = display_.window->framebufferSize();
        display_.renderer->PrepareFloor(*engine_);
        FinishGl();
        const Clock::time_point t0 = Clock::now();
        display_.renderer->RenderFloor(*engine_, fb.width, fb.height);
        display_.window->SwapBuffers();
        FinishGl();
        return MsSince(t0);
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
    const BenchDataDir dataDir(o.dataDir);
    const BenchServices where{o, dataDir.path()};
    double firstFrameMs = 0;
    PassResult game, unshadowed;
    {
        BenchPass pass(*display, scene, where);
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
        BenchPass pass(*display, scene, where);
        pass.Step(true);
        pass.WarmUp();
        unshadowed = pass.TimeGame();
        display->renderer->SetShadows(true);
    }
    const ScreenSize fb = display->window->framebufferSize();
    if (fb.width != kWidth || fb.height != kHeight)
        std::fprintf(stderr, "vorla: note: the window is %dx%d, not %dx%d (the screen is smaller)\n",
                     fb.width, fb.height, kWidth, kHeight);
    const Hitches hitches = CountHitches(game.frameMs);
    double floorSeconds = 0;
    for (const double ms : game.floorMs) floorSeconds += ms / 1000.0;
    std::printf(
        "{\"fps\": %.1f, \"floorFps\": %.1f, \"drawCalls\": %d, \"firstFrameMs\": %.1f, \"medianMs\": "
        "%.2f, \"p99FrameMs\": %.2f, \"hitches\": %d, \"floorHitches\": %d, \"shadowPassMs\": %.3f}\n",
        kTimedFrames / game.seconds, kTimedFrames / floorSeconds, game.mostDrawCalls, firstFrameMs,
        game.MedianMs(), hitches.p99Ms, hitches.count, CountHitches(game.floorMs).count,
        (game.seconds - unshadowed.seconds) * 1000.0 / kTimedFrames);
    return 0;
}

}  // namespace vorla
