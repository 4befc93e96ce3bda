// SPDX-License-Identifier: MIT
#include "ui/android_back_button_handler.h"

#include <string_view>

#include "audio/sound_manager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_registry.h"
#include "platform/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"

namespace vorla {

namespace {

// Handles the back key and the exit confirmation, and builds that dialog. Screens ask TakeBack
// during their frame steps, and a press still unconsumed reaches OnLateFrame, which closes the
// dialog, opens it or loads the main scene. The enabled handler registers itself in active_,
// through which the static TakeBack sees whether the dialog is open. OnCreate sets the texts and
// connects the buttons, so the references must be filled in before it runs.
struct ExitTexts {
    std::string_view title, message, yes, no;
};

// The views point at string literals, which live as long as the program.
constexpr ExitTexts kSpanish{"Salir del juego", "¿Seguro que quieres salir?", "Sí", "No"};

// Above every screen of the game, so the confirmation covers them and takes the pointer and the focus.
constexpr int kExitDialogSortOrder = 100;

// The search includes inactive objects because the dialog is normally hidden. The button must have
// a label on itself or below, as the result is used unchecked.
void SetButtonText(Button& button, const std::string& text) {
    button.sceneObject().GetComponentInChildren<Label>(/*includeInactive=*/true)->SetText(text);
}

}  // namespace

bool AndroidBackButtonHandler::TakeBack() {
    if (!Input::BackPressed()) return false;
    // The press stays unconsumed here, so OnLateFrame still finds it and closes the confirmation
    // rather than a panel beneath it. With no handler enabled, the screen simply takes the press.
    if (active_ && active_->isExitDialogOpen()) return false;
    Input::ConsumeBack();
    return true;
}

void AndroidBackButtonHandler::VisitReferences(const ReferenceMap& map) {
    map(exitDialog);
    map(exitTitle);
    map(exitMessage);
    map(exitYes);
    map(exitNo);
}

void AndroidBackButtonHandler::OnCreate() {
    // Overwrites the members themselves, so it has to happen before ShowTexts copies them to the
    // labels.
    if (SystemLanguage::Current().language == Language::Spanish) {
        title = kSpanish.title;
        message = kSpanish.message;
        yesButton = kSpanish.yes;
        noButton = kSpanish.no;
    }
    ShowTexts();
    // The listeners capture this handler, so it must still exist whenever one of the buttons can
    // be clicked.
    exitYes->onClick.AddListener([this] {
        ButtonClickSound();
        ConfirmExit();
    });
    exitNo->onClick.AddListener([this] {
        ButtonClickSound();
        CloseExitDialog();
    });
}

void AndroidBackButtonHandler::ShowTexts() {
    exitTitle->SetText(title);
    exitMessage->SetText(message);
    SetButtonText(*exitYes, yesButton);
    SetButtonText(*exitNo, noButton);
}

// The handler enabled last is the one TakeBack asks.
void AndroidBackButtonHandler::OnEnable() { active_ = this; }

void AndroidBackButtonHandler::OnDisable() {
    // Clears the pointer only if it is still this handler's. If another handler was enabled before
    // this one is disabled, that one stays registered.
    if (active_ == this) active_ = nullptr;
}

// After every frame step, so a screen that closed a panel on this press has taken it already.
void AndroidBackButtonHandler::OnLateFrame() {
    if (!Input::BackPressed()) return;
    // Consumed before acting, so one press causes one action. In the main scene a first press
    // opens the dialog and the next one closes it.
    Input::ConsumeBack();
    if (isExitDialogOpen())
        CloseExitDialog();
    else if (SceneManager::ActiveSceneName() == kMainScene)
        OpenExitDialog();
    else
        SceneManager::LoadScene(kMainScene);
}

void AndroidBackButtonHandler::OpenExitDialog() { exitDialog->SetActive(true); }

void AndroidBackButtonHandler::CloseExitDialog() { exitDialog->SetActive(false); }

void AndroidBackButtonHandler::ConfirmExit() {
    CloseExitDialog();
    Application::Quit();
}

// The dialog object's own active flag is the only record of the state, so there is no second flag
// to keep in step.
bool AndroidBackButtonHandler::isExitDialogOpen() const { return exitDialog->activeSelf(); }

namespace {

SceneObject& UiObject(Engine& engine, std::string name, SceneObject& parent, Vec2 position, Vec2 size) {
    SceneObject& o = engine.CreateObject(std::move(name), &parent);
    o.AddComponent<RectTransform>(position, size);
    return o;
}

Label& AddLabel(Engine& engine, std::string name, SceneObject& parent, Vec2 position, Vec2 size,
                float fontSize) {
    Label& label = UiObject(engine, std::move(name), parent, position, size).AddComponent<Label>();
    label.fontSize = fontSize;
    return label;
}

// The name is copied, not moved, into UiObject because it is needed again for the label: "exitYes"
// gets a child "exitYesLabel".
Button& AddButton(Engine& engine, std::string name, SceneObject& parent, Vec2 position, Color color) {
    constexpr Vec2 kSize{340, 130};
    SceneObject& o = UiObject(engine, name, parent, position, kSize);
    o.AddComponent<Image>("", color);
    Button& button = o.AddComponent<Button>();
    AddLabel(engine, name + "Label", o, {0, 0}, kSize, 56);
    return button;
}

}  // namespace

AndroidBackButtonHandler& BuildAndroidBackButtonHandler(Engine& engine) {
    engine.BeginBatch();
    SceneObject& root = engine.CreateObject("AndroidBackButtonHandler");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = kExitDialogSortOrder;
    canvas.fillScreen = true;  // its shade dims the whole window
    AndroidBackButtonHandler& handler = root.AddComponent<AndroidBackButtonHandler>();

    // A shade over the whole canvas: it takes every tap that misses the two buttons.
    SceneObject& dialog = engine.CreateObject("exitDialog", &root);
    dialog.AddComponent<RectTransform>().Stretch();
    Panel& shade = dialog.AddComponent<Panel>(Color{0, 0, 0, 0.6f});
    shade.cornerRadius = 0;
    SceneObject& box = UiObject(engine, "exitDialogBox", dialog, {0, 0}, {880, 600});
    box.AddComponent<Panel>(Color{0.12f, 0.16f, 0.3f, 0.97f});

    // OnCreate uses the title, message and both buttons without checking them, so each must be set
    // before it runs.
    handler.exitDialog = &dialog;
    handler.exitTitle = &AddLabel(engine, "exitTitle", box, {0, 190}, {800, 110}, 72);
    handler.exitMessage = &AddLabel(engine, "exitMessage", box, {0, 40}, {800, 160}, 46);
    handler.exitYes = &AddButton(engine, "exitYes", box, {-200, -180}, Color{0.85f, 0.3f, 0.3f});
    handler.exitNo = &AddButton(engine, "exitNo", box, {200, -180}, Color{0.25f, 0.65f, 0.4f});
    // Hidden last, once its contents are in place; isExitDialogOpen() then answers false until a
    // back press opens it.
    dialog.SetActive(false);
    engine.EndBatch();
    return handler;
}

}  // namespace vorla
