// SPDX-License-Identifier: MIT
#include "platform/ui/widget.h"

#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace vorla {

// Takes the object's placed rect in canvas units and maps it to the screen, or returns it unmapped
// without a canvas.
UiRect Widget::screenRect() const {
    const UiRect r = RectTransform::PlacementOf(sceneObject()).canvasRect();
    const Canvas* c = Canvas::Of(sceneObject());
    return c ? c->CanvasToScreen(r) : r;
}

}  // namespace vorla
