// SPDX-License-Identifier: MIT
#include "scenes/character_selection_scene.h"

#include <cmath>
#include <string_view>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"
#include "platform/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "scenes/scene_kit.h"
#include "scenes/screen_kit.h"
#include "scenes/shared_managers.h"
#include "ui/android_back_button_handler.h"
#include "ui/character_scroller.h"
#include "ui/reduced_motion.h"

namespace vorla {

namespace {

// The camera looks along +z, so the screen's right is +x and the row follows a drag the way the
// finger goes; the characters turn round to face it, and the centred one steps towards it (-z). It
// stands a little above the row, which fills the middle of a portrait screen between the coin balance
// and the price, with the neighbours half in view at the sides.
constexpr Vec3 kCameraPosition{0, 2.4f, -9};
constexpr Vec3 kCameraTarget{0, 0.6f, 0};
constexpr float kCameraFieldOfView = 55;
constexpr float kStepTowardsCamera = -2;
constexpr Vec3 kFacingCamera{0, 180, 0};

struct ButtonTexts {
    std::string_view select, unlock, locked;
};
constexpr ButtonTexts kEnglish{"SELECT", "UNLOCK", "LOCKED"};
constexpr ButtonTexts kSpanish{"ELEGIR", "DESBLOQUEAR", "BLOQUEADO"};

// The dictionary holds only the title of this screen; the buttons' words follow the device's language
// here, English for any language but Spanish, as everywhere else.
const ButtonTexts& TextsForDevice() {
    return SystemLanguage::Current().language == Language::Spanish ? kSpanish : kEnglish;
}

void AddStage(Engine& engine) {
    RenderSettings& sky = engine.render().settings();
    sky.skyTopColor = {0.22f, 0.3f, 0.75f, 1};
    sky.skyBottomColor = {0.75f, 0.6f, 0.95f, 1};
    sky.fogColor = {0.72f, 0.6f, 0.92f, 1};
    sky.ambientColor = {0.55f, 0.55f, 0.65f, 1};

    AddLookingCamera(engine, kCameraPosition, kCameraTarget, kCameraFieldOfView);

    // From behind the camera's left shoulder, so the faces turned to it are lit.
    SceneObject& sun = engine.CreateObject("Sun");
    sun.transform().SetEulerAngles({45, 25, 0});
    sun.AddComponent<Light>().intensity = 1.05f;

    SceneObject& floor = engine.CreateObject("CarouselFloor");
    Show(floor, MeshDesc::Box({40, 0.3f, 5}).At({0, -0.17f, -1}),
         Paint("carouselFloor", {0.36f, 0.3f, 0.62f, 1}));
    SceneObject& spot = engine.CreateObject("CarouselSpot");
    Show(spot, MeshDesc::Cylinder(2.6f, 0.1f, 28).At({0, -0.05f, kStepTowardsCamera}),
         Paint("carouselSpot", {1.0f, 0.78f, 0.32f, 1}));
}

CharacterScroller& AddCarousel(Engine& engine) {
    CharacterScroller& scroller = engine.CreateObject("CharacterScroller").AddComponent<CharacterScroller>();
    scroller.moveForwardAmount = kStepTowardsCamera;
    scroller.originalRotation = kFacingCamera;
    return scroller;
}

// The lock sign is shaped like the other buttons, and pressing it does nothing.
Button& LockSign(ScreenKit& kit, SceneObject& canvas, Vec2 position, Vec2 size, std::string_view text) {
    SceneObject& object = kit.Node(canvas, "lockButton", position, size);
    object.AddComponent<Image>("button", palette::kMuted);
    kit.Text(object, "lockButtonLabel", {}, size, size.y * 0.42f, text);
    return object.AddComponent<Button>();
}

void AddScreen(Engine& engine, CharacterScroller& scroller) {
    ScreenKit kit(engine);
    const ButtonTexts& texts = TextsForDevice();
    SceneObject& canvas = kit.MakeCanvas("CharacterSelectionCanvas", 0);
    canvas.AddComponent<ReducedMotion>();

    kit.Text(canvas, "selectCharacterTitle", {0, 820}, {1000, 140}, 84, ID_strings::select_character_title);

    SceneObject& balance = kit.Node(canvas, "totalCoinsBadge", {0, 670}, {440, 120});
    balance.AddComponent<Image>("button", Color{0.04f, 0.06f, 0.14f, 0.5f});
    kit.Picture(balance, "totalCoinsIcon", {-150, 0}, {80, 80}, "coin");
    Label& coins = kit.Text(balance, "totalCoins", {50, 0}, {280, 100}, 64, "0");
    coins.alignment = TextAlign::Left;
    scroller.totalCoins = &coins;

    // The price on a dark pill of its own, so it reads over the floor and the bright spot alike; the
    // pill comes and goes with it.
    SceneObject& priceObject = kit.Node(canvas, "priceText", {40, -450}, {300, 110});
    priceObject.AddComponent<Image>("button", Color{0.04f, 0.06f, 0.14f, 0.6f});
    Label& price = priceObject.AddComponent<Label>("0");
    price.fontSize = 72;
    price.color = palette::kGold;
    scroller.priceText = &price;
    scroller.priceImg = &kit.Picture(canvas, "priceImg", {-110, -450}, {96, 96}, "coin");

    // The three share one place: at most one of them shows.
    constexpr Vec2 kActionPlace{0, -620};
    constexpr Vec2 kActionSize{560, 150};
    scroller.selectButon = &kit.TextButton(canvas, "selectButon", kActionPlace, kActionSize, palette::kGo,
                                           texts.select, [&scroller] { scroller.SelectButton(); });
    scroller.unlockButton =
        &kit.TextButton(canvas, "unlockButton", kActionPlace, kActionSize, palette::kAccent, texts.unlock,
                        [&scroller] { scroller.UnlockButton(); });
    scroller.lockButton = &LockSign(kit, canvas, kActionPlace, kActionSize, texts.locked);

    // Below the others, not beside them: left and right turn the row, so no control lies sideways
    // of another for those keys to move the focus to.
    kit.IconButton(canvas, "backToMainButton", {0, -810}, {220, 120}, palette::kCalm, "icon_back",
                   [&scroller] { scroller.Exit(); });
}

}  // namespace

void BuildCharacterSelectionScene(Engine& engine) {
    engine.BeginBatch();
    AddSharedManagers(engine);
    AddStage(engine);
    CharacterScroller& scroller = AddCarousel(engine);
    AddScreen(engine, scroller);
    BuildAndroidBackButtonHandler(engine);
    engine.EndBatch();
}

}  // namespace vorla
