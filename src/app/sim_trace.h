// SPDX-License-Identifier: MIT
// vorla-sim's trace: one JSON object per line, each with the frame index `f` and the event `ev`.
// Game events are written as they happen; at the end of every frame come the pool moves of tagged
// objects ("free" then "place"), in the order the objects last changed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace vorla {

class SimTrace : public EngineObserver {
public:
    // Writes to `path`; an empty path keeps only the counters (the summary still needs them).
    explicit SimTrace(const std::string& path);
    ~SimTrace() override;
    SimTrace(const SimTrace&) = delete;
    SimTrace& operator=(const SimTrace&) = delete;

    bool ok() const { return path_.empty() || file_ != nullptr; }
    bool writing() const { return file_ != nullptr; }

    // The frame the next events belong to.
    std::int64_t frame() const { return frame_; }
    void SetFrame(std::int64_t f) {
        frame_ = f;
        started_ = true;
    }

    // One event: `body` is the JSON members after "ev", without braces (may be empty).
    void Event(std::string_view ev, std::string_view body = {});
    // The pool moves of the frame that just ended; `score` is the score at its end.
    void EndFrame(int score);

    // Clones made after the first frame, not counting those of the listed templates.
    std::int64_t clonesAfterFirstFrame() const { return lateClones_; }
    void IgnoreClonesOf(const SceneObject* original) { ignoredOriginals_.push_back(original); }

    void ActivationChanged(SceneObject& object, bool active) override;
    void Cloned(const SceneObject& original, SceneObject& copy) override;
    void SceneLoaded(const std::string& name) override;

    // The scenes loaded so far, in order.
    const std::vector<std::string>& scenes() const { return scenes_; }
    // The first frame of the last scene loaded.
    std::int64_t sceneFirstFrame() const { return sceneFirstFrame_; }

    static std::string Vec(Vec3 v);
    static std::string Number(float v);
    static std::string Quoted(std::string_view text);

private:
    struct Watch {
        SceneObject* object;
        bool activeAtStart = false;
        bool deactivated = false;
        std::uint64_t lastChange = 0;
    };

    std::string path_;
    std::FILE* file_ = nullptr;
    std::int64_t frame_ = 0;
    bool started_ = false;
    bool skipNextEnd_ = false;  // a scene loaded at this frame's end: its objects show next frame
    std::int64_t firstFrame_ = 0;
    std::int64_t lateClones_ = 0;
    std::uint64_t changeCounter_ = 0;
    std::unordered_map<std::uint32_t, std::size_t> watchIndex_;  // object id -> index in changed_
    std::vector<Watch> changed_;
    std::unordered_map<std::uint32_t, bool> activeAtEnd_;
    std::vector<const SceneObject*> ignoredOriginals_;
    std::vector<std::string> scenes_;
    std::int64_t sceneFirstFrame_ = 0;
    std::string line_;
};

}  // namespace vorla
