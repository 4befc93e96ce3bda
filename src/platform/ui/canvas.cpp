// SPDX-License-Identifier: MIT
#include "platform/ui/canvas.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/ui_world.h"

namespace vorla {

// Finds an object's canvas and converts between canvas units and screen pixels. The conversions
// start from one uniform scale and a centring offset, worked out afresh from the screen size at
// each call, so a resize needs no update step. Attaching and detaching add the canvas to the
// engine's interface world and remove it.
Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

float Canvas::scale() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 0;
    const float sx = static_cast<float>(Input::screenWidth()) / referenceResolution.x;
    const float sy = static_cast<float>(Input::screenHeight()) / referenceResolution.y;
    // The smaller ratio fits both axes: 1080 by 1920 on a 1920 by 1080 screen gives 0.5625, not
    // 1.78.
    const float s = sx < sy ? sx : sy;
    return s > 0 ? s : 0;
}

UiSpace Canvas::toScreen() const {
    const float s = scale();
    const Vec2 size = referenceResolution * s;
    // In that case the canvas is 607.5 pixels wide and starts at x 656.25.
    const Vec2 offset{(static_cast<float>(Input::screenWidth()) - size.x) * 0.5f,
                      (static_cast<float>(Input::screenHeight()) - size.y) * 0.5f};
    return {offset, {s, s}};
}

UiRect Canvas::rect() const {
    const float s = scale();
    if (!fillScreen || s <= 0) return referenceRect();
    const Vec2 size{static_cast<float>(Input::screenWidth()) / s,
                    static_cast<float>(Input::screenHeight()) / s};
    // The same screen is 3413.3 units wide, so the filled rect starts at x -1166.7, left of the
    // reference area.
    return {(referenceResolution.x - size.x) * 0.5f, (referenceResolution.y - size.y) * 0.5f, size.x, size.y};
}

UiRect Canvas::pixelRect() const { return toScreen().Apply(rect()); }

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const { return toScreen().Apply(canvasPoint); }

UiRect Canvas::CanvasToScreen(const UiRect& canvasRect) const { return toScreen().Apply(canvasRect); }

Vec2 Canvas::ScreenToCanvas(Vec2 pixels) const {
    const UiSpace s = toScreen();
    // A zero scale has no inverse; the point becomes the origin.
    if (s.scale.x <= 0) return {};
    return {(pixels.x - s.offset.x) / s.scale.x, (pixels.y - s.offset.y) / s.scale.y};
}

void Canvas::OnAttach() { sceneObject().engine().ui().Add(*this); }

void Canvas::OnDetach() { sceneObject().engine().ui().Remove(*this); }

}  // namespace vorla
