// SPDX-License-Identifier: MIT
#include "platform/ui/tween_pool.h"

#include "platform/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace vorla {
namespace {

// Frame times rarely add up to a duration exactly: a tween this close to its end is over, rather than
// taking one more frame for a rounding error.
constexpr double kEndTolerance = 1e-4;

}  // namespace

TweenPool::TweenPool() {
    slots_.reserve(32);
    free_.reserve(32);
}

TweenHandle TweenPool::Add(TweenKind kind, RectTransform& rect, Vec3 target, float duration, Ease ease) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Freeing must never allocate: room for every slot.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    Slot& s = slots_[index];
    s.rect = &rect;
    s.kind = kind;
    s.ease = ease;
    s.started = false;
    s.addedIn = step_;
    s.delay = 0;
    s.duration = duration > 0 ? duration : 0;
    s.elapsed = 0;
    s.from = {};
    s.to = target;
    s.onComplete = nullptr;
    return {this, index, s.generation};
}

void TweenPool::Update(float dt) {
    ++step_;
    // Index, not reference: a handler may add tweens and grow the storage.
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].rect && slots_[i].addedIn != step_) Step(i, dt);
}

void TweenPool::Step(std::uint32_t index, float dt) {
    Slot& s = slots_[index];
    s.elapsed += dt;
    const double t = s.elapsed - s.delay;
    if (t < 0) return;
    if (!s.started) Start(index);
    if (t < s.duration - kEndTolerance) {
        const float progress = static_cast<float>(t / s.duration);
        Apply(s, s.kind == TweenKind::Pulse ? progress : EaseValue(s.ease, progress));
        return;
    }
    // The end value is set, not blended to, so it is exact.
    if (s.kind == TweenKind::Move)
        s.rect->anchoredPosition = {s.to.x, s.to.y};
    else
        s.rect->transform().SetLocalScale(s.kind == TweenKind::Pulse ? s.from : s.to);
    std::function<void()> done = std::move(s.onComplete);
    Free(index);
    if (done) done();
}

void TweenPool::Start(std::uint32_t index) {
    Slot& s = slots_[index];
    s.started = true;
    Vec3 base = s.kind == TweenKind::Move ? Vec3{s.rect->anchoredPosition.x, s.rect->anchoredPosition.y, 0}
                                          : s.rect->transform().localScale();
    for (std::uint32_t j = 0; j < slots_.size(); ++j) {
        const Slot& other = slots_[j];
        if (j == index || other.rect != s.rect || !other.started || !SameProperty(other.kind, s.kind))
            continue;
        // A pulse on top of a pulse swells from the scale at rest, not from the swollen one.
        if (s.kind == TweenKind::Pulse && other.kind == TweenKind::Pulse) base = other.from;
        Free(j);
    }
    s.from = base;
    if (s.kind == TweenKind::Pulse) s.to = vorla::Scale(base, s.to);
}

void TweenPool::Apply(Slot& s, float blend) const {
    switch (s.kind) {
        case TweenKind::Move: {
            const Vec3 v = Lerp(s.from, s.to, blend);
            s.rect->anchoredPosition = {v.x, v.y};
            break;
        }
        case TweenKind::Scale:
            s.rect->transform().SetLocalScale(Lerp(s.from, s.to, blend));
            break;
        case TweenKind::Pulse:
            s.rect->transform().SetLocalScale(Lerp(s.from, s.to, std::sin(kPi * blend)));
            break;
    }
}

void TweenPool::Free(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.rect) return;
    s.rect = nullptr;
    ++s.generation;
    s.onComplete = nullptr;
    free_.push_back(index);
}

TweenPool::Slot* TweenPool::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.rect && s.generation == generation ? &s : nullptr;
}

void TweenPool::Cancel(const RectTransform& rect) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].rect == &rect) Free(i);
}

void TweenPool::Cancel(const SceneObject& object) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].rect && &slots_[i].rect->sceneObject() == &object) Free(i);
}

bool TweenPool::Has(const SceneObject& object) const {
    for (const Slot& s : slots_)
        if (s.rect && &s.rect->sceneObject() == &object) return true;
    return false;
}

}  // namespace vorla
