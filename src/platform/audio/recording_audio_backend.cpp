// SPDX-License-Identifier: MIT
#include "platform/audio/recording_audio_backend.h"

#include <cstdio>
#include <utility>

#include "platform/time.h"

namespace vorla {

// Records backend calls as a list instead of making sound, and turns each one into a line of text.
// The overrides go through Add, which appends an entry with its kind, source, clip name and game
// time, and then fill in the values that belong to their kind. Describe prints just those values,
// and Take hands over the list. A new kind of call needs a case in KindName and, if it carries
// values, one in Describe.
std::string_view AudioCall::KindName(Kind kind) {
    switch (kind) {
        case Kind::Prepare:
            return "Prepare";
        case Kind::SetSource:
            return "SetSource";
        case Kind::ReleaseSource:
            return "ReleaseSource";
        case Kind::PlayOneShot:
            return "PlayOneShot";
        case Kind::PlayClip:
            return "PlayClip";
        case Kind::PauseClip:
            return "PauseClip";
        case Kind::ResumeClip:
            return "ResumeClip";
        case Kind::StopClip:
            return "StopClip";
        case Kind::MasterMute:
            return "MasterMute";
    }
    // Reached only by a value outside the listed kinds.
    return "?";
}

std::string AudioCall::Describe() const {
    const std::string_view kindName = KindName(kind);
    char head[96];
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::snprintf(head, sizeof head, "%.3f %.*s source=%u", time, static_cast<int>(kindName.size()),
                  kindName.data(), static_cast<unsigned>(source));
    std::string line = head;
    // Appended as a string rather than through the fixed buffer, so a long clip name is not cut
    // short.
    if (!clip.empty()) line += " clip=" + clip;
    // Starts empty, so kinds without values add nothing. A one-shot reads like "1.500 PlayOneShot
    // source=3 clip=hit volume=0.800".
    char tail[64] = "";
    switch (kind) {
        case Kind::PlayOneShot:
            std::snprintf(tail, sizeof tail, " volume=%.3f", volume);
            break;
        case Kind::PlayClip:
        case Kind::SetSource:
            std::snprintf(tail, sizeof tail, " volume=%.3f mute=%d loop=%d", volume, mute, loop);
            break;
        case Kind::MasterMute:
            std::snprintf(tail, sizeof tail, " mute=%d", mute);
            break;
        default:
            break;
    }
    return line + tail;
}

// Leaves an empty list behind, so each call is handed out once.
std::vector<AudioCall> RecordingAudioBackend::Take() { return std::exchange(calls_, {}); }

AudioCall& RecordingAudioBackend::Add(AudioCall::Kind kind, AudioSourceId source, const AudioClipPtr& clip) {
    // The returned reference holds only until the next Add, which may move the entries as the
    // vector grows; callers fill it in at once.
    AudioCall& call = calls_.emplace_back();
    call.kind = kind;
    call.source = source;
    // Stores the name and not the pointer, so the record does not keep the clip alive.
    if (clip) call.clip = clip->name();
    call.time = Time::timeAsDouble();
    return call;
}

// Source 0 marks a call that belongs to no source, as the audio system numbers its sources from 1.
void RecordingAudioBackend::Prepare(const AudioClipPtr& clip) { Add(AudioCall::Kind::Prepare, 0, clip); }

void RecordingAudioBackend::SetSource(AudioSourceId source, const AudioSourceSettings& settings) {
    AudioCall& call = Add(AudioCall::Kind::SetSource, source);
    call.volume = settings.volume;
    call.mute = settings.mute;
    call.loop = settings.loop;
}

void RecordingAudioBackend::ReleaseSource(AudioSourceId source) {
    Add(AudioCall::Kind::ReleaseSource, source);
}

void RecordingAudioBackend::PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) {
    // This is the scale of the one play, not multiplied by the source's volume, which is recorded
    // by SetSource and PlayClip.
    Add(AudioCall::Kind::PlayOneShot, source, clip).volume = volumeScale;
}

void RecordingAudioBackend::PlayClip(AudioSourceId source, const AudioClipPtr& clip,
                                     const AudioSourceSettings& settings) {
    AudioCall& call = Add(AudioCall::Kind::PlayClip, source, clip);
    call.volume = settings.volume;
    call.mute = settings.mute;
    call.loop = settings.loop;
}

void RecordingAudioBackend::PauseClip(AudioSourceId source) { Add(AudioCall::Kind::PauseClip, source); }
void RecordingAudioBackend::ResumeClip(AudioSourceId source) { Add(AudioCall::Kind::ResumeClip, source); }
void RecordingAudioBackend::StopClip(AudioSourceId source) { Add(AudioCall::Kind::StopClip, source); }
void RecordingAudioBackend::SetMasterMute(bool mute) { Add(AudioCall::Kind::MasterMute, 0).mute = mute; }

}  // namespace vorla
