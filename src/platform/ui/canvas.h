// SPDX-License-Identifier: MIT
// The root of a screen of the interface. Its children are laid out in canvas units on a rect of the
// reference resolution; the canvas is scaled to fit the screen whole, centred, and nothing of it is
// drawn or touched outside that area. A canvas that fills the screen grows its rect, in its own units,
// to the whole screen around that centred area instead: what is anchored to its middle stays where it
// was, what is anchored to its edges or stretched reaches the screen's edges. Canvases with a higher
// sort order lie on top.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/ui/ui_rect.h"

namespace vorla {

class SceneObject;

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};  // canvas units; portrait for the game
    int sortOrder = 0;
    bool fillScreen = false;

    // The nearest canvas on the object or above it; null outside any canvas.
    static Canvas* Of(const SceneObject& object);

    // Pixels per canvas unit on the current screen: the largest scale that shows the whole canvas.
    float scale() const;
    // The canvas on the screen, in pixels with (0, 0) bottom left. It is also the clip rect: what lies
    // outside is neither drawn nor hit.
    UiRect pixelRect() const;
    UiRect clipRect() const { return pixelRect(); }

    // The canvas in its own units, and the placement its children are laid out in. The reference
    // area is always (0, 0) to the reference resolution; a canvas that fills the screen reaches past it.
    UiRect rect() const;
    UiRect referenceRect() const { return {0, 0, referenceResolution.x, referenceResolution.y}; }
    UiPlacement rootPlacement() const { return {rect(), {}}; }

    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    UiRect CanvasToScreen(const UiRect& canvasRect) const;
    Vec2 ScreenToCanvas(Vec2 pixels) const;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    friend class UiWorld;
    UiSpace toScreen() const;

    std::uint32_t attachOrder_ = 0;
};

}  // namespace vorla
