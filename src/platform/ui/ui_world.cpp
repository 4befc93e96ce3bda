// SPDX-License-Identifier: MIT
#include "platform/ui/ui_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/input.h"
#include "platform/ui/control.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace vorla {

// Routes each frame's pointer and navigation input to controls and finds the widget under a pixel.
// Hit tests and focus collection read canvases(), which sorts on read, and walk the objects back
// to front. BeforeFrame handles the pointer before the keys. pressed_ carries a press from one
// frame to the next until release, while navigation rebuilds focusable_ and moves focused_ within
// it. These are raw pointers, which Forget clears for a given control.
UiWorld::UiWorld(Engine& engine) : engine_(engine) {
    canvases_.reserve(8);
    focusable_.reserve(32);
}

void UiWorld::BeforeFrame() {
    ProcessPointer();
    ProcessNavigation();
}

// ---- Canvases -------------------------------------------------------------------------------------

void UiWorld::Add(Canvas& canvas) {
    canvas.attachOrder_ = canvasesAttached_++;
    canvases_.push_back(&canvas);
}

void UiWorld::Remove(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

const std::vector<Canvas*>& UiWorld::canvases() const {
    // Insertion sort: a handful of canvases, nearly always in order already, and no memory.
    const auto below = [](const Canvas* a, const Canvas* b) {
        // Attach order breaks ties, so canvases with the same sort order keep a fixed order from
        // read to read.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->attachOrder_ < b->attachOrder_;
    };
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        // With sort orders 1, 5, 3, the 3 is held in c, the 5 shifts up one place and the 3 lands
        // where the 5 was.
        for (; j > 0 && below(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    return canvases_;
}

// ---- Hit testing ----------------------------------------------------------------------------------

Widget* UiWorld::HitTest(Vec2 pixels) const {
    // The walk runs back to front, so a later match replaces an earlier one and there is no early
    // exit.
    Widget* top = nullptr;
    for (const Canvas* c : canvases()) {
        if (!c->isActiveAndEnabled() || !c->clipRect().Contains(pixels)) continue;
        const Vec2 at = c->ScreenToCanvas(pixels);
        auto visit = [&](const Canvas&, SceneObject& object, const UiPlacement& placement) {
            // This skips one object, not its subtree: WalkShown still visits the children, so a
            // child that sticks out of its parent's rect can be hit.
            if (!placement.canvasRect().Contains(at)) return;
            for (const auto& component : object.components())
                if (auto* w = dynamic_cast<Widget*>(component.get()); w && w->enabled() && w->raycastTarget)
                    top = w;
        };
        WalkShown(*c, c->sceneObject(), c->rootPlacement(), visit);
    }
    return top;
}

Control* UiWorld::ControlOf(const Widget& hit) {
    for (const SceneObject* o = &hit.sceneObject(); o; o = o->parent()) {
        // The nearest enabled control decides. If it is not usable the result is null, so a press
        // does not fall through to a control further up.
        for (const auto& component : o->components())
            if (auto* c = dynamic_cast<Control*>(component.get()); c && c->enabled())
                return c->usable() ? c : nullptr;
        // Tested after the object's own components, so a control on the canvas object itself still
        // counts, but none above it does.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

Control* UiWorld::ControlAt(Vec2 pixels) const {
    const Widget* hit = HitTest(pixels);
    return hit ? ControlOf(*hit) : nullptr;
}

bool UiWorld::PointerOverUi() const { return HitTest(Input::PointerPosition()) != nullptr; }

// ---- Pointer --------------------------------------------------------------------------------------

void UiWorld::ProcessPointer() {
    const InputFrame& input = Input::frame();
    const Vec2 at = input.pointerPosition;
    const bool down = input.pointerDown, held = input.pointerHeld, up = input.pointerUp;
    if (down) {
        const Widget* hit = HitTest(at);
        pressed_ = hit ? ControlOf(*hit) : nullptr;
        // Depends on the hit, not on pressed_: a plain raycast target without a usable control
        // takes the tap from the game too.
        if (hit) Input::ConsumePointer();
        if (pressed_) pressed_->PointerPressed(at);
    }
    // pressed_ is tested anew at each step because a control's code runs in between, and Forget
    // may have cleared it.
    if (pressed_ && held && pressed_->usable()) pressed_->PointerDragged(at);
    if (up && pressed_) {
        // Cleared before Press, so handlers already see no pressed control. The second hit test at
        // the release point means that sliding off the control cancels the click.
        Control* c = std::exchange(pressed_, nullptr);
        if (c->usable() && ControlAt(at) == c) c->Press();
    }
    if (!down && !held && !up) pressed_ = nullptr;  // the release went missing
}

void UiWorld::Forget(Control& control) {
    if (pressed_ == &control) pressed_ = nullptr;
    if (focused_ == &control) focused_ = nullptr;
    focusable_.erase(std::remove_if(focusable_.begin(), focusable_.end(),
                                    [&](const Focusable& f) { return f.control == &control; }),
                     focusable_.end());
}

// ---- Keyboard focus -------------------------------------------------------------------------------

void UiWorld::ProcessNavigation() {
    const InputFrame& input = Input::frame();
    const bool move =
        input.navUp || input.navDown || input.navLeft || input.navRight || input.navNext || input.navPrev;
    if (!move && !input.submit) return;
    // Must come before FocusIndex, which looks focused_ up in the list gathered here.
    CollectFocusable();
    if (FocusIndex() < 0) focused_ = nullptr;  // gone, hidden, or on a panel now covered
    // One move per frame, the first match in this order winning. Submit comes after it, so with
    // both in one frame the newly focused control is pressed.
    if (input.navNext)
        StepFocus(1);
    else if (input.navPrev)
        StepFocus(-1);
    else if (input.navUp)
        MoveFocus({0, 1});
    else if (input.navDown)
        MoveFocus({0, -1});
    else if (input.navLeft)
        MoveFocus({-1, 0});
    else if (input.navRight)
        MoveFocus({1, 0});
    if (input.submit && focused_) focused_->Press();
}

UiWorld::PanelInView UiWorld::TopPanel() const {
    PanelInView top;
    ForEachShown([&](const Canvas& canvas, SceneObject& object, const UiPlacement& placement) {
        for (const auto& component : object.components()) {
            auto* panel = dynamic_cast<Panel*>(component.get());
            // A panel wholly outside the clip rect does not count, so it cannot hold the focus
            // while out of view. The last match in draw order is the top one.
            if (panel && panel->enabled() &&
                canvas.CanvasToScreen(placement.canvasRect()).Overlaps(canvas.clipRect()))
                top = {&canvas, panel};
        }
    });
    return top;
}

void UiWorld::CollectFocusable() {
    focusable_.clear();
    if (const PanelInView top = TopPanel(); top.panel) {
        // While a panel is in view, focus is confined to controls on its object or below it.
        CollectFocusableUnder(*top.canvas, top.panel->sceneObject());
        return;
    }
    for (const Canvas* c : canvases())
        if (c->isActiveAndEnabled()) CollectFocusableUnder(*c, c->sceneObject());
}

void UiWorld::CollectFocusableUnder(const Canvas& canvas, SceneObject& root) {
    auto visit = [&](const Canvas&, SceneObject& object, const UiPlacement& placement) {
        // Centres are kept in pixels, so MoveFocus can compare controls from different canvases.
        const UiRect onScreen = canvas.CanvasToScreen(placement.canvasRect());
        if (!onScreen.Overlaps(canvas.clipRect())) return;
        for (const auto& component : object.components())
            if (auto* c = dynamic_cast<Control*>(component.get()); c && c->usable())
                focusable_.push_back({c, onScreen.center()});
    };
    // The root may be a panel deep in the hierarchy, so its placement is worked out through its
    // parents instead of taken from the canvas.
    WalkShown(canvas, root, RectTransform::PlacementOf(root), visit);
}

int UiWorld::FocusIndex() const {
    for (std::size_t i = 0; i < focusable_.size(); ++i)
        if (focusable_[i].control == focused_) return static_cast<int>(i);
    return -1;
}

void UiWorld::StepFocus(int step) {
    const int n = static_cast<int>(focusable_.size());
    if (n == 0) return;
    const int i = FocusIndex();
    // Without a focus, stepping forward starts at the first control and backward at the last.
    // Adding n keeps the remainder from going negative: with n = 3, i = 0 and step -1, (-1 + 3) %
    // 3 gives 2.
    const int next = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    focused_ = focusable_[static_cast<std::size_t>(next)].control;
}

void UiWorld::MoveFocus(Vec2 direction) {
    if (focusable_.empty()) return;
    const int i = FocusIndex();
    if (i < 0) {
        focused_ = focusable_.front().control;
        return;
    }
    const Vec2 from = focusable_[static_cast<std::size_t>(i)].center;
    float best = 0;
    Control* next = nullptr;
    for (const Focusable& f : focusable_) {
        const Vec2 d = f.center - from;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 0.5f) continue;  // not in that direction (or on the same spot)
        // Straight ahead beats nearer but far to the side.
        const float score = along + 2 * std::fabs(d.x * direction.y - d.y * direction.x);
        // Sideways distance counts double: a control 100 ahead scores 100 and beats one 40 ahead
        // and 40 aside, which scores 120. On a tie the earlier in draw order stays.
        if (!next || score < best) {
            best = score;
            next = f.control;
        }
    }
    // With nothing in that direction the focus stays put; unlike StepFocus, this does not wrap
    // around.
    if (next) focused_ = next;
}

}  // namespace vorla
