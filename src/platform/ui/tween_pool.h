// SPDX-License-Identifier: MIT
// Storage and stepping of the running tweens. Slots are reused, so once the pool has grown to the
// number of tweens that run at once, starting and running tweens takes no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ease.h"
#include "platform/ui/tween.h"

namespace vorla {

class RectTransform;
class SceneObject;

enum class TweenKind : std::uint8_t { Move, Scale, Pulse };

class TweenPool {
public:
    TweenPool();

    TweenHandle Add(TweenKind kind, RectTransform& rect, Vec3 target, float duration, Ease ease);
    // Advances every tween by `dt` seconds. Tweens added during the step (by a handler) start with
    // the next one.
    void Update(float dt);

    void Cancel(const RectTransform& rect);
    void Cancel(const SceneObject& object);
    bool Has(const SceneObject& object) const;
    std::size_t runningCount() const { return slots_.size() - free_.size(); }

private:
    friend class TweenHandle;
    struct Slot {
        RectTransform* rect = nullptr;  // null when the slot is free
        TweenKind kind = TweenKind::Move;
        Ease ease = Ease::OutQuad;
        bool started = false;
        std::uint32_t generation = 0;
        std::uint32_t addedIn = 0;  // the step during which it was added
        float delay = 0, duration = 0;
        double elapsed = 0;  // a float sum of frame times drifts by a frame over a second or two
        Vec3 from, to;
        std::function<void()> onComplete;
    };

    Slot* Find(std::uint32_t index, std::uint32_t generation);
    void Step(std::uint32_t index, float dt);
    void Start(std::uint32_t index);
    void Apply(Slot& s, float blend) const;
    void Free(std::uint32_t index);
    static bool SameProperty(TweenKind a, TweenKind b) {
        return (a == TweenKind::Move) == (b == TweenKind::Move);
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t step_ = 0;
};

}  // namespace vorla
