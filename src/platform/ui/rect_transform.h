// SPDX-License-Identifier: MIT
// The layout of one object of the interface, relative to its parent's rect (the canvas for the top
// level). The anchors mark two points of the parent's rect as fractions of it; the object's size is
// the distance between them plus `sizeDelta`, and its pivot sits `anchoredPosition` away from the
// point the pivot picks between the anchors. The object's transform scale (x and y) then scales the
// object and everything under it about the pivot. Only the scale of the transform is used: the rest of
// the pose of an interface object is its rect.
#pragma once

#include "platform/component.h"
#include "platform/ui/ui_rect.h"

namespace vorla {

class SceneObject;

class RectTransform : public Component {
public:
    // Authored with the scene; anchors and pivot are fractions 0..1 of a rect, the rest canvas units.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    RectTransform() = default;
    // A fixed-size rect whose pivot sits at `position` from the parent's centre.
    RectTransform(Vec2 position, Vec2 size) : anchoredPosition(position), sizeDelta(size) {}

    // Fills the parent's rect, inset by nothing.
    void Stretch();

    // This rect laid out in a parent placed at `parent`.
    UiPlacement Place(const UiPlacement& parent) const;
    // Placement of any object: a canvas is the root, an object without a rect covers its parent's.
    // Outside a canvas, the root is an empty rect at the origin.
    static UiPlacement PlacementOf(const SceneObject& object);

    // The rect in canvas units and in pixels, scales included.
    UiRect rect() const { return PlacementOf(sceneObject()).canvasRect(); }
    UiRect screenRect() const;

protected:
    // Tweens of a rect that leaves the world end with it.
    void OnDetach() override;
};

}  // namespace vorla
