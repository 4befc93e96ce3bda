// SPDX-License-Identifier: MIT
// A sound the game defines in code: a name, a length and a way to get its samples, either a PCM
// buffer or a generator that a backend runs when it needs the samples (so long music costs nothing
// until it plays). Clips are immutable and shared: sources, the one-shot log and backends hold the same
// object, and its address is its identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorla {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Fills `out` with the interleaved frames that start at `firstFrame`. It must depend only on the
    // frame index: a backend may render a clip in pieces, in any order, over several frames.
    using Generator = std::function<void(std::int64_t firstFrame, std::span<float> out)>;
    // Does about `frames` frames' worth of the work a generator needs once before its samples come
    // cheap (an effect rendered whole); true once none is left.
    using Preparer = std::function<bool(int frames)>;

    // Interleaved samples in [-1, 1]; the length follows from their count.
    static AudioClipPtr FromSamples(std::string name, int sampleRate, int channels,
                                    std::vector<float> samples);
    // Samples made on demand; an empty generator makes silence of the given length. A generator with
    // work to do once may come with a preparer, for a backend to do that work ahead in slices.
    static AudioClipPtr FromGenerator(std::string name, float lengthSeconds, int sampleRate, int channels,
                                      Generator generator, Preparer preparer = {});

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frameCount() const { return frames_; }
    bool isGenerated() const { return samples_.empty() && frames_ > 0; }
    // The PCM buffer; empty for a generated clip.
    const std::vector<float>& samples() const { return samples_; }

    // Writes interleaved frames from `firstFrame` into `out`, whichever way the clip holds them;
    // frames past the end are silence.
    void Render(std::int64_t firstFrame, std::span<float> out) const;
    // A slice of the clip's work ahead (see Preparer); true once Render costs no more than a copy, at
    // once for a clip without a preparer.
    bool PrepareSlice(int frames) const { return !preparer_ || preparer_(frames); }

    // Use the factories; public so that they can share one allocation with the control block.
    AudioClip(std::string name, int sampleRate, int channels, std::int64_t frames, std::vector<float> samples,
              Generator generator, Preparer preparer = {});

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::int64_t frames_;
    float length_;
    std::vector<float> samples_;
    Generator generator_;
    Preparer preparer_;
};

}  // namespace vorla
