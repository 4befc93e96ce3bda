#include "backends/openal/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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

bool IsSounding(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Create(std::string& error) {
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
    return std::make_unique<OpenAlAudioBackend>(Key{}, device, context);
}

OpenAlAudioBackend::OpenAlAudioBackend(Key, ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    oneShots_.resize(kOneShotVoices);
    for (OneShot& v : oneShots_) {
        alGenSources(1, &v.source);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    for (OneShot& v : oneShots_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    channels_.clear();
    longOneShots_.clear();
    buffers_.reset();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

OpenAlAudioBackend::Channel& OpenAlAudioBackend::ChannelOf(AudioSourceId source) { return channels_[source]; }

void OpenAlAudioBackend::Prepare(const AudioClipPtr& clip) {
    // A long clip needs nothing ahead: its stream renders the first chunks as it starts.
    if (clip) buffers_->Enqueue(clip);
}

void OpenAlAudioBackend::SetSource(AudioSourceId source, const AudioSourceSettings& settings) {
    Channel& ch = ChannelOf(source);
    ch.settings = settings;
    if (ch.main) {
        ch.main->SetGain(Gain(settings, 1));
        ch.main->SetLoop(settings.loop);
    }
    for (const OneShot& v : oneShots_)
        if (v.owner == source && IsSounding(v.source)) alSourcef(v.source, AL_GAIN, Gain(settings, v.scale));
    for (const LongOneShot& l : longOneShots_)
        if (l.owner == source) l.stream->SetGain(Gain(settings, l.scale));
}

void OpenAlAudioBackend::ReleaseSource(AudioSourceId source) {
    if (Channel& ch = ChannelOf(source); ch.main) FadeAway(std::move(ch.main));
    channels_.erase(source);
    for (OneShot& v : oneShots_)
        if (v.owner == source) v.owner = 0;
    for (LongOneShot& l : longOneShots_)
        if (l.owner == source) l.owner = 0;
}

OpenAlAudioBackend::OneShot& OpenAlAudioBackend::FreeVoice() {
    for (OneShot& v : oneShots_)
        if (!IsSounding(v.source)) return v;
    return *std::min_element(oneShots_.begin(), oneShots_.end(),
                             [](const OneShot& a, const OneShot& b) { return a.order < b.order; });
}

void OpenAlAudioBackend::PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) {
    if (!clip || clip->frameCount() <= 0) return;
    const AudioSourceSettings settings = ChannelOf(source).settings;
    const float gain = Gain(settings, volumeScale);
    if (!OpenAlBufferCache::Fits(*clip)) {
        LongOneShot& l =
            longOneShots_.emplace_back(LongOneShot{std::make_unique<OpenAlStream>(), source, volumeScale});
        l.stream->Start(clip, false, gain);
        return;
    }
    const ALuint buffer = buffers_->Get(clip);
    OneShot& v = FreeVoice();
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v.source, AL_GAIN, gain);
    alSourcePlay(v.source);
    v.owner = source;
    v.scale = volumeScale;
    v.order = nextOrder_++;
}

void OpenAlAudioBackend::PlayClip(AudioSourceId source, const AudioClipPtr& clip,
                                  const AudioSourceSettings& settings) {
    Channel& ch = ChannelOf(source);
    ch.settings = settings;
    if (ch.main && ch.main->playing()) FadeAway(std::move(ch.main));
    if (!ch.main) ch.main = std::make_unique<OpenAlStream>();
    ch.main->Start(clip, settings.loop, Gain(settings, 1));
}

void OpenAlAudioBackend::PauseClip(AudioSourceId source) {
    if (Channel& ch = ChannelOf(source); ch.main) ch.main->Pause();
}

void OpenAlAudioBackend::ResumeClip(AudioSourceId source) {
    if (Channel& ch = ChannelOf(source); ch.main) ch.main->Resume();
}

void OpenAlAudioBackend::StopClip(AudioSourceId source) {
    if (Channel& ch = ChannelOf(source); ch.main) ch.main->FadeToStop();
}

// What played before fades out on a stream of its own, owned by no source, while the new clip starts.
void OpenAlAudioBackend::FadeAway(std::unique_ptr<OpenAlStream> stream) {
    if (!stream->playing()) return;
    stream->FadeToStop();
    longOneShots_.push_back({std::move(stream), 0, 1});
}

void OpenAlAudioBackend::SetMasterMute(bool mute) { alListenerf(AL_GAIN, mute ? 0.0f : 1.0f); }

void OpenAlAudioBackend::Update(double /*gameTime*/) {
    buffers_->RenderPending();
    for (auto& [id, ch] : channels_)
        if (ch.main) ch.main->Update();
    for (LongOneShot& l : longOneShots_) l.stream->Update();
    longOneShots_.erase(std::remove_if(longOneShots_.begin(), longOneShots_.end(),
                                       [](const LongOneShot& l) { return !l.stream->playing(); }),
                        longOneShots_.end());
}

void OpenAlAudioBackend::SetDevicePaused(bool paused) {
    if (paused == devicePaused_) return;
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
    // ALC_SOFT_pause_device's two calls, declared here: the browser's OpenAL has no alext.h.
    using DeviceCall = void (*)(ALCdevice*);
    const auto pause = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
    const auto resume = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    if (!pause || !resume) return;
    (paused ? pause : resume)(device_);
    devicePaused_ = paused;
}

}  // namespace vorla
