// SPDX-License-Identifier: MIT
#include "app/web_session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "audio/sound_bank.h"
#include "audio/sound_manager.h"
#include "backends/gl/gl_renderer.h"
#include "backends/openal/openal_audio_backend.h"
#include "backends/system/system_local_clock.h"
#include "backends/web/browser_storage.h"
#include "backends/web/web_page.h"
#include "flow/game_manager.h"
#include "flow/game_state.h"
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
#include "platform/ui/control.h"
#include "platform/ui/ui_world.h"
#include "progress/coin_manager.h"
#include "progress/daily_run.h"
#include "progress/score_manager.h"

namespace vorla {

namespace {

using Json = nlohmann::json;

// Runs the game inside a browser page. Start builds the page, GL renderer, audio and engine in
// that order and loads the first scene; afterwards each call of Frame measures the elapsed time,
// polls input once, lets the fixed-step loop run the steps that are due and draws if there were
// some. Parts holds the state these stages share, such as the canvas size, the pause and the
// timings. The bench takes its own path with one timed step and one picture per call. Page
// visibility arrives through a callback and pauses the game by its time scale.
constexpr double kDemoRestartAfter = 3.0;  // seconds of game over before the demo plays again
constexpr int kBenchWidth = 720, kBenchHeight = 1280;
constexpr int kBenchFrames = 600;
constexpr int kBenchMostWarmUp = 600;  // the countdown takes 150 frames at 30 a second
constexpr std::size_t kFrameWindow = 120;

// The engine steps at the rate the scene is made for, as the desktop and vorla-sim step it.
int StepRate(const Engine& engine) {
    // An unregistered scene falls back to the target frame rate, raised to at least 1 because
    // Start divides by the result.
    const SceneInfo* scene = SceneRegistry::Find(engine.activeSceneName());
    return scene ? scene->frameRate : std::max(1, Time::targetFrameRate());
}

bool IsLevel(SceneKind kind) { return kind == SceneKind::LevelEasy || kind == SceneKind::LevelNormal; }

// Counts as not running when the scene has no game manager.
bool RunOn() { return GameManager::Instance && GameManager::Instance->gameState() == GameState::Playing; }

// Without a level it settles for the first registered scene, and for an empty name when there are
// none.
std::string FirstLevelScene() {
    for (const SceneInfo& s : SceneRegistry::All())
        if (IsLevel(s.kind)) return s.name;
    return SceneRegistry::All().empty() ? "" : SceneRegistry::All().front().name;
}

// As the desktop chooses: the asked scene, else the menu, else a level; the autopilot plays levels.
std::string ChooseScene(const WebOptions& o) {
    if (!o.scene.empty()) {
        // A known scene that was asked for wins even in the demo or the bench, level or not.
        if (SceneRegistry::Find(o.scene)) return o.scene;
        std::string known;
        for (const SceneInfo& s : SceneRegistry::All()) known += (known.empty() ? "" : ", ") + s.name;
        Log::Warning({"bad value for the URL parameter scene: \"", o.scene, "\" (scenes: ", known,
                      "); starting with the default"});
    }
    if (!o.demo && !o.bench && SceneRegistry::Find("Main")) return "Main";
    return FirstLevelScene();
}

void ToConsole(LogLevel level, std::string_view text) {
    // The game's information lines (one per path piece) would drown what matters.
    if (level == LogLevel::Warning) WebPage::ConsoleWarn(std::string("vorla: warning: ") + std::string(text));
}

// Works on its own copy, since nth_element reorders the values. With an even count it returns the
// upper middle one: 1, 2, 3, 4 gives 3.
double Median(std::vector<float> values) {
    if (values.empty()) return 0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    return values[mid];
}

// Each timed frame whole, and its game step and GL submission alone: what is left is the drawing.
struct Bench {
    int warmUp = 0;
    std::vector<float> timesMs, stepMs, submitMs;
    double medianMs = -1;  // set once done
};

}  // namespace

struct WebSession::Parts {
    // First in, last out: the engine's own last words still reach the console.
    ScopedLogSink sink{&ToConsole};
    WebOptions o;
    WebInput input;
    std::unique_ptr<WebPage> page;
    // Declared before the engine and so destroyed after it: the engine's preferences are built
    // over this storage.
    BrowserStorage storage;
    SystemLocalClock clock;
    std::unique_ptr<GlRenderer> renderer;
    // Borrowed: Start moves the backend into the engine's services. Null in the bench and when no
    // device could be opened.
    OpenAlAudioBackend* openal = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Autopilot> bot;
    CanvasSize canvas;
    FixedStepLoop steps;
    // Start of the previous frame in milliseconds, on WebPage::Now's clock.
    double last = 0;
    // Game time in seconds at which the demo saw the game over; negative while there is none.
    double gameOverSince = -1;
    bool paused = false;
    float resumeScale = 1;
    std::uint64_t frames = 0;
    double firstFrameMs = -1;  // from the start of the page's navigation
    float lastStepMs = 0, lastSubmitMs = 0;
    // A ring of the latest frame times; framesTimed counts all frames and also gives the next
    // slot.
    std::array<float, kFrameWindow> frameMs{};
    std::size_t framesTimed = 0;
    // The most one frame spent in the sound, over all frames and over those of a run.
    double audioMostMs = 0, audioMostPlayingMs = 0;
    Bench bench;

    void FollowVisibility(bool hidden);
    void Answer(const PageCommands& commands);
    void DriveDemo(InputFrame& input);
    InputFrame Poll();
    void Step(float seconds, InputFrame in);
    void Draw();
    void BenchFrame(double start);
    void Record(float ms);
    void RecordAudio();
};

void WebSession::Parts::FollowVisibility(bool hidden) {
    // A repeated notice must stop here: a second "hidden" would save the time scale 0 as the one
    // to resume with, and the game would stay frozen.
    if (hidden == paused) return;
    paused = hidden;
    if (paused) {
        resumeScale = Time::timeScale();
        Time::SetTimeScale(0);
        // A phone may close a hidden tab without a word: what is won is kept now.
        engine->prefs().Flush();
    } else {
        Time::SetTimeScale(resumeScale);
        // The hidden time is dropped; otherwise a minute away would come back as a minute of game
        // time owed.
        last = WebPage::Now();
    }
    if (openal) openal->SetDevicePaused(paused);
}

void WebSession::Parts::Answer(const PageCommands& commands) {
    // M is the menu's sound switch at hand: it changes the stored setting.
    if (commands.toggleMute && SoundManager::Instance) SoundManager::Instance->ToggleMute();
    // The bench keeps its autopilot, so a stray click cannot change what is measured.
    if (commands.userActed && bot && !o.bench) {
        bot.reset();
        Log::Info("demo over: the player has control");
    }
}

void WebSession::Parts::DriveDemo(InputFrame& in) {
    // With no autopilot the player's input passes through unchanged; otherwise the autopilot's
    // frame replaces it whole.
    if (!bot || paused) return;
    in = bot->Next(*engine);
    const GameManager* gm = GameManager::Instance;
    if (!gm || gm->gameState() != GameState::GameOver) {
        gameOverSince = -1;
        return;
    }
    if (gameOverSince < 0) gameOverSince = Time::timeAsDouble();
    // The wait runs on game time: a game over first seen at 12.0 restarts at 15.0. The pending
    // check keeps the following steps from asking for the same load again, and the fresh autopilot
    // carries nothing over from the lost run.
    if (Time::timeAsDouble() - gameOverSince >= kDemoRestartAfter && !engine->sceneLoadPending()) {
        engine->LoadScene(engine->activeSceneName());
        *bot = Autopilot{};
    }
}

InputFrame WebSession::Parts::Poll() {
    // The canvas is measured first because TakeFrame needs its height. Commands are answered
    // before any step, so a press that ends the demo already belongs to the player in this frame.
    canvas = o.bench ? page->FixCanvas(kBenchWidth, kBenchHeight) : page->FitCanvas();
    Answer(input.TakeCommands());
    return input.TakeFrame(canvas.cssHeight);
}

// The autopilot looks at the world before each step, as it does in vorla-sim.
void WebSession::Parts::Step(float seconds, InputFrame in) {
    const double start = WebPage::Now();
    DriveDemo(in);
    Input::SetScreen(static_cast<int>(std::lround(canvas.cssWidth)),
                     static_cast<int>(std::lround(canvas.cssHeight)), WebPage::Dpi());
    // Screen and input must be in place before the engine's frame, which reads them.
    Input::Feed(in);
    engine->Frame(seconds);
    lastStepMs = static_cast<float>(WebPage::Now() - start);
    // Counts engine steps, not pictures: a slow browser frame may add several.
    ++frames;
    // A frame's further steps render nothing ahead: its first had the whole budget.
    if (openal) openal->HoldRenderAhead(true);
}

void WebSession::Parts::Draw() {
    const double start = WebPage::Now();
    renderer->Render(*engine, canvas.width, canvas.height);
    lastSubmitMs = static_cast<float>(WebPage::Now() - start);
    // The rest runs once, after the first picture.
    if (firstFrameMs >= 0) return;
    firstFrameMs = WebPage::Now();
    // With the first picture up, the idle frames render every effect ahead, a slice each, so that no
    // first play of one in a run renders it.
    if (openal)
        for (const AudioClipPtr& clip : SoundBank::Get().Effects()) openal->Prepare(clip);
}

void WebSession::Parts::Record(float ms) {
    // Once the window is full the oldest time is overwritten: the 121st frame lands in slot 0.
    frameMs[framesTimed % kFrameWindow] = ms;
    ++framesTimed;
}

void WebSession::Parts::RecordAudio() {
    if (!openal) return;
    const double ms = openal->TakeCallerMs();
    audioMostMs = std::max(audioMostMs, ms);
    if (RunOn()) audioMostPlayingMs = std::max(audioMostPlayingMs, ms);
}

void WebSession::Parts::BenchFrame(double start) {
    // Read before the step, so the frame in which play begins still counts as warm-up.
    const bool playing = GameManager::Instance && GameManager::Instance->gameState() == GameState::Playing;
    if (bench.medianMs >= 0) return;
    // One fixed step per call, however long the last frame took, so slow and fast machines play
    // the same number of steps per picture.
    Step(StepSeconds(StepRate(*engine)), Poll());
    Draw();
    // Frames outside play are not timed, including those after a game over. The counter caps them
    // at 600 in total, after which timing goes on regardless, so the bench ends even if play never
    // starts.
    if (!playing && bench.warmUp++ < kBenchMostWarmUp) return;
    // GL calls may only queue work; without this wait the clock could be read before the drawing
    // is done.
    WebPage::WaitForDrawing();
    bench.timesMs.push_back(static_cast<float>(WebPage::Now() - start));
    bench.stepMs.push_back(lastStepMs);
    bench.submitMs.push_back(lastSubmitMs);
    if (static_cast<int>(bench.timesMs.size()) < kBenchFrames) return;
    // Setting the median also marks the bench as done, and later calls return at once. The three
    // medians are taken separately, so they need not come from the same frame.
    bench.medianMs = Median(bench.timesMs);
    Json line;
    line["medianMs"] = bench.medianMs;
    line["stepMs"] = Median(bench.stepMs);
    line["submitMs"] = Median(bench.submitMs);
    line["frames"] = bench.timesMs.size();
    line["width"] = kBenchWidth;
    line["height"] = kBenchHeight;
    WebPage::ConsoleLog(line.dump());
}

std::unique_ptr<WebSession> WebSession::Start(const WebOptions& options, std::string& error) {
    auto p = std::make_unique<Parts>();
    p->o = options;
    // The callback keeps this plain pointer; it stays valid when the unique_ptr is moved into the
    // session, as the Parts object itself does not move.
    Parts* raw = p.get();
    p->page = std::make_unique<WebPage>(p->input, [raw](bool hidden) { raw->FollowVisibility(hidden); });
    if (!WebPage::CreateGl(error)) return nullptr;
    GlConfig gl;
    gl.getProcAddress = WebPage::GlLoader();
    gl.regularFont = "/fonts/DejaVuSans.ttf";
    gl.boldFont = "/fonts/DejaVuSans-Bold.ttf";
    p->renderer = GlRenderer::Create(gl, error);
    if (!p->renderer) return nullptr;

    // The bench uses a fixed seed so that its runs can be compared.
    Random::Seed(options.bench ? 1 : std::random_device{}());
    SystemLanguage::SetCurrent(SystemLanguage::Resolve(options.lang, WebPage::Language(), "", ""));
    LocalClock::SetCurrent(&p->clock);
    EngineServices services;
    std::string audioError;
    std::unique_ptr<OpenAlAudioBackend> device =
        options.bench ? nullptr : OpenAlAudioBackend::Create(audioError);
    // Must be taken before the move below, which leaves device null.
    p->openal = device.get();
    if (device) {
        services.audio = std::move(device);
        WebPage::ResumeAudioOnGesture();
    } else {
        if (!options.bench) Log::Warning(audioError);
        services.audio = std::make_unique<NullAudioBackend>();
    }
    // The bench keeps its preferences in memory, so it neither depends on the player's progress
    // nor changes it.
    if (options.bench)
        services.prefs = std::make_unique<MemoryPreferences>();
    else
        services.prefs = std::make_unique<LocalStoragePreferences>(p->storage, OtherTabOwnsProgress());
    p->engine = std::make_unique<Engine>(std::move(services));
    // Uses the master mute rather than SoundManager's switch, which would change the stored
    // setting.
    if (options.mute || options.bench) p->engine->audio().SetMasterMute(true);
    if (options.demo || options.bench) p->bot = std::make_unique<Autopilot>();
    // Reserved up front so that no timed frame pays for a growing vector.
    for (std::vector<float>* times : {&p->bench.timesMs, &p->bench.stepMs, &p->bench.submitMs})
        times->reserve(options.bench ? kBenchFrames : 0);

    p->canvas = options.bench ? p->page->FixCanvas(kBenchWidth, kBenchHeight) : p->page->FitCanvas();
    Input::SetScreen(static_cast<int>(std::lround(p->canvas.cssWidth)),
                     static_cast<int>(std::lround(p->canvas.cssHeight)), WebPage::Dpi());
    // Installed before the first load, so that scene gets its seed this way too.
    p->engine->SetSceneSeeds(&DailyRun::SeedFor);
    p->engine->LoadSceneNow(ChooseScene(options));
    // The first frame owes one step, so the first picture shows a stepped world.
    p->last = WebPage::Now() - 1000.0 / StepRate(*p->engine);
    // A page opened in a background tab starts paused. This has to wait for the engine, because
    // pausing flushes its preferences.
    if (p->page->hidden()) p->FollowVisibility(true);
    return std::unique_ptr<WebSession>(new WebSession(std::move(p)));
}

WebSession::WebSession(std::unique_ptr<Parts> parts) : p_(std::move(parts)) {}

WebSession::~WebSession() {
    // The engine still exists here, as the parts go only after this body. The clock is unset
    // because it lives in those parts and the global pointer must not outlast them.
    p_->engine->prefs().Flush();
    LocalClock::SetCurrent(nullptr);
}

// True asks for another frame; false makes the main loop stop.
bool WebSession::Frame() {
    Parts& p = *p_;
    const double start = WebPage::Now();
    if (p.o.bench) {
        p.BenchFrame(start);
        return true;
    }
    const double seconds = (start - p.last) / 1000.0;
    p.last = start;
    // Effects are not rendered ahead during a run, where each frame's time is needed for play.
    if (p.openal) p.openal->HoldRenderAhead(RunOn());
    const int steps = p.steps.Frame(seconds, p.Poll(), StepRate(*p.engine),
                                    [&p](float step, InputFrame in) { p.Step(step, std::move(in)); });
    // Comes before the early return, so frames without a step count in the sound's maxima as well.
    p.RecordAudio();
    // Nothing moved: the picture on screen is still the right one.
    if (steps == 0) return true;
    p.Draw();
    p.Record(static_cast<float>(WebPage::Now() - start));
    if (!Application::quitRequested()) return true;
    // Saved here because the session object stays alive after the loop stops, so its destructor
    // cannot be relied on for it.
    p.engine->prefs().Flush();
    if (p.openal) p.openal->SetDevicePaused(true);
    WebPage::Leave("Thanks for playing Vorla. Reload the page to play again.");
    return false;
}

void WebSession::Back() { p_->input.Back(); }

std::string WebSession::StatusJson() const {
    const Parts& p = *p_;
    const GameManager* gm = GameManager::Instance;
    // Until the ring is full only its first slots hold times: after 50 frames the median is taken
    // over 50, not over 70 zeros as well.
    const std::size_t n = std::min(p.framesTimed, kFrameWindow);
    Json s;
    s["scene"] = p.engine->activeSceneName();
    s["state"] = gm ? Json(GameStateName(gm->gameState())) : Json();
    s["score"] = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    s["best"] = ScoreManager::Instance ? ScoreManager::Instance->HighScore() : 0;
    s["coins"] = CoinManager::Instance ? CoinManager::Instance->Coins() : 0;
    s["frames"] = p.frames;
    s["msPerFrame"] =
        Median(std::vector<float>(p.frameMs.begin(), p.frameMs.begin() + static_cast<std::ptrdiff_t>(n)));
    s["gl"] = p.renderer->contextVersion();
    s["paused"] = p.paused;
    s["firstFrameMs"] = p.firstFrameMs;
    s["audioMostMs"] = p.audioMostMs;
    s["audioMostPlayingMs"] = p.audioMostPlayingMs;
    // The page can tell three cases apart: a number when the bench is done, null while it runs,
    // and no such member outside the bench.
    if (p.o.bench && p.bench.medianMs >= 0) {
        s["benchMedianMs"] = p.bench.medianMs;
        s["benchStepMs"] = Median(p.bench.stepMs);
        s["benchSubmitMs"] = Median(p.bench.submitMs);
    } else if (p.o.bench) {
        s["benchMedianMs"] = Json();
    }
    return s.dump();
}

std::string WebSession::ControlsJson() const {
    const Parts& p = *p_;
    Json list = Json::array();
    const float height = p.canvas.cssHeight;
    p.engine->ForEachObject([&](SceneObject& object) {
        const Control* c = object.GetComponent<Control>();
        if (!c || !c->usable()) return;
        const UiRect r = c->screenRect();
        // Covered by a panel or off the canvas: a finger cannot press it.
        if (r.empty() || p.engine->ui().ControlAt(r.center()) != c) return;
        // The rectangle's y counts up from the bottom and the page's counts down from the top: on
        // a canvas 800 high, y 100 and height 50 become 650.
        list.push_back({{"name", object.name()},
                        {"x", r.x},
                        {"y", height - (r.y + r.height)},
                        {"width", r.width},
                        {"height", r.height}});
    });
    return list.dump();
}

}  // namespace vorla
