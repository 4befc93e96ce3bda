// SPDX-License-Identifier: MIT
#include "backends/openal/openal_stream.h"

#include <algorithm>
#include <cmath>

namespace vorla {

// Streams a clip through one OpenAL source by cycling a small set of buffers between an idle list
// and the source's queue. Start and Resume prime the queue, then Update must be called regularly
// to reclaim played buffers and refill them through QueueNext, which renders, applies the gain
// ramp and converts to 16-bit. Pause and FadeToStop only turn the ramp and record what should
// follow; Update carries that out once the queue has run empty.
void ToPcm16(const std::vector<float>& in, std::vector<std::int16_t>& out) {
    out.resize(in.size());
    // Clamping first keeps the cast in range: 2.0 becomes 32767, -1.0 becomes -32767 and 0.5
    // becomes 16384.
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
}

ALenum Pcm16Format(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

OpenAlStream::OpenAlStream(StreamShape shape)
    : shape_(shape), buffers_(static_cast<std::size_t>(std::max(shape.buffers, 2))) {
    alGenSources(1, &source_);
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    // Relative to the listener and without rolloff, the source keeps its volume wherever the
    // listener moves.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    idle_.assign(buffers_.begin(), buffers_.end());
}

OpenAlStream::~OpenAlStream() {
    Stop();
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

void OpenAlStream::Start(const AudioClipPtr& clip, bool loop, float gain) {
    Stop();
    // An empty looping clip would keep QueueNext's fill loop spinning forever. The Stop above has
    // already run, so a rejected clip still silences the old one.
    if (!clip || clip->frameCount() <= 0 || clip->channels() < 1 || clip->channels() > 2) return;
    clip_ = clip;
    loop_ = loop;
    ramp_ = GainRamp(clip->sampleRate());
    SetGain(gain);
    QueueStart();
}

void OpenAlStream::QueueStart() {
    for (int i = 0; i < shape_.startChunks && !idle_.empty(); ++i) {
        const ALuint b = idle_.back();
        // The buffer leaves the idle list only once it is queued, so a refused chunk doesn't lose
        // it.
        if (!QueueNext(b)) break;
        idle_.pop_back();
    }
    alSourcePlay(source_);
}

void OpenAlStream::SetGain(float gain) { alSourcef(source_, AL_GAIN, std::max(0.0f, gain)); }

void OpenAlStream::Pause() {
    // A fade towards a stop is left alone, so a pause can't turn it into a hold.
    if (!clip_ || paused_ || after_ != After::Nothing) return;
    ramp_.FadeOut();
    after_ = After::Pause;
}

void OpenAlStream::Resume() {
    if (!clip_) return;
    if (paused_) {
        paused_ = false;
        ramp_.FadeIn();
        QueueStart();
    } else if (after_ == After::Pause) {
        // Still fading towards the pause: the next chunks rise again from where the fade stands.
        ramp_.FadeIn();
        // The fade's last chunk may already be queued; while this flag stands QueueNext refuses
        // every chunk.
        drained_ = false;
    } else {
        return;
    }
    after_ = After::Nothing;
}

void OpenAlStream::FadeToStop() {
    if (!clip_) return;
    // A paused stream has nothing queued and Update skips it, so a fade would never finish.
    if (paused_) {
        Stop();
        return;
    }
    ramp_.FadeOut();
    after_ = After::Stop;
}

void OpenAlStream::Stop() {
    alSourceStop(source_);
    Unqueue();
    clip_.reset();
    next_ = 0;
    paused_ = ended_ = drained_ = false;
    after_ = After::Nothing;
}

void OpenAlStream::Unqueue() {
    // Clearing the buffer of a stopped source empties its whole queue.
    alSourcei(source_, AL_BUFFER, 0);
    idle_.assign(buffers_.begin(), buffers_.end());
}

bool OpenAlStream::QueueNext(ALuint buffer) {
    if (ended_ || drained_) return false;
    const int channels = clip_->channels();
    const std::int64_t chunk = shape_.chunkFrames;
    const std::int64_t total = clip_->frameCount();
    floats_.assign(static_cast<std::size_t>(chunk * channels), 0.0f);
    std::int64_t filled = 0;
    while (filled < chunk) {
        // With 1000 frames and chunks of 512, the second chunk takes 488 frames, then 24 from the
        // start if looping.
        const std::int64_t n = std::min(chunk - filled, total - next_);
        clip_->Render(next_, std::span<float>(floats_).subspan(static_cast<std::size_t>(filled * channels),
                                                               static_cast<std::size_t>(n * channels)));
        filled += n;
        next_ += n;
        if (next_ < total) continue;
        if (!loop_) {
            ended_ = true;
            break;
        }
        next_ = 0;
    }
    floats_.resize(static_cast<std::size_t>(filled * channels));
    const std::int64_t sounding = ramp_.Apply(floats_, channels);
    if (ramp_.silent()) {
        // The fade ended inside this chunk: a resume carries on from the first frame it left out.
        drained_ = true;
        ended_ = false;
        // Adding total before the second remainder undoes a negative result after a wrap. In that
        // second chunk next_ is 24; if 100 of 512 frames sounded, 24 - 412 = -388 becomes 612,
        // which is 512 + 100.
        next_ = ((next_ - (filled - sounding)) % total + total) % total;
        floats_.resize(static_cast<std::size_t>(sounding * channels));
        if (sounding == 0) return false;
    }
    ToPcm16(floats_, pcm_);
    alBufferData(buffer, Pcm16Format(channels), pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(std::int16_t)), clip_->sampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
    return true;
}

bool OpenAlStream::Update() {
    if (!clip_) return false;
    if (paused_) return true;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        idle_.push_back(b);
    }
    while (!idle_.empty()) {
        if (!QueueNext(idle_.back())) break;
        idle_.pop_back();
    }
    ALint queued = 0, state = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Counted after refilling, so zero means QueueNext had nothing more to give.
    if (queued == 0) {
        // Played out: the clip's end, or the end of a fade.
        if (drained_ && after_ == After::Pause) {
            alSourceStop(source_);
            Unqueue();
            paused_ = true;
            drained_ = false;
            return true;
        }
        // Also reached when the clip ends before a pause's fade does: nothing is left to hold.
        Stop();
        return false;
    }
    // Ran dry during a long frame: carry on from what is queued now.
    if (state == AL_STOPPED && !paused_) alSourcePlay(source_);
    return true;
}

}  // namespace vorla
