// SPDX-License-Identifier: MIT
#include "backends/openal/openal_mixer.h"

#include <algorithm>

namespace vorla {

namespace {

// A paused voice counts as sounding, so FreeVoice does not take it for idle; initial and stopped
// ones are free.
bool IsSounding(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

OpenAlMixer::OpenAlMixer(StreamShape shape) : shape_(shape) {
    oneShots_.resize(kOneShotVoices);
    for (OneShot& v : oneShots_) {
        alGenSources(1, &v.source);
        // Relative to the listener and without rolloff, an effect plays at its set gain wherever
        // the listener is.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

OpenAlMixer::~OpenAlMixer() {
    for (OneShot& v : oneShots_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    // Members are destroyed in reverse order of declaration, which would free `buffers_` before
    // the streams; clearing by hand keeps the buffers until last.
    channels_.clear();
    longOneShots_.clear();
    buffers_.reset();
}

// An unknown id gets a channel with default settings. The reference survives later insertions, but
// not the erase in ReleaseSource.
OpenAlMixer::Channel& OpenAlMixer::ChannelOf(AudioSourceId source) { return channels_[source]; }

void OpenAlMixer::Prepare(const AudioClipPtr& clip) {
    // A long clip needs nothing ahead: its stream renders the first chunks as it starts.
    if (clip) buffers_->Enqueue(clip);
}

void OpenAlMixer::SetSource(AudioSourceId source, const AudioSourceSettings& settings) {
    Channel& ch = ChannelOf(source);
    // Kept even when nothing plays, because later one-shots of this source take their volume from
    // here.
    ch.settings = settings;
    if (ch.main) {
        ch.main->SetGain(Gain(settings, 1));
        ch.main->SetLoop(settings.loop);
    }
    // A finished voice keeps its owner until it is reused, hence the check that it still sounds.
    // Each voice's own scale is applied again: volume 0.5 with scale 0.8 gives 0.4, and mute gives
    // 0.
    for (const OneShot& v : oneShots_)
        if (v.owner == source && IsSounding(v.source)) alSourcef(v.source, AL_GAIN, Gain(settings, v.scale));
    for (const LongOneShot& l : longOneShots_)
        if (l.owner == source) l.stream->SetGain(Gain(settings, l.scale));
}

void OpenAlMixer::ReleaseSource(AudioSourceId source) {
    // The main voice must move out before the erase, or it would be destroyed with its channel
    // instead of fading.
    if (Channel& ch = ChannelOf(source); ch.main) FadeAway(std::move(ch.main));
    channels_.erase(source);
    // One-shots play to their end, but without an owner they no longer follow settings sent for
    // this id.
    for (OneShot& v : oneShots_)
        if (v.owner == source) v.owner = 0;
    for (LongOneShot& l : longOneShots_)
        if (l.owner == source) l.owner = 0;
}

OpenAlMixer::OneShot& OpenAlMixer::FreeVoice() {
    for (OneShot& v : oneShots_)
        if (!IsSounding(v.source)) return v;
    // With all 16 voices busy, the lowest `order` marks the one that started first, and the caller
    // cuts it off.
    return *std::min_element(oneShots_.begin(), oneShots_.end(),
                             [](const OneShot& a, const OneShot& b) { return a.order < b.order; });
}

void OpenAlMixer::PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) {
    if (!clip || clip->frameCount() <= 0) return;
    // A copy of the source's settings as they stand now; SetSource adjusts the gain if they change
    // while the effect sounds.
    const AudioSourceSettings settings = ChannelOf(source).settings;
    const float gain = Gain(settings, volumeScale);
    if (!OpenAlBufferCache::Fits(*clip)) {
        LongOneShot& l = longOneShots_.emplace_back(
            LongOneShot{std::make_unique<OpenAlStream>(shape_), source, volumeScale});
        l.stream->Start(clip, false, gain);
        return;
    }
    const ALuint buffer = buffers_->Get(clip);
    OneShot& v = FreeVoice();
    // OpenAL rejects a new AL_BUFFER on a playing or paused source, so a voice taken from another
    // effect has to stop first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v.source, AL_GAIN, gain);
    alSourcePlay(v.source);
    v.owner = source;
    v.scale = volumeScale;
    v.order = nextOrder_++;
}

void OpenAlMixer::PlayClip(AudioSourceId source, const AudioClipPtr& clip,
                           const AudioSourceSettings& settings) {
    Channel& ch = ChannelOf(source);
    ch.settings = settings;
    // A playing stream is moved out to fade, leaving `main` null so that a new stream is made
    // below. An idle one stays and is started again.
    if (ch.main && ch.main->playing()) FadeAway(std::move(ch.main));
    if (!ch.main) ch.main = std::make_unique<OpenAlStream>(shape_);
    ch.main->Start(clip, settings.loop, Gain(settings, 1));
}

void OpenAlMixer::PauseClip(AudioSourceId source) {
    if (Channel& ch = ChannelOf(source); ch.main) ch.main->Pause();
}

void OpenAlMixer::ResumeClip(AudioSourceId source) {
    if (Channel& ch = ChannelOf(source); ch.main) ch.main->Resume();
}

void OpenAlMixer::StopClip(AudioSourceId source) {
    // The stream stays in its channel, where the next PlayClip restarts it or, if it is still
    // playing, hands it to FadeAway.
    if (Channel& ch = ChannelOf(source); ch.main) ch.main->FadeToStop();
}

// What played before fades out on a stream of its own, owned by no source, while the new clip starts.
void OpenAlMixer::FadeAway(std::unique_ptr<OpenAlStream> stream) {
    // An idle stream has nothing to fade and is destroyed on return, as this function owns it.
    if (!stream->playing()) return;
    stream->FadeToStop();
    longOneShots_.push_back({std::move(stream), 0, 1});
}

// The listener's gain scales the whole output and leaves each source's gain alone, so unmuting
// brings back the current volumes.
void OpenAlMixer::SetMasterMute(bool mute) { alListenerf(AL_GAIN, mute ? 0.0f : 1.0f); }

void OpenAlMixer::Update(double /*gameTime*/) {
    if (!renderAheadHeld_) buffers_->RenderPending(kRenderAheadBudget);
    for (auto& [id, ch] : channels_)
        if (ch.main) ch.main->Update();
    for (LongOneShot& l : longOneShots_) l.stream->Update();
    // Checked after the updates, so a stream that ends in this call is destroyed in it too.
    longOneShots_.erase(std::remove_if(longOneShots_.begin(), longOneShots_.end(),
                                       [](const LongOneShot& l) { return !l.stream->playing(); }),
                        longOneShots_.end());
}

}  // namespace vorla
