// SPDX-License-Identifier: MIT
// The mode choice of the main menu: marks the chosen mode, stores it under the level's key, and opens
// the chosen mode's tutorial dialog until its "do not show again" toggle is switched on.
#pragma once

#include <string>
#include <string_view>

#include "platform/behaviour.h"

namespace vorla {

class Toggle;

class CheckStateGame : public Behaviour {
public:
    static constexpr const char* EASY = "EASY";
    static constexpr const char* NORMAL = "NORMAL";
    static constexpr const char* MODAL_EASY = "MODAL_EASY";
    static constexpr const char* MODAL_NORMAL = "MODAL_NORMAL";

    // Authored with the scene.
    Toggle* toggleEasy = nullptr;
    Toggle* toggleNormal = nullptr;
    SceneObject* EasySelect = nullptr;
    SceneObject* NormalSelect = nullptr;
    SceneObject* ModalEasy = nullptr;
    SceneObject* ModalNormal = nullptr;
    std::string Level;  // the preferences key of the mode, shared with the levels' GameManager

    bool isReadyEasy = false;
    bool isReadyNormal = false;

    void SelectState(std::string_view state);
    void closeModalEasy();
    void closeModalNormal();
    void ChangeToggleEasy();
    void ChangeToggleNormal();

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Mark(bool easy);
};

}  // namespace vorla
