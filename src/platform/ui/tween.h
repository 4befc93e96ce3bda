// SPDX-License-Identifier: MIT
// Tweens of the interface: a rect's anchored position or scale going to a target over a duration of
// game time, after an optional delay, with an easing curve. They advance once per frame after the late
// frame steps; the last step lands exactly on the target and then the on-complete handler runs.
//
//   Tween::MoveAnchored(levelOne, {0, 0}, 0.25f);
//   Tween::Pulse(scoreRect, 1.3f, 0.3f).SetDelay(0.1f).OnComplete([this] { ... });
//
// The start value is read when the tween starts, after its delay. When a tween starts, it takes over
// the property from any tween already running on it (position, or scale), which stops without its
// handler. Tweens run whether their object is shown or not, and end with it when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math.h"
#include "platform/ui/ease.h"

namespace vorla {

class RectTransform;
class SceneObject;
class TweenPool;

// Refers to one tween; once the tween has ended or was cancelled, every call does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    TweenHandle& OnComplete(std::function<void()> handler);
    void Cancel();
    // Waiting out its delay or running.
    bool running() const;

private:
    friend class TweenPool;
    TweenHandle(TweenPool* pool, std::uint32_t index, std::uint32_t generation)
        : pool_(pool), index_(index), generation_(generation) {}

    TweenPool* pool_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class Tween {
public:
    static TweenHandle MoveAnchored(RectTransform& rect, Vec2 target, float duration,
                                    Ease ease = Ease::OutQuad);
    // The object's local scale.
    static TweenHandle Scale(RectTransform& rect, Vec3 target, float duration, Ease ease = Ease::OutQuad);
    // Swells to `peak` times the scale and comes back to it exactly. A pulse started while another
    // runs comes back to the scale the first one started from.
    static TweenHandle Pulse(RectTransform& rect, float peak, float duration);
    // Stops every tween of the object's rect where it is, without handlers.
    static void Cancel(SceneObject& object);
    static bool IsTweening(const SceneObject& object);
};

}  // namespace vorla
