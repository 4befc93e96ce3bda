// SPDX-License-Identifier: MIT
#include "app/desktop_session.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "app/autopilot.h"
#include "app/busy_frames.h"
#include "app/command_line.h"
#include "app/daily_ghost.h"
#include "app/desktop_display.h"
#include "app/png_file.h"
#include "app/replay_directory.h"
#include "app/run_replays.h"
#include "app/sim_replay.h"
#include "audio/sound_bank.h"
#include "audio/sound_manager.h"
#include "backends/openal/openal_audio_backend.h"
#include "backends/save_file/data_directory.h"
#include "backends/save_file/file_preferences.h"
#include "backends/system/environment_language.h"
#include "backends/system/system_local_clock.h"
#include "flow/game_manager.h"
#include "platform/application.h"
#include "platform/audio/audio_system.h"
#include "platform/engine.h"
#include "platform/fixed_step.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/system_language.h"
#include "platform/time.h"
#include "progress/daily_path.h"
#include "scenes/main_scene.h"
#include "ui/pause_screen.h"
#include "ui/start_notice.h"

namespace vorla {

namespace {

constexpr double kDemoRestartAfter = 3.0;  // seconds of game over before the demo plays again
constexpr int kPausedFrameRate = 10;       // a paused game only needs to redraw its still picture
constexpr double kLongestPause = 0.1;      // of a count-in step: a hitch never skips the count

// Ctrl+C or a polite kill closes the window as its close button would, so the save is flushed.
volatile std::sig_atomic_t closeSignalled = 0;
void OnCloseSignal(int) { closeSignalled = 1; }

bool IsLevel(SceneKind kind) { return kind == SceneKind::LevelEasy || kind == SceneKind::LevelNormal; }

// The engine steps at the rate the scene is made for, as vorla-sim steps it, whatever the display does.
int StepRate(const Engine& engine) {
    const SceneInfo* scene = SceneRegistry::Find(engine.activeSceneName());
    return scene ? scene->frameRate : std::max(1, Time::targetFrameRate());
}

std::unique_ptr<PreferencesStore> OpenPreferences(const std::string& dir) {
    if (dir.empty()) {
        Log::Warning(
            "no data directory (neither XDG_DATA_HOME nor HOME is set): progress lasts this session only");
        return std::make_unique<MemoryPreferences>();
    }
    return std::make_unique<FilePreferences>(dir);
}

std::unique_ptr<AudioBackend> OpenAudio(OpenAlAudioBackend*& openal) {
    std::string error;
    std::unique_ptr<OpenAlAudioBackend> device = OpenAlAudioBackend::Create(error);
    openal = device.get();
    if (device) return device;
    Log::Warning(error);
    return std::make_unique<NullAudioBackend>();
}

// Warnings reach the terminal; the game's information lines (one per path piece) would drown them.
void ToStderr(LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning)
        std::fprintf(stderr, "vorla: warning: %.*s\n", static_cast<int>(text.size()), text.data());
}

class DesktopSession {
public:
    DesktopSession(const VorlaOptions& o, DesktopDisplay& display, Engine& engine, OpenAlAudioBackend* openal)
        : o_(o),
          display_(display),
          window_(*display.window),
          engine_(engine),
          openal_(openal),
          pause_(engine) {
        if (o.demo) bot_ = std::make_unique<Autopilot>();
    }
    // Exactly one of the two: a run played and recorded, or a replay watched.
    void Record(RunRecorder& recorder) { recorder_ = &recorder; }
    void Watch(ReplayPlayback& replay) { replay_ = &replay; }

    int Play();
    int RenderFrames();

private:
    InputFrame GatherInput(float realDelta);
    void Answer(const WindowCommands& commands);
    void FollowFocus();
    void DriveDemo(InputFrame& input);
    void Step(float dt, const InputFrame& input);
    void PrepareEffects();
    void PlayStep(float dt, InputFrame input);
    bool Watching() const { return replay_ && !replay_->done() && !leftReplay_; }
    int EndReplay();

    const VorlaOptions& o_;
    DesktopDisplay& display_;
    GlfwWindow& window_;
    Engine& engine_;
    OpenAlAudioBackend* openal_;
    std::unique_ptr<Autopilot> bot_;
    FixedStepLoop steps_;
    RunRecorder* recorder_ = nullptr;
    ReplayPlayback* replay_ = nullptr;
    bool leftReplay_ = false;  // any key or tap ends the watching
    double gameOverSince_ = -1;
    bool focused_ = true;
    PauseScreen pause_;  // holds the game while the window is away and counts it back in
    bool effectsPrepared_ = false;
};

InputFrame DesktopSession::GatherInput(float realDelta) {
    InputFrame input = window_.Poll();
    Answer(window_.TakeCommands());
    FollowFocus();
    input = pause_.Filter(input, realDelta);
    if (openal_) openal_->SetDevicePaused(pause_.held());
    return input;
}

void DesktopSession::Answer(const WindowCommands& commands) {
    if (commands.toggleFullscreen) window_.SetFullscreen(!window_.fullscreen());
    // M is the menu's sound switch at hand: it changes the stored setting.
    if (commands.toggleMute && SoundManager::Instance) SoundManager::Instance->ToggleMute();
    if (commands.userActed && replay_) leftReplay_ = true;
    if (commands.userActed && bot_) {
        bot_.reset();
        Log::Info("demo over: the player has control");
    }
}

// Losing the focus holds the game; coming back leaves it held until the player presses.
void DesktopSession::FollowFocus() {
    // A replay's steps are its own: holding it mid-way would change the run.
    if (replay_ || window_.focused() == focused_) return;
    focused_ = window_.focused();
    if (!focused_) pause_.Pause();
}

// Once the first picture is up, the audio thread renders every effect, so that no first play waits for
// one; before it, the launch has the cores to itself.
void DesktopSession::PrepareEffects() {
    effectsPrepared_ = true;
    if (!openal_) return;
    for (const AudioClipPtr& clip : SoundBank::Get().Effects()) openal_->Prepare(clip);
}

void DesktopSession::DriveDemo(InputFrame& input) {
    if (!bot_ || pause_.held()) return;
    input = bot_->Next(engine_);
    const GameManager* gm = GameManager::Instance;
    if (!gm || gm->gameState() != GameState::GameOver) {
        gameOverSince_ = -1;
        return;
    }
    if (gameOverSince_ < 0) gameOverSince_ = Time::timeAsDouble();
    if (Time::timeAsDouble() - gameOverSince_ >= kDemoRestartAfter && !engine_.sceneLoadPending()) {
        engine_.LoadScene(engine_.activeSceneName());
        *bot_ = Autopilot{};
    }
}

void DesktopSession::Step(float dt, const InputFrame& input) {
    if (!replay_) window_.PublishScreen();  // a replay plays on the screen it was recorded on
    Input::Feed(input);
    engine_.Frame(dt);
    window_.ApplyCursor(Input::cursorVisible(), Input::cursorLocked());
}

int DesktopSession::Play() {
    using Clock = std::chrono::steady_clock;
    // The first frame owes one step, so the first picture shows a stepped world.
    Clock::time_point last = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(1.0 / StepRate(engine_)));
    std::signal(SIGINT, &OnCloseSignal);
    std::signal(SIGTERM, &OnCloseSignal);
    while (!window_.closeRequested() && !Application::quitRequested() && !closeSignalled &&
           (!replay_ || Watching())) {
        const Clock::time_point start = Clock::now();
        const double dt = std::chrono::duration<double>(start - last).count();
        last = start;
        // The pause counts in on real time, a long hitch counted short.
        const InputFrame input = GatherInput(static_cast<float>(std::min(dt, kLongestPause)));
        // The autopilot looks at the world before each step, as it does in vorla-sim.
        steps_.Frame(dt, input, StepRate(engine_),
                     [this](float seconds, InputFrame stepInput) { PlayStep(seconds, stepInput); });
        if (display_.Render(engine_)) window_.SwapBuffers();
        if (!effectsPrepared_) PrepareEffects();
        // Vsync paces to the display; the cap holds the scene's own rate on top of it.
        const bool still = pause_.held() && !pause_.countingIn();
        const int fps = still ? kPausedFrameRate : std::max(1, Time::targetFrameRate());
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
    }
    if (recorder_) recorder_->Finish();
    engine_.prefs().Flush();
    return replay_ ? EndReplay() : 0;
}

void DesktopSession::PlayStep(float dt, InputFrame input) {
    if (replay_) {
        if (!Watching()) return;
        input = replay_->Next(engine_);
    }
    DriveDemo(input);
    if (recorder_) recorder_->BeforeStep();
    Step(dt, input);
    if (recorder_) recorder_->AfterStep();
    if (replay_) replay_->Stepped();
}

// The rest of a replay left early is played unseen, so its summary and verdict are those of the whole.
int DesktopSession::EndReplay() {
    replay_->PlayRest(engine_, StepSeconds(StepRate(engine_)));
    std::printf("%s\n", replay_->Summary().c_str());
    std::fflush(stdout);
    return replay_->Verdict(o_.replayPath);
}

int DesktopSession::RenderFrames() {
    std::vector<std::uint8_t> pixels;
    for (std::int64_t f = 0; f < *o_.frames && !Application::quitRequested(); ++f) {
        InputFrame input = window_.Poll();
        window_.TakeCommands();
        const float step = 1.0f / static_cast<float>(std::max(1, Time::targetFrameRate()));
        // A stand-in for the player switching away, so the pause screen can be pictured.
        if (o_.blurAt && f == *o_.blurAt) pause_.Pause();
        input = pause_.Filter(input, step);
        DriveDemo(input);
        Step(step, input);
        display_.Render(engine_);
        if (f + 1 == *o_.frames && !o_.screenshot.empty()) {
            const ScreenSize fb = window_.framebufferSize();
            if (!display_.renderer->ReadPixels(fb.width, fb.height, pixels) ||
                !WritePng(o_.screenshot, fb.width, fb.height, pixels)) {
                std::fprintf(stderr, "vorla: cannot write the screenshot %s\n", o_.screenshot.c_str());
                return 1;
            }
        }
        window_.SwapBuffers();
    }
    engine_.prefs().Flush();
    return 0;
}

}  // namespace

std::string FirstLevel() {
    for (const SceneInfo& s : SceneRegistry::All())
        if (IsLevel(s.kind)) return s.name;
    return "";
}

std::string StartScene(const VorlaOptions& o, std::string& error) {
    if (!o.scene.empty()) {
        if (SceneRegistry::Find(o.scene)) return o.scene;
        std::string known;
        for (const SceneInfo& s : SceneRegistry::All()) known += (known.empty() ? "" : ", ") + s.name;
        error = "bad value for --scene: \"" + o.scene + "\" (scenes: " + known + ")";
        return "";
    }
    // The autopilot plays levels, so a demo starts in one.
    if (!o.demo && SceneRegistry::Find("Main")) return "Main";
    const std::string level = FirstLevel();
    if (!level.empty()) return level;
    return SceneRegistry::All().empty() ? "" : SceneRegistry::All().front().name;
}

int RunDesktop(const VorlaOptions& o) {
    std::string error;
    std::optional<ReplayPlayback> replay;
    if (!o.replayPath.empty()) {
        const std::optional<Replay> read = ReadReplay(o.replayPath, error);
        if (!read) {
            std::fprintf(stderr, "vorla: %s\n", error.c_str());
            return 2;
        }
        replay.emplace(*read);
    }
    const std::string scene = replay ? replay->level() : StartScene(o, error);
    if (scene.empty()) {
        std::fputs(CommandLineErrorLine("vorla", error.empty() ? "no scene to play" : error).c_str(), stderr);
        return 2;
    }
    ScopedLogSink sink(&ToStderr);
    const std::string dataDir = o.dataDir.empty() ? DefaultDataDirectory() : o.dataDir;
    EngineServices services;
    // A replay is watched, never played into the save.
    services.prefs = replay ? std::make_unique<MemoryPreferences>() : OpenPreferences(dataDir);
    const auto* file = dynamic_cast<const FilePreferences*>(services.prefs.get());
    const bool inUse = file && file->inUse();
    WindowConfig config;
    // A game started from the menu has no terminal to show the warning: the title bar carries it, and
    // the window itself for its first seconds.
    const std::string inUseNotice = inUse ? file->InUseNotice() : "";
    if (inUse) config.title += " \u2014 " + inUseNotice;
    config.width = replay ? replay->width() : o.width;
    config.height = replay ? replay->height() : o.height;
    config.exactSize = o.sizeGiven || replay;
    config.fullscreen = o.fullscreen;
    config.vsync = !o.frames;
    std::optional<DesktopDisplay> display = DesktopDisplay::Open(config, error);
    if (!display) {
        std::fprintf(stderr, "vorla: %s\n", error.c_str());
        return 1;
    }
    SystemLanguage::SetCurrent(LanguageFromEnvironment(o.lang));
    SystemLocalClock clock;
    LocalClock::SetCurrent(&clock);
    // Today's ghost is played again in an engine of its own, before the game's exists. A long run takes
    // a while: the window shows the sky meanwhile, and its events go on.
    if (!replay && !o.frames && !dataDir.empty()) {
        const ReplayDirectory replays(dataDir + "/replays");
        WorkWhileShowing([&] { LoadDailyGhost(replays, Today(clock)); },
                         [&] {
                             display->window->Poll();
                             display->window->TakeCommands();
                             display->ShowSky(kMenuSkyTop, kMenuSkyBottom);
                         });
    }
    // Fixed-step runs are for tests and screenshots: the same every time.
    Random::Seed(o.frames ? 1 : std::random_device{}());
    OpenAlAudioBackend* openal = nullptr;
    services.audio = OpenAudio(openal);
    // The copy that does not hold the data directory keeps no best runs either.
    RunRecorder recorder(
        dataDir.empty() || inUse ? nullptr : std::make_unique<ReplayDirectory>(dataDir + "/replays"),
        SessionSeeds(o.frames.has_value()));
    int status = 0;
    {
        Engine engine(std::move(services));
        if (o.mute) engine.audio().SetMasterMute(true);
        display->window->PublishScreen();
        if (replay)
            replay->Prepare(engine);
        else
            recorder.Attach(engine);
        engine.LoadSceneNow(scene);
        if (!inUseNotice.empty()) StartNotice::Show(engine, inUseNotice);
        DesktopSession session(o, *display, engine, openal);
        if (replay)
            session.Watch(*replay);
        else
            session.Record(recorder);
        status = o.frames ? session.RenderFrames() : session.Play();
    }
    LocalClock::SetCurrent(nullptr);
    return status;
}

}  // namespace vorla
