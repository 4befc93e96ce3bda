// SPDX-License-Identifier: MIT
// What the back key does (Esc on the desktop). An open panel or dialog of the screens closes first:
// the screens take the press in their frame steps with TakeBack(). A press nobody took comes here,
// after all frame steps: it closes the exit confirmation when that is open, asks whether to quit in
// "Main", and goes back to "Main" from any other scene.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace vorla {

class Button;
class Engine;
class Label;

class AndroidBackButtonHandler : public Behaviour {
public:
    // The texts of the exit confirmation. A Spanish device shows them in Spanish instead; every other
    // device shows these, as with the rest of the screens' texts.
    std::string title = "Exit Game";
    std::string message = "Are you sure you want to exit?";
    std::string yesButton = "Yes";
    std::string noButton = "No";

    // The exit confirmation, authored with the scene; hidden until back is pressed in "Main".
    SceneObject* exitDialog = nullptr;
    Label* exitTitle = nullptr;
    Label* exitMessage = nullptr;
    Button* exitYes = nullptr;  // each button shows its text on a label of its own object or below
    Button* exitNo = nullptr;

    static constexpr const char* kMainScene = "Main";

    // For a screen's frame step: whether back was pressed this frame and nobody took it yet; takes it.
    // A screen with a panel or dialog open calls it and closes that panel when it answers true. It
    // answers false while the exit confirmation is open: that dialog lies over every screen.
    static bool TakeBack();

    void OpenExitDialog();
    void CloseExitDialog();
    // The "yes" of the confirmation: the program ends after this frame.
    void ConfirmExit();
    bool isExitDialogOpen() const;

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;

private:
    void ShowTexts();

    static inline AndroidBackButtonHandler* active_ = nullptr;
};

// Makes the handler with its exit confirmation on a canvas of its own, above the scene's screens. Every
// scene that answers back holds one.
AndroidBackButtonHandler& BuildAndroidBackButtonHandler(Engine& engine);

}  // namespace vorla
