// SPDX-License-Identifier: MIT
// The back key: screens close their panels first, then the exit confirmation in "Main", and a way
// back to "Main" from everywhere else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_registry.h"
#include "platform/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_world.h"
#include "ui/android_back_button_handler.h"

namespace vorla {
namespace {

// Drives the back key through whole engine frames, in scenes that share one layout and differ only
// in name. Each scene holds the back button handler with its exit dialog and a screen whose panel
// also closes on back. A press is fed for one frame and goes to one taker: the open dialog first,
// then an open panel, and otherwise the handler, which asks before quitting in "Main" and loads
// "Main" from elsewhere. Start() builds a fresh engine for each scene, so objects must be looked
// up again after it.
constexpr float kStep = 1 / 30.f;

// A screen with one panel that closes on back, the way the game's screens use the hook.
class PanelScreen : public Behaviour {
public:
    // Must be set before the first frame, since OnFrame() uses it without a null check.
    SceneObject* settingsUI = nullptr;
    void VisitReferences(const ReferenceMap& map) override { map(settingsUI); }
    void OnFrame() override {
        // The order of the two tests matters: TakeBack() uses up the press, so it may be asked
        // only while the panel is open. Asked first, a closed panel would swallow the press and
        // the handler would never see it.
        if (settingsUI->activeSelf() && AndroidBackButtonHandler::TakeBack()) settingsUI->SetActive(false);
    }
};

// The handler comes first, so it would also step first: the order of the frame must not matter.
void BuildScreens(Engine& engine) {
    BuildAndroidBackButtonHandler(engine);
    SceneObject& screen = engine.CreateObject("Screen");
    SceneObject& settings = engine.CreateObject("settingsUI", &screen);
    // Starts closed, so a press reaches the handler unless a test opens the panel.
    settings.SetActive(false);
    screen.AddComponent<PanelScreen>().settingsUI = &settings;
}

// The language, the quit flag and the input are static state that outlives a test, so the
// destructor puts them back after the engine is gone.
class BackButton : public testing::Test {
protected:
    BackButton() {
        for (const char* name : {"Main", "CharacterSelection", "BackTestLevel"})
            SceneRegistry::Register({name, SceneKind::Demo, &BuildScreens});
        Application::ResetQuit();
    }
    ~BackButton() override {
        engine.reset();
        SystemLanguage::SetCurrent({});
        Application::ResetQuit();
        Input::Feed({});
    }
    void Start(const std::string& scene) {
        // Without this the old engine would still be alive while the new one is built, because
        // make_unique runs before the assignment frees the old one.
        engine.reset();
        engine = std::make_unique<Engine>();
        // A failure here leaves only Start(); the calling test goes on.
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        engine->Frame(kStep);
    }
    // The press lasts exactly one frame. Without the empty input afterwards, the next frame would
    // see a second press.
    void PressBack() {
        InputFrame back;
        back.backPressed = true;
        Input::Feed(back);
        engine->Frame(kStep);
        Input::Feed({});
    }
    // Finds hidden objects too, which Shown() needs for a closed dialog. A name that doesn't exist
    // would dereference null.
    SceneObject& Find(const std::string& name) { return *engine->FindObject(name); }
    bool Shown(const std::string& name) { return Find(name).activeInHierarchy(); }
    std::string Text(const std::string& name) {
        return Find(name).GetComponentInChildren<Label>(/*includeInactive=*/true)->text();
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(BackButton, MainAsksBeforeQuittingInTheDevicesLanguage) {
    struct Case {
        const char* locale;
        const char* title;
        const char* message;
        const char* yes;
        const char* no;
    };
    // The region is ignored, so es_AR gets the Spanish texts, and a language without texts of its
    // own, such as Italian, falls back to English.
    const Case cases[] = {
        {"en_GB", "Exit Game", "Are you sure you want to exit?", "Yes", "No"},
        {"es_AR", "Salir del juego", "¿Seguro que quieres salir?", "Sí", "No"},
        {"it_IT", "Exit Game", "Are you sure you want to exit?", "Yes", "No"},
    };
    for (const Case& c : cases) {
        // Set before Start(), so the language is in place when the scene is built.
        SystemLanguage::SetCurrent(SystemLanguage::FromLocale(c.locale));
        Start("Main");
        EXPECT_FALSE(Shown("exitDialog"));
        PressBack();
        ASSERT_TRUE(Shown("exitDialog")) << c.locale;
        EXPECT_EQ(Text("exitTitle"), c.title);
        EXPECT_EQ(Text("exitMessage"), c.message);
        EXPECT_EQ(Text("exitYes"), c.yes);
        EXPECT_EQ(Text("exitNo"), c.no);
        EXPECT_EQ(engine->activeSceneName(), "Main");
        EXPECT_FALSE(Application::quitRequested());
    }
}

TEST_F(BackButton, TheConfirmationClosesOnBackOrNoAndQuitsOnYes) {
    Start("Main");
    PressBack();
    PressBack();
    EXPECT_FALSE(Shown("exitDialog")) << "back closes the open dialog";

    PressBack();
    // The shade over the canvas takes the taps that miss the dialog's buttons.
    EXPECT_EQ(engine->ui().ControlAt({5, 5}), nullptr);
    // Something is hit at that point though no control is there, so the tap stops at the shade and
    // goes no further.
    EXPECT_NE(engine->ui().HitTest({5, 5}), nullptr);
    Find("exitNo").GetComponent<Button>()->Press();
    EXPECT_FALSE(Shown("exitDialog"));
    EXPECT_FALSE(Application::quitRequested());

    // "No" has closed the dialog, so this press opens it again.
    PressBack();
    Find("exitYes").GetComponent<Button>()->Press();
    // Quitting is only a request here; the engine keeps running and the fixture clears the flag.
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(BackButton, EveryOtherSceneGoesBackToMain) {
    // "BackTestLevel" is a name made up for the test, so the way back can't depend on a list of
    // known levels.
    for (const char* scene : {"BackTestLevel", "CharacterSelection"}) {
        Start(scene);
        PressBack();
        EXPECT_EQ(engine->activeSceneName(), "Main") << scene;
        // One press does one thing: the press that loaded "Main" must not open its dialog as well.
        EXPECT_FALSE(Shown("exitDialog")) << "the new scene starts without the confirmation";
    }
}

TEST_F(BackButton, AnOpenPanelTakesThePressFirstButNotOverTheConfirmation) {
    Start("BackTestLevel");
    Find("settingsUI").SetActive(true);
    PressBack();
    EXPECT_FALSE(Shown("settingsUI"));
    EXPECT_EQ(engine->activeSceneName(), "BackTestLevel") << "one press, one step back";

    Start("Main");
    PressBack();
    // Opened while the dialog is already up, so both could take the next press.
    Find("settingsUI").SetActive(true);
    PressBack();
    EXPECT_FALSE(Shown("exitDialog"));
    EXPECT_TRUE(Shown("settingsUI")) << "the confirmation lies over the panel and closes first";
    PressBack();
    EXPECT_FALSE(Shown("settingsUI"));
    // The last press closed the panel and was used up by it, so the handler did not open the
    // dialog again.
    EXPECT_FALSE(Shown("exitDialog"));
}

}  // namespace
}  // namespace vorla
