// SPDX-License-Identifier: MIT
// A small 3D view inside the interface: a stage of renderers and lights, seen by the stage's own
// camera over its own sky, drawn in the object's rect at its place in the interface's draw order and
// clipped like the rest of its canvas. It follows its rect wherever the rect goes (a page that slides
// takes it along).
//
// The stage is a template: the world's own view never draws it, so it costs nothing while no
// viewport of it is shown, and nothing at all in a scene that has none.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/render/render_world.h"
#include "platform/ui/widget.h"

namespace vorla {

class Camera;
class Light;
class Renderer;
class SceneObject;

class Viewport : public Widget {
public:
    const SceneObject* stage = nullptr;  // a template root
    const Camera* camera = nullptr;      // a part of the stage; its pose and field of view
    RenderSettings sky;                  // the view's sky gradient, fog and ambient light

    // Where it shows: its rect, in pixels, within the clip rect; empty when nothing of it does.
    static UiRect VisibleArea(const UiRect& rect, const UiRect& clip) { return rect.Intersection(clip); }
    // The camera's view and projection for a rect of this width over height.
    Mat4 ViewProjection(float aspect) const;
    // The stage's enabled renderers and lights on objects that are active with all their parents.
    void Collect(std::vector<const Renderer*>& renderers, std::vector<const Light*>& lights) const;
};

}  // namespace vorla
