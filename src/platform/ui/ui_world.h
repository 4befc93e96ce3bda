// SPDX-License-Identifier: MIT
// UI server: the canvases of the live world, the pointer and keyboard on their controls, and tweens.
//
// At the start of every frame (BeforeFrame) the pointer and the navigation keys of Input::frame()
// reach the controls: a click is the pointer going down and coming up on the same control, and its
// handlers run then. A tap that goes down on a raycast target is the interface's and is taken from
// the game (Input::ConsumePointer). After the late frame steps the tweens advance by the frame time.
//
// Draw order, which is also the order of hit testing from the back: canvases by sort order (then the
// order they attached in), and in a canvas its objects depth first, a parent below its children,
// earlier siblings below later ones, earlier components below later ones. Inactive objects, disabled
// widgets and whatever lies outside its canvas are not there. Nothing here allocates in steady frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine_system.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween_pool.h"

namespace vorla {

class Engine;
class Control;
class Panel;
class Widget;

class UiWorld : public EngineSystem {
public:
    explicit UiWorld(Engine& engine);

    void BeforeFrame() override;
    void AfterLateFrame(float dt) override { tweens_.Update(dt); }

    // Presses, drags and clicks from this frame's pointer. Run by BeforeFrame; call it yourself only
    // to drive the interface outside Engine::Frame.
    void ProcessPointer();
    // Moves the keyboard focus with the navigation keys and presses the focused control on submit.
    // Run by BeforeFrame.
    void ProcessNavigation();

    // The top-most raycast target under a pixel ((0, 0) bottom left), or null.
    Widget* HitTest(Vec2 pixels) const;
    // The control a press at this pixel would take: the nearest control on or above the hit target,
    // when it is usable. Null when the target belongs to no control, or its control is not usable.
    Control* ControlAt(Vec2 pixels) const;
    // Whether the pointer is over a raycast target now, so the game can leave that tap alone.
    bool PointerOverUi() const;

    // The control the pointer went down on and has not come up from yet.
    Control* pressed() const { return pressed_; }
    Control* focused() const { return focused_; }
    void SetFocus(Control* control) { focused_ = control; }

    TweenPool& tweens() { return tweens_; }
    // Live canvases in draw order.
    const std::vector<Canvas*>& canvases() const;

    // Calls fn(const Canvas&, SceneObject&, const UiPlacement&) for every shown object, in draw order.
    template <class Fn>
    void ForEachShown(Fn&& fn) const {
        for (const Canvas* c : canvases())
            if (c->isActiveAndEnabled()) WalkShown(*c, c->sceneObject(), c->rootPlacement(), fn);
    }
    // The same for one object and what lies under it.
    template <class Fn>
    static void WalkShown(const Canvas& canvas, SceneObject& object, const UiPlacement& placement, Fn& fn) {
        fn(canvas, object, placement);
        for (SceneObject* child : object.children()) {
            // A canvas inside a canvas is drawn in its own turn.
            if (!child->activeInHierarchy() || child->GetComponent<Canvas>()) continue;
            const RectTransform* rect = child->GetComponent<RectTransform>();
            WalkShown(canvas, *child, rect ? rect->Place(placement) : placement, fn);
        }
    }

private:
    friend class Canvas;
    friend class Control;
    struct Focusable {
        Control* control;
        Vec2 center;  // pixels
    };
    struct PanelInView {
        const Canvas* canvas = nullptr;
        Panel* panel = nullptr;
    };

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Forget(Control& control);

    static Control* ControlOf(const Widget& hit);
    PanelInView TopPanel() const;
    void CollectFocusable();
    void CollectFocusableUnder(const Canvas& canvas, SceneObject& root);
    void MoveFocus(Vec2 direction);
    void StepFocus(int step);
    int FocusIndex() const;

    [[maybe_unused]] Engine& engine_;
    mutable std::vector<Canvas*> canvases_;  // sorted on every read: sort orders are plain fields
    std::uint32_t canvasesAttached_ = 0;
    Control* pressed_ = nullptr;
    Control* focused_ = nullptr;
    std::vector<Focusable> focusable_;
    TweenPool tweens_;
};

}  // namespace vorla
