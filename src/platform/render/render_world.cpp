// SPDX-License-Identifier: MIT
#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"

namespace vorla {

namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

Camera* RenderWorld::mainCamera() const {
    Camera* firstEnabled = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!firstEnabled) firstEnabled = c;
    }
    if (firstEnabled) return firstEnabled;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderWorld::Add(Renderer& r) {
    r.attachOrder_ = attached_++;
    renderers_.push_back(&r);
    // An object made live attaches all its components at once, so a listener after the renderer is
    // already among them.
    if (r.sceneObject().listensForVisibility()) Watch(r);
}

void RenderWorld::Remove(Renderer& r) {
    Erase(renderers_, &r);
    if (!r.watched_) return;
    r.watched_ = false;
    Erase(watched_, &r);
    std::replace(becameVisible_.begin(), becameVisible_.end(), &r, static_cast<Renderer*>(nullptr));
}

void RenderWorld::ListenerAdded(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* r = dynamic_cast<Renderer*>(c.get())) Watch(*r);
}

// Kept in attach order, as all renderers were visited before, so listeners hear in the same order.
void RenderWorld::Watch(Renderer& r) {
    if (r.watched_) return;
    r.watched_ = true;
    const auto at =
        std::upper_bound(watched_.begin(), watched_.end(), r.attachOrder_,
                         [](std::uint64_t order, const Renderer* w) { return order < w->attachOrder_; });
    watched_.insert(at, &r);
    becameVisible_.reserve(watched_.capacity());
}

void RenderWorld::Add(Camera& c) {
    cameras_.push_back(&c);
    frustums_.reserve(cameras_.capacity());
}

void RenderWorld::Remove(Camera& c) { Erase(cameras_, &c); }

void RenderWorld::Remove(Light& l) { Erase(lights_, &l); }

void RenderWorld::AfterLateFrame(float dt) { animation_.Update(dt); }

void RenderWorld::Visibility() {
    frustums_.clear();
    for (const Camera* c : cameras_)
        if (c->isActiveAndEnabled()) frustums_.push_back(c->frustum());
    becameVisible_.clear();
    for (Renderer* r : watched_) {
        bool seen = false;
        if (r->isActiveAndEnabled() && !frustums_.empty()) {
            const Bounds box = r->bounds();
            for (const Frustum& f : frustums_)
                if ((seen = f.Intersects(box))) break;
        }
        if (seen && !r->visible_) becameVisible_.push_back(r);
        r->visible_ = seen;
    }
    // Told after the pass, so behaviours that move, hide or destroy things do not upset it.
    for (std::size_t i = 0; i < becameVisible_.size(); ++i)
        if (Renderer* r = becameVisible_[i]) TellBecameVisible(*r);
    becameVisible_.clear();
}

void RenderWorld::TellBecameVisible(Renderer& r) {
    const auto& components = r.sceneObject().components();
    // By index: a callback may add components.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (Behaviour* b = components[i]->AsBehaviour(); b && b->isActiveAndEnabled()) b->OnBecameVisible();
}

}  // namespace vorla
