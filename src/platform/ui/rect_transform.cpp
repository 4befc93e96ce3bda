// SPDX-License-Identifier: MIT
#include "platform/ui/rect_transform.h"

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_world.h"

namespace vorla {

// Places an object from its anchors, pivot and offsets inside its parent's placement, working down
// from the nearest canvas. Detaching cancels the tweens tied to the transform.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

UiPlacement RectTransform::Place(const UiPlacement& parent) const {
    const UiRect& p = parent.rect;
    const Vec2 lo = p.min() + PerAxis(anchorMin, p.size());
    const Vec2 hi = p.min() + PerAxis(anchorMax, p.size());
    // In a parent 200 wide, anchors 0.25 and 0.75 with a sizeDelta of 10 give 110; with equal
    // anchors, sizeDelta is the whole size.
    const Vec2 size = hi - lo + sizeDelta;
    const Vec2 pivotAt = lo + PerAxis(hi - lo, pivot) + anchoredPosition;
    const Vec2 corner = pivotAt - PerAxis(size, pivot);
    const Vec3 s = transform().localScale();
    // Local scale leaves the rect alone and goes into the space, about the pivot.
    return {{corner.x, corner.y, size.x, size.y}, parent.space.ScaledAbout(pivotAt, {s.x, s.y})};
}

UiPlacement RectTransform::PlacementOf(const SceneObject& object) {
    if (const Canvas* c = object.GetComponent<Canvas>()) return c->rootPlacement();
    const UiPlacement parent = object.parent() ? PlacementOf(*object.parent()) : UiPlacement{};
    const RectTransform* own = object.GetComponent<RectTransform>();
    // An object without a RectTransform passes its parent's placement through unchanged.
    return own ? own->Place(parent) : parent;
}

UiRect RectTransform::screenRect() const {
    const Canvas* c = Canvas::Of(sceneObject());
    return c ? c->CanvasToScreen(rect()) : rect();
}

void RectTransform::OnDetach() { sceneObject().engine().ui().tweens().Cancel(*this); }

}  // namespace vorla
