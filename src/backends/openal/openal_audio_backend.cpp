// SPDX-License-Identifier: MIT
#include "backends/openal/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace vorla {

namespace {

// While a device is being found, the sound libraries print a screenful for every output they try and
// cannot open; the game says what matters in one line. Setting ALSOFT_LOGLEVEL keeps their words.
class QuietStderr {
public:
    QuietStderr() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// How often the streaming thread looks at its streams when no call wakes it: well inside one of the
// device's mixes, so the short queue never runs dry.
constexpr auto kFeedPeriod = std::chrono::milliseconds(4);

// Calls arriving in one frame are few; room for a burst (a scene's start) keeps the queue from growing.
constexpr std::size_t kQueueRoom = 64;

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Create(std::string& error, Streaming streaming) {
    ALCdevice* device = nullptr;
    {
        const QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        error = "no audio device could be opened: the game plays on without sound";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device would not start: the game plays on without sound";
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(Key{}, device, context, streaming);
}

OpenAlAudioBackend::OpenAlAudioBackend(Key, ALCdevice* device, ALCcontext* context, Streaming streaming)
    : device_(device), context_(context) {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    const bool onThread = kHasThreads && streaming == Streaming::OnThread;
    mixer_ = std::make_unique<OpenAlMixer>(onThread ? StreamShape::OnThread() : StreamShape::InFrames());
    if (!onThread) return;
    pending_.reserve(kQueueRoom);
    working_.reserve(kQueueRoom);
    thread_ = std::thread([this] { Run(); });
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    mixer_.reset();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlAudioBackend::Send(Command command) {
    if (!thread_.joinable()) {
        const auto start = std::chrono::steady_clock::now();
        Apply(command);
        callerTime_ += std::chrono::steady_clock::now() - start;
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(command));
    }
    wake_.notify_one();
}

void OpenAlAudioBackend::Apply(const Command& c) {
    OpenAlMixer& m = *mixer_;
    switch (c.kind) {
        case Command::Kind::Prepare:
            return m.Prepare(c.clip);
        case Command::Kind::SetSource:
            return m.SetSource(c.source, c.settings);
        case Command::Kind::Release:
            return m.ReleaseSource(c.source);
        case Command::Kind::OneShot:
            return m.PlayOneShot(c.source, c.clip, c.scale);
        case Command::Kind::Play:
            return m.PlayClip(c.source, c.clip, c.settings);
        case Command::Kind::Pause:
            return m.PauseClip(c.source);
        case Command::Kind::Resume:
            return m.ResumeClip(c.source);
        case Command::Kind::Stop:
            return m.StopClip(c.source);
        case Command::Kind::Mute:
            return m.SetMasterMute(c.flag);
        case Command::Kind::HoldAhead:
            return m.HoldRenderAhead(c.flag);
        case Command::Kind::DevicePause:
            return PauseDevice(c.flag);
    }
}

// The streaming thread: applies the calls in the order they came, then tops up every stream and renders
// a slice of the clips asked for ahead. A call wakes it at once, so a one-shot is not held back to the next
// feed.
void OpenAlAudioBackend::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kFeedPeriod, [this] { return quit_ || !pending_.empty(); });
        std::swap(pending_, working_);
        const bool quit = quit_;
        lock.unlock();
        for (const Command& c : working_) Apply(c);
        working_.clear();
        if (quit) return;
        mixer_->Update(0);
        lock.lock();
    }
}

void OpenAlAudioBackend::Prepare(const AudioClipPtr& clip) {
    if (clip) Send({.kind = Command::Kind::Prepare, .clip = clip});
}

void OpenAlAudioBackend::SetSource(AudioSourceId source, const AudioSourceSettings& settings) {
    Send({.kind = Command::Kind::SetSource, .source = source, .settings = settings});
}

void OpenAlAudioBackend::ReleaseSource(AudioSourceId source) {
    Send({.kind = Command::Kind::Release, .source = source});
}

void OpenAlAudioBackend::PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) {
    Send({.kind = Command::Kind::OneShot, .source = source, .clip = clip, .scale = volumeScale});
}

void OpenAlAudioBackend::PlayClip(AudioSourceId source, const AudioClipPtr& clip,
                                  const AudioSourceSettings& settings) {
    Send({.kind = Command::Kind::Play, .source = source, .clip = clip, .settings = settings});
}

void OpenAlAudioBackend::PauseClip(AudioSourceId source) {
    Send({.kind = Command::Kind::Pause, .source = source});
}

void OpenAlAudioBackend::ResumeClip(AudioSourceId source) {
    Send({.kind = Command::Kind::Resume, .source = source});
}

void OpenAlAudioBackend::StopClip(AudioSourceId source) {
    Send({.kind = Command::Kind::Stop, .source = source});
}

void OpenAlAudioBackend::SetMasterMute(bool mute) { Send({.kind = Command::Kind::Mute, .flag = mute}); }

void OpenAlAudioBackend::HoldRenderAhead(bool hold) {
    if (hold == renderAheadHeld_) return;
    renderAheadHeld_ = hold;
    Send({.kind = Command::Kind::HoldAhead, .flag = hold});
}

void OpenAlAudioBackend::Update(double gameTime) {
    if (thread_.joinable()) return;
    const auto start = std::chrono::steady_clock::now();
    mixer_->Update(gameTime);
    callerTime_ += std::chrono::steady_clock::now() - start;
}

double OpenAlAudioBackend::TakeCallerMs() {
    const double ms = std::chrono::duration<double, std::milli>(callerTime_).count();
    callerTime_ = {};
    return ms;
}

// Pausing the device waits for its mixer to stop, so it too belongs on the streaming thread.
void OpenAlAudioBackend::SetDevicePaused(bool paused) {
    if (paused == devicePaused_) return;
    devicePaused_ = paused;
    Send({.kind = Command::Kind::DevicePause, .flag = paused});
}

void OpenAlAudioBackend::PauseDevice(bool paused) {
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
    // ALC_SOFT_pause_device's two calls, declared here: the browser's OpenAL has no alext.h.
    using DeviceCall = void (*)(ALCdevice*);
    const auto pause = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
    const auto resume = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    if (pause && resume) (paused ? pause : resume)(device_);
}

}  // namespace vorla
