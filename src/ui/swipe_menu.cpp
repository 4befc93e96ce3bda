// SPDX-License-Identifier: MIT
#include "ui/swipe_menu.h"

#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene_registry.h"
// The scrollbar lists its handle as a reference, which needs the rect complete.
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

namespace vorla {

namespace {

constexpr std::size_t kPagesReserved = 16;

}  // namespace

void SwipeMenu::OnCreate() { pos.reserve(kPagesReserved); }

void SwipeMenu::OnFrame() {
    const std::size_t n = sceneObject().children().size();
    // One page has no neighbour to snap between (its spacing would be 1 / 0): it never snaps.
    const float d = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    pos.resize(n);
    for (std::size_t i = 0; i < n; ++i) pos[i] = d * static_cast<float>(i);

    Scrollbar& bar = *scrollbar->GetComponent<Scrollbar>();
    if (Input::PointerHeld()) {
        scroll_pos = bar.value();
        return;
    }
    if (n < 2) return;
    for (std::size_t i = 0; i < n; ++i)
        if (scroll_pos < pos[i] + d / 2 && scroll_pos > pos[i] - d / 2)
            bar.SetValue(Lerp(bar.value(), pos[i], kSnapFactor));
}

void SwipeMenu::Exit() { SceneManager::LoadScene("Main"); }

}  // namespace vorla
