// SPDX-License-Identifier: MIT
#include "platform/ui/tween.h"

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween_pool.h"
#include "platform/ui/ui_world.h"

namespace vorla {
namespace {

// Starts tweens in the pool that belongs to the engine of the rect's object, and adjusts them
// through handles. A handle keeps a slot index and generation and looks the slot up again on each
// call. Free raises the generation, so an old handle cannot reach the tween that reuses its slot.
TweenPool& PoolOf(const SceneObject& object) { return object.engine().ui().tweens(); }

}  // namespace

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Once a tween has started, a longer delay could put its time below zero again, and Step would
    // leave the rect stuck midway until it passed.
    if (TweenPool::Slot* s = pool_ ? pool_->Find(index_, generation_) : nullptr; s && !s->started)
        s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenPool::Slot* s = pool_ ? pool_->Find(index_, generation_) : nullptr) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> handler) {
    if (TweenPool::Slot* s = pool_ ? pool_->Find(index_, generation_) : nullptr)
        s->onComplete = std::move(handler);
    return *this;
}

void TweenHandle::Cancel() {
    if (pool_ && pool_->Find(index_, generation_)) pool_->Free(index_);
}

bool TweenHandle::running() const { return pool_ && pool_->Find(index_, generation_); }

TweenHandle Tween::MoveAnchored(RectTransform& rect, Vec2 target, float duration, Ease ease) {
    return PoolOf(rect.sceneObject()).Add(TweenKind::Move, rect, {target.x, target.y, 0}, duration, ease);
}

TweenHandle Tween::Scale(RectTransform& rect, Vec3 target, float duration, Ease ease) {
    return PoolOf(rect.sceneObject()).Add(TweenKind::Scale, rect, target, duration, ease);
}

TweenHandle Tween::Pulse(RectTransform& rect, float peak, float duration) {
    // The peaks are factors: Start multiplies them by the scale at rest, so 1.3 on a scale of 2
    // swells to 2.6.
    return PoolOf(rect.sceneObject()).Add(TweenKind::Pulse, rect, {peak, peak, peak}, duration, Ease::Linear);
}

void Tween::Cancel(SceneObject& object) { PoolOf(object).Cancel(object); }

bool Tween::IsTweening(const SceneObject& object) { return PoolOf(object).Has(object); }

}  // namespace vorla
