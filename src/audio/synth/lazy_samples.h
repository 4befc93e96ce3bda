// SPDX-License-Identifier: MIT
// A generator for a clip that must be rendered whole (its effects keep state from sample to sample):
// the first request renders it, or what is left of it, and keeps the samples; later ones copy from
// them. Nothing is rendered until a backend first asks, so building many such clips costs nothing at
// start-up, and a backend may render one ahead a slice at a time (Prepare). The output depends only
// on the frame index, as a clip's generator must.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace vorla::synth {

class LazySamples {
public:
    // A render done in slices.
    class Job {
    public:
        virtual ~Job() = default;
        // Renders about `frames` frames' worth; true once all is rendered.
        virtual bool Step(int frames) = 0;
        // The samples, rendering what is left first.
        virtual std::vector<float> Take() = 0;
    };
    using Start = std::function<std::unique_ptr<Job>()>;

    // `start` begins the render of a clip with `channels` channels.
    LazySamples(int channels, Start start);

    // Interleaved frames from `firstFrame`; past the end is silence.
    void operator()(std::int64_t firstFrame, std::span<float> out) const;
    // Renders about `frames` frames' worth ahead; true once the samples are all there.
    bool Prepare(int frames) const;

private:
    // A mutex, not a once flag: a backend's thread may render ahead while another thread plays.
    struct State {
        std::mutex mutex;
        Start start;
        std::unique_ptr<Job> job;
        std::vector<float> samples;
        bool done = false;
    };
    static void Finish(State& state);
    int channels_;
    std::shared_ptr<State> state_;
};

}  // namespace vorla::synth
