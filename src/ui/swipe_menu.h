// SPDX-License-Identifier: MIT
// A menu of pages swiped with the pointer: its scrollbar's value (0 to 1) says where it stands, and
// once the pointer lets go the value glides to the page nearest to where it was let go.
#pragma once

#include <vector>

#include "platform/behaviour.h"

namespace vorla {

class SwipeMenu : public Behaviour {
public:
    static constexpr float kSnapFactor = 0.1f;  // the share of the way left covered in each frame

    // Authored with the scene; the menu's pages are the children of this behaviour's object.
    SceneObject* scrollbar = nullptr;  // carries the Scrollbar
    float scroll_pos = 0;
    std::vector<float> pos;  // the snap values, one per page

    void Exit();

    void VisitReferences(const ReferenceMap& map) override { map(scrollbar); }
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace vorla
