// SPDX-License-Identifier: MIT
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/time.h"

namespace vorla {

// Stands between the sources and one backend, and keeps a ring of recent one-shots for counting.
// Sources register through Add, which gives them the id the backend knows them by, and leave
// through Remove. Each source holds the settings last sent, so Sync forwards only differences, at
// the end of a frame and before a one-shot or a resume. The end of the frame also releases ended
// clips from the ring before the backend updates.
AudioSystem::AudioSystem(Engine& /*engine*/, std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    sources_.reserve(16);
}

// Sources outliving the server (a dying engine) must not call back into it.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) s->system_ = nullptr;
}

int AudioSystem::PlayingCount(const AudioClip& clip, float portion) const {
    const double now = Time::timeAsDouble();
    // A 2 s clip with a portion of 0.5 counts the plays started less than 1 s ago.
    const double window = static_cast<double>(clip.length()) * portion;
    int count = 0;
    for (const OneShotPlay& p : oneShots_)
        if (p.clip.get() == &clip && now - p.start < window) ++count;
    return count;
}

void AudioSystem::SetMasterMute(bool mute) {
    if (mute == masterMute_) return;
    masterMute_ = mute;
    backend_->SetMasterMute(mute);
}

void AudioSystem::Prepare(const AudioClipPtr& clip) {
    if (clip) backend_->Prepare(clip);
}

void AudioSystem::EndFrame() {
    for (AudioSource* s : sources_) Sync(*s);
    ForgetEndedOneShots();
    backend_->Update(Time::timeAsDouble());
}

// Drops the clips of ended plays, so the ring does not keep sounds alive.
void AudioSystem::ForgetEndedOneShots() {
    const double now = Time::timeAsDouble();
    // A hair early: the test below subtracts where the end adds, and may round the other way.
    if (now < earliestEnd_ - 1e-6) return;
    // Rebuilt from the plays that remain; with none left it stays infinite and later frames return
    // early until a new play lowers it.
    earliestEnd_ = std::numeric_limits<double>::infinity();
    for (OneShotPlay& p : oneShots_) {
        if (!p.clip) continue;
        // The opposite of the test in PlayingCount at a portion of 1, so dropping a clip here does
        // not change that count.
        if (now - p.start >= p.clip->length())
            p.clip.reset();
        else
            earliestEnd_ = std::min(earliestEnd_, p.start + p.clip->length());
    }
}

void AudioSystem::Add(AudioSource& source) {
    source.system_ = this;
    // Ids start at 1 and are not handed out again after a removal, so one-shots still ringing out
    // under an old id are not confused with a new source.
    source.id_ = nextId_++;
    source.sent_ = source.Settings();
    sources_.push_back(&source);
    backend_->SetSource(source.id_, source.sent_);
    Prepare(source.clip);
}

void AudioSystem::Remove(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
    backend_->ReleaseSource(source.id_);
    source.system_ = nullptr;
}

void AudioSystem::Sync(AudioSource& source) {
    const AudioSourceSettings now = source.Settings();
    if (now == source.sent_) return;
    source.sent_ = now;
    backend_->SetSource(source.id_, now);
}

void AudioSystem::PlayOneShot(AudioSource& source, const AudioClipPtr& clip, float volumeScale) {
    // Changed fields must reach the backend before the sound starts, not at the end of the frame.
    Sync(source);
    backend_->PlayOneShot(source.id_, clip, volumeScale);
    oneShots_[nextOneShot_] = {clip, Time::timeAsDouble()};
    if (clip) earliestEnd_ = std::min(earliestEnd_, Time::timeAsDouble() + clip->length());
    // Wraps from slot 63 to 0. An overwritten play may leave earliestEnd_ too early, which costs
    // one extra walk and loses nothing.
    nextOneShot_ = (nextOneShot_ + 1) % oneShots_.size();
}

void AudioSystem::PlayClip(AudioSource& source) {
    // The settings travel with the call itself; noting them as sent keeps Sync from repeating
    // them.
    source.sent_ = source.Settings();
    backend_->PlayClip(source.id_, source.playing_, source.sent_);
}

void AudioSystem::PauseClip(AudioSource& source) { backend_->PauseClip(source.id_); }

void AudioSystem::ResumeClip(AudioSource& source) {
    Sync(source);
    backend_->ResumeClip(source.id_);
}

void AudioSystem::StopClip(AudioSource& source) { backend_->StopClip(source.id_); }

}  // namespace vorla
