// SPDX-License-Identifier: MIT
#include "scenes/main_scene.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/local_clock.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"
#include "platform/scene_registry.h"
#include "platform/system_language.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/toggle.h"
#include "platform/ui/viewport.h"
#include "progress/daily_run.h"
#include "scenes/level_preview.h"
#include "scenes/level_scenes.h"
#include "scenes/level_theme.h"
#include "scenes/scene_kit.h"
#include "scenes/screen_kit.h"
#include "scenes/shared_managers.h"
#include "services/google_play_game_services.h"
#include "ui/android_back_button_handler.h"
#include "ui/character_manager.h"
#include "ui/check_state_game.h"
#include "ui/reduced_motion.h"
#include "ui/sliding_manager.h"
#include "ui/swipe_menu.h"
#include "ui/turntable.h"
#include "ui/ui_manager.h"

namespace vorla {

namespace {

// ---- The runner on its stand ----------------------------------------------------------------------

// The camera looks at the stand from the front and a little above, so the runner stands in the upper
// middle of a portrait screen, between the title and the menu's buttons; a low, narrow stand keeps its
// rim clear of the highest button at every window shape.
constexpr Vec3 kCameraPosition{0, 3.45f, 10.0f};
constexpr Vec3 kCameraTarget{0, -0.45f, 0};
constexpr float kCameraFieldOfView = 50;
constexpr float kStandHeight = 0.35f;
constexpr float kStandDiameter = 2.2f;
constexpr Vec3 kRunnerSpot{0, kStandHeight, 0};
constexpr int kMenuFrameRate = 60;

void AddStage(Engine& engine) {
    RenderSettings& sky = engine.render().settings();
    sky.skyTopColor = kMenuSkyTop;
    sky.skyBottomColor = kMenuSkyBottom;
    sky.fogColor = {0.9f, 0.75f, 0.85f, 1};
    sky.ambientColor = {0.55f, 0.55f, 0.62f, 1};

    AddLookingCamera(engine, kCameraPosition, kCameraTarget, kCameraFieldOfView);

    SceneObject& sun = engine.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 200, 0});
    sun.AddComponent<Light>().intensity = 1.05f;

    SceneObject& stand = engine.CreateObject("Stand");
    Show(stand, MeshDesc::Cylinder(kStandDiameter, kStandHeight, 24).At({0, kStandHeight / 2, 0}),
         Paint("standSide", {0.35f, 0.3f, 0.6f, 1}));
    Part(stand, "StandTop", MeshDesc::Cylinder(kStandDiameter - 0.3f, 0.06f, 24),
         Paint("standTop", {1.0f, 0.75f, 0.3f, 1}), {0, kStandHeight + 0.03f, 0});
}

// The character models outlive scenes with the character manager; the first scene's manager holds
// them before its creation callback has run, a later scene's through the kept instance.
const std::vector<SceneObject*>& CharacterModels(Engine& engine) {
    if (CharacterManager::Instance) return CharacterManager::Instance->characters;
    return engine.FindObject("CharacterManager")->GetComponent<CharacterManager>()->characters;
}

// The main-menu conductor shows the chosen character on the stand and starts the music.
void AddConductor(Engine& engine) {
    GameManager& manager = engine.CreateObject("GameManager").AddComponent<GameManager>();
    manager.isMain = true;
    manager.Level = kModeKey;
    manager.targetFrameRate = kMenuFrameRate;
    manager.startPlayer = &engine.CreateObject("StartPlayer");
    manager.startPlayer->transform().SetPosition(kRunnerSpot);
    SceneObject& players = engine.CreateObject("Players");
    players.AddComponent<Turntable>();
    for (const SceneObject* model : CharacterModels(engine)) {
        SceneObject& shown = engine.Clone(*model, kRunnerSpot, Quat::Identity(), &players);
        shown.SetActive(false);
        manager.listPlayers.push_back(&shown);
    }
}

// ---- The main page --------------------------------------------------------------------------------

// Pages are narrower than the distance they are sent away, so a page sent aside lies wholly off the
// canvas (neither drawn nor taking the keyboard). The main page reaches from under the header to
// kMainPageInset above the bottom, whatever the window's height: its title keeps to the top and its
// buttons to the bottom, so on a tall window they leave the runner on its stand the room between.
constexpr float kMainPageWidth = 1080;
constexpr float kMainPageInset = kHeaderHeight;
constexpr Vec2 kLevelPageSize{900, 1500};

// The page's children are placed from its middle on the reference canvas; each is pinned instead to
// the nearer of its top and bottom edges at the same place there.
void PinToNearerEdges(SceneObject& page, float referenceHalfHeight) {
    for (SceneObject* child : page.children()) {
        RectTransform& rect = *child->GetComponent<RectTransform>();
        const bool top = rect.anchoredPosition.y > 0;
        rect.anchorMin.y = rect.anchorMax.y = top ? 1.0f : 0.0f;
        rect.anchoredPosition.y += top ? -referenceHalfHeight : referenceHalfHeight;
    }
}

struct Menu {
    ScreenKit& kit;
    SceneObject& canvas;
    UIManager& ui;
    CheckStateGame& modes;
    SlidingManager& pages;
};

void AddModeButton(Menu& m, SceneObject& page, const char* name, const char* markName, Vec2 position,
                   ID_strings text, const char* state, SceneObject*& mark) {
    Button& button = m.kit.TextButton(page, name, position, {380, 120}, palette::kCalm, text,
                                      [&modes = m.modes, state] { modes.SelectState(state); });
    // The chosen mode wears a thick gold frame with its check, so it reads at a glance.
    mark =
        &m.kit.Picture(button.sceneObject(), markName, {}, {404, 144}, "frame", palette::kGold).sceneObject();
    m.kit.Picture(*mark, std::string(markName) + "Check", {-145, 0}, {60, 60}, "check", palette::kGold);
}

void AddMenuButtons(Menu& m, SceneObject& page) {
    UIManager& ui = m.ui;
    // The three buttons a player sees stand centred; the two that no screen shows sit at the ends.
    SceneObject& row = m.kit.Node(page, "menuButtons", {0, -665}, {1000, 150});
    ui.menuButtons = &row;
    const Vec2 size{170, 150};
    ui.characterSelectBtn = &m.kit
                                 .IconButton(row, "characterSelectBtn", {-220, 0}, size, palette::kAccent,
                                             "icon_characters", [&ui] { ui.ShowCharacterSelectionScene(); })
                                 .sceneObject();
    ui.helpBtn = &m.kit
                      .IconButton(row, "helpBtn", {0, 0}, size, palette::kAccent, "icon_help",
                                  [&ui] { ui.ShowInstructions(); })
                      .sceneObject();
    ui.settingsBtn = &m.kit
                          .IconButton(row, "settingsBtn", {220, 0}, size, palette::kAccent, "icon_settings",
                                      [&ui] { ui.ShowSettingsUI(); })
                          .sceneObject();
    ui.leaderboardBtn = &m.kit
                             .IconButton(row, "leaderboardBtn", {440, 0}, size, palette::kAccent,
                                         "icon_leaderboard", [&ui] { ui.ShowLeaderboardUI(); })
                             .sceneObject();
    // Kept for the periphery and for the screens' reset, which hides them; no screen shows them.
    ui.achievementBtn =
        &m.kit.IconButton(row, "achievementBtn", {-440, 0}, size, palette::kAccent, "heart", [] {})
             .sceneObject();
    ui.watchRewardedAdBtn =
        &m.kit.IconButton(page, "watchRewardedAdBtn", {440, -505}, {150, 120}, palette::kGold, "play", [] {})
             .sceneObject();
    ui.resetBtn = &m.kit
                       .IconButton(page, "resetBtn", {-440, -505}, {150, 120}, palette::kMuted, "icon_retry",
                                   [&ui] { ui.RestartGame(); })
                       .sceneObject();
}

SceneObject& AddMainPage(Menu& m) {
    SceneObject& page = m.kit.Node(m.canvas, "mainMenu", {0, 0}, {kMainPageWidth, -2 * kMainPageInset});
    RectTransform& rect = *page.GetComponent<RectTransform>();
    rect.anchorMin.y = 0;
    rect.anchorMax.y = 1;
    m.kit.Text(page, "gameTitle", {0, 610}, {1000, 200}, 150, "VORLA");
    m.ui.tapToStart = &m.kit
                           .TextButton(page, "tapToStart", {0, -215}, {700, 140}, palette::kGo,
                                       ID_strings::tap_to_start, [&pages = m.pages] { pages.openLevelOne(); })
                           .sceneObject();
    AddModeButton(m, page, "easyModeBtn", "EasySelect", {-210, -365}, ID_strings::mode_easy,
                  CheckStateGame::EASY, m.modes.EasySelect);
    AddModeButton(m, page, "normalModeBtn", "NormalSelect", {210, -365}, ID_strings::mode_normal,
                  CheckStateGame::NORMAL, m.modes.NormalSelect);
    m.modes.EasySelect->SetActive(false);  // normal mode until the stored choice says otherwise
    BuildDailyRewardButton(m.kit, page, {0, -505}, m.ui);
    AddMenuButtons(m, page);
    PinToNearerEdges(page, m.canvas.GetComponent<Canvas>()->referenceResolution.y / 2 - kMainPageInset);
    return page;
}

// Today's path: the same level and seed for every player today, in normal mode. Built after the rest
// of the menu, so the objects before it keep the ids that earlier runs' traces show.
void PlayTodaysPath() {
    const DailyPath& path = DailyRun::Start(LocalClock::Current());
    if (!path.level.empty()) SceneManager::LoadScene(path.level);
}

void AddDailyPathEntry(Menu& m, SceneObject& page) {
    SceneObject& entry = m.kit
                             .TextButton(page, "dailyPathBtn", {0, -80}, {600, 110}, palette::kAccent,
                                         ID_strings::daily_path, [] { PlayTodaysPath(); })
                             .sceneObject();
    RectTransform& rect = *entry.GetComponent<RectTransform>();
    const float referenceHalfHeight =
        m.canvas.GetComponent<Canvas>()->referenceResolution.y / 2 - kMainPageInset;
    rect.anchorMin.y = rect.anchorMax.y = 0;
    rect.anchoredPosition.y += referenceHalfHeight;
}

// ---- The level pages ------------------------------------------------------------------------------

struct LevelPage {
    const char* objectName;
    const char* playName;
    const char* backName;
    const char* nextName;  // null on the last page
};

// In the order of the level themes.
constexpr LevelPage kLevelPages[] = {
    {"levelOne", "playMeadowBtn", "levelOneBackBtn", "levelOneNextBtn"},
    {"levelTwo", "playCanyonBtn", "levelTwoBackBtn", "levelTwoNextBtn"},
    {"levelThree", "playGlacierBtn", "levelThreeBackBtn", "levelThreeNextBtn"},
    {"levelFour", "playDuskBtn", "levelFourBackBtn", nullptr},
};

constexpr Color kPreviewFrame{0.9f, 0.92f, 1.0f, 1};

// The level's own look, drawn small: its path, sky and far peaks from its camera's angle, framed.
void AddPreview(ScreenKit& kit, SceneObject& page, const LevelPage& level, const LevelTheme& theme) {
    const std::string base = level.objectName;
    SceneObject& frame =
        kit.Picture(page, base + "Preview", {0, 110}, {664, 664}, "", kPreviewFrame).sceneObject();
    SceneObject& view = kit.Node(frame, base + "PreviewView", {}, {640, 640});
    ShowLevelPreview(view.AddComponent<Viewport>(), MakeLevelPreview(kit.engine(), theme), theme);
}

RectTransform& AddLevelPage(Menu& m, int index) {
    const LevelPage& level = kLevelPages[index];
    const LevelTheme& theme = LevelThemes()[index];
    SceneObject& page = m.kit.Node(m.canvas, level.objectName, SlidingManager::kBehind, kLevelPageSize);
    page.AddComponent<Panel>(palette::kCard);
    m.kit.Text(page, std::string(level.objectName) + "Title", {0, 610}, {820, 150}, 100, theme.name);
    const std::string count = std::to_string(index + 1) + " / " + std::to_string(std::size(kLevelPages));
    m.kit.Text(page, std::string(level.objectName) + "Count", {0, 500}, {400, 80}, 52, count);
    AddPreview(m.kit, page, level, theme);
    const std::string scene = theme.name;
    m.kit.IconButton(page, level.playName, {0, -370}, {420, 170}, palette::kGo, "play",
                     [&pages = m.pages, scene] { pages.playLevel(scene); });

    SlidingManager& pages = m.pages;
    void (SlidingManager::*const back[])() = {&SlidingManager::openMainMenu, &SlidingManager::closeLevelTwo,
                                              &SlidingManager::closeLevelThree,
                                              &SlidingManager::closeLevelFour};
    void (SlidingManager::*const next[])() = {&SlidingManager::openLevelTwo, &SlidingManager::openLevelThree,
                                              &SlidingManager::openLevelFour, nullptr};
    m.kit.IconButton(page, level.backName, {-300, -620}, {180, 140}, palette::kCalm, "icon_back",
                     [&pages, op = back[index]] { (pages.*op)(); });
    if (level.nextName)
        m.kit.IconButton(page, level.nextName, {300, -620}, {180, 140}, palette::kCalm, "arrow_right",
                         [&pages, op = next[index]] { (pages.*op)(); });
    return *page.GetComponent<RectTransform>();
}

// ---- Dialogs and panels -----------------------------------------------------------------------------

struct ModeDialog {
    const char* name;
    const char* boxName;
    const char* titleName;
    const char* textName;
    const char* toggleName;
    const char* closeName;
    ID_strings title, text;
};

SceneObject& AddModeDialog(Menu& m, const ModeDialog& d, Toggle*& toggle, void (CheckStateGame::*onToggle)(),
                           void (CheckStateGame::*onClose)()) {
    Panel& shade = m.kit.Shade(m.canvas, d.name);
    SceneObject& dialog = shade.sceneObject();
    SceneObject& box = m.kit.Card(dialog, d.boxName, {0, 0}, {940, 1000}).sceneObject();
    m.kit.Text(box, d.titleName, {0, 380}, {860, 140}, 84, d.title).color = palette::kGold;
    m.kit.Text(box, d.textName, {0, 100}, {820, 400}, 50, d.text);
    CheckStateGame& modes = m.modes;
    toggle = &m.kit.CheckToggle(box, d.toggleName, {0, -200}, ID_strings::toggle_mode_tutorial_description,
                                [&modes, onToggle](bool) { (modes.*onToggle)(); });
    m.kit.IconButton(box, d.closeName, {0, -380}, {240, 140}, palette::kGo, "check",
                     [&modes, onClose] { (modes.*onClose)(); });
    dialog.SetActive(false);
    return dialog;
}

// A box of the instructions: its title, a symbol of what it explains, and its text.
SceneObject& AddInstructionBox(Menu& m, SceneObject& panel, const char* name, std::string_view symbol,
                               ID_strings title, ID_strings text) {
    SceneObject& box = m.kit.Card(panel, name, {0, 40}, {940, 1200}).sceneObject();
    const std::string base = name;
    m.kit.Text(box, base + "Title", {0, 470}, {860, 140}, 84, title).color = palette::kGold;
    m.kit.Text(box, base + "Symbol", {0, 250}, {400, 260}, 200, symbol);
    m.kit.Text(box, base + "Text", {0, -120}, {820, 440}, 54, text);
    return box;
}

void AddInstructions(Menu& m) {
    UIManager& ui = m.ui;
    SceneObject& panel = m.kit.Shade(m.canvas, "instructions").sceneObject();
    ui.boxTutoMain = &AddInstructionBox(m, panel, "boxTutoMain", "\u21C8", ID_strings::tutorial_main_title,
                                        ID_strings::tutorial_main_descrition);
    ui.boxTutoTrap = &AddInstructionBox(m, panel, "boxTutoTrap", "\u26A0", ID_strings::tutorial_trap_title,
                                        ID_strings::tutorial_trap_description);
    ui.boxTutoChange =
        &AddInstructionBox(m, panel, "boxTutoChange", "\u21B1", ID_strings::tutorial_change_direction_title,
                           ID_strings::tutorial_change_direction_description);
    const Vec2 arrow{180, 140};
    m.kit.IconButton(*ui.boxTutoMain, "nextInstructionsTrapBtn", {300, -450}, arrow, palette::kCalm,
                     "arrow_right", [&ui] { ui.nextInstructionsTrap(); });
    m.kit.IconButton(*ui.boxTutoTrap, "previusInstructionsMainBtn", {-300, -450}, arrow, palette::kCalm,
                     "arrow_left", [&ui] { ui.previusInstructionsMain(); });
    m.kit.IconButton(*ui.boxTutoTrap, "nextInstructionsChangeBtn", {300, -450}, arrow, palette::kCalm,
                     "arrow_right", [&ui] { ui.nextInstructionsChange(); });
    m.kit.IconButton(*ui.boxTutoChange, "previusInstructionsTrapBtn", {-300, -450}, arrow, palette::kCalm,
                     "arrow_left", [&ui] { ui.previusInstructionsTrap(); });
    m.kit.IconButton(panel, "closeInstructionsBtn", {0, -740}, {240, 140}, palette::kGo, "check",
                     [&ui] { ui.CloseInstructions(); });
    ui.boxTutoTrap->SetActive(false);
    ui.boxTutoChange->SetActive(false);
    ui.instructions = &panel;
}

// One switch of the settings: its caption, and its two faces on the same spot, one shown at a time.
void AddSwitch(Menu& m, SceneObject& box, float y, const char* caption, ID_strings text, const char* onName,
               const char* offName, const char* icon, void (UIManager::*toggle)(), SceneObject*& on,
               SceneObject*& off) {
    m.kit.Text(box, caption, {-170, y}, {460, 120}, 64, text).alignment = TextAlign::Left;
    UIManager& ui = m.ui;
    on = &m.kit
              .IconButton(box, onName, {260, y}, {200, 140}, palette::kGo, icon,
                          [&ui, toggle] { (ui.*toggle)(); })
              .sceneObject();
    off = &m.kit
               .IconButton(box, offName, {260, y}, {200, 140}, palette::kMuted, "cross",
                           [&ui, toggle] { (ui.*toggle)(); })
               .sceneObject();
    off->SetActive(false);
}

// The switch for less motion. Its caption is no entry of the dictionary, so it carries both words.
void AddMotionSwitch(Menu& m, SceneObject& box, float y) {
    const bool spanish = SystemLanguage::Current().language == Language::Spanish;
    m.kit
        .Text(box, "reducedMotionCaption", {-170, y}, {460, 120}, 46,
              spanish ? "Menos movimiento" : "Less motion")
        .alignment = TextAlign::Left;
    // On the canvas, not in the closed panel: it tells the renderer the stored choice at once.
    ReducedMotion& motion = m.canvas.AddComponent<ReducedMotion>();
    const auto toggle = [&motion] { motion.Toggle(); };
    motion.onFace =
        &m.kit.IconButton(box, "reducedMotionOnBtn", {260, y}, {200, 140}, palette::kGo, "check", toggle)
             .sceneObject();
    motion.offFace =
        &m.kit.IconButton(box, "reducedMotionOffBtn", {260, y}, {200, 140}, palette::kMuted, "cross", toggle)
             .sceneObject();
    motion.onFace->SetActive(false);
}

void AddSettings(Menu& m) {
    UIManager& ui = m.ui;
    SceneObject& panel = m.kit.Shade(m.canvas, "settingsUI").sceneObject();
    SceneObject& box = m.kit.Card(panel, "settingsBox", {0, 0}, {900, 1060}).sceneObject();
    m.kit.Picture(box, "settingsTitle", {0, 410}, {150, 150}, "icon_settings");
    AddSwitch(m, box, 240, "soundCaption", ID_strings::sound, "soundOnBtn", "soundOffBtn", "icon_sound",
              &UIManager::ToggleSound, ui.soundOnBtn, ui.soundOffBtn);
    AddSwitch(m, box, 80, "musicCaption", ID_strings::music, "musicOnBtn", "musicOffBtn", "icon_music",
              &UIManager::ToggleMusic, ui.musicOnBtn, ui.musicOffBtn);
    AddMotionSwitch(m, box, -80);
    m.kit.TextButton(box, "creditsBtn", {0, -240}, {520, 120}, palette::kCalm, ID_strings::credits,
                     [&ui] { ui.OpenTomenUI(); });
    m.kit.IconButton(box, "closeSettingsBtn", {0, -410}, {240, 130}, palette::kGo, "check",
                     [&ui] { ui.HideSettingsUI(); });
    panel.SetActive(false);
    ui.settingsUI = &panel;
}

// The credits: pages swiped sideways. The scrollbar covers the pages and takes the drags; its value
// places the strip of pages.
constexpr float kCreditsStride = 1000;  // more than a page's width: the pages aside are off the canvas
constexpr Vec2 kCreditsPageSize{900, 1100};

void AddCreditsPage(ScreenKit& kit, SceneObject& strip, int index, std::string_view symbol,
                    ID_strings caption, std::string_view line) {
    const std::string base = "creditsPage" + std::to_string(index);
    SceneObject& page =
        kit.Card(strip, base, {kCreditsStride * static_cast<float>(index), 0}, kCreditsPageSize)
            .sceneObject();
    kit.Text(page, base + "Symbol", {0, 250}, {800, 300}, 220, symbol);
    kit.Text(page, base + "Caption", {0, 0}, {800, 140}, 84, caption).color = palette::kGold;
    kit.Text(page, base + "Line", {0, -180}, {800, 140}, 56, line);
}

void AddCredits(Menu& m) {
    UIManager& ui = m.ui;
    ScreenKit& kit = m.kit;
    SceneObject& panel = kit.Shade(m.canvas, "tomenUI").sceneObject();
    SceneObject& track = kit.Node(panel, "creditsScrollbar", {0, 60}, kCreditsPageSize);
    Scrollbar& bar = track.AddComponent<Scrollbar>();
    bar.direction = ScrollDirection::RightToLeft;  // a swipe to the left brings the next page
    bar.SetSize(0);
    SceneObject& strip = kit.Node(panel, "creditsPages", {0, 60}, kCreditsPageSize);
    AddCreditsPage(kit, strip, 0, "VORLA", ID_strings::credits, "Vorla Developers");
    AddCreditsPage(kit, strip, 1, "\u266A", ID_strings::sound, "Vorla Developers");
    AddCreditsPage(kit, strip, 2, "\u266B", ID_strings::music, "Vorla Developers");
    RectTransform& stripRect = *strip.GetComponent<RectTransform>();
    const float span = kCreditsStride * static_cast<float>(strip.children().size() - 1);
    bar.onValueChanged.AddListener([&stripRect, span](float v) { stripRect.anchoredPosition.x = -v * span; });
    strip.AddComponent<SwipeMenu>().scrollbar = &track;
    kit.IconButton(panel, "closeCreditsBtn", {0, -700}, {240, 140}, palette::kGo, "check",
                   [&ui] { ui.CloseTomenUI(); });
    panel.SetActive(false);
    ui.tomenUI = &panel;
}

void AddShareUI(Menu& m) {
    SceneObject& share = m.kit.Shade(m.canvas, "shareUI").sceneObject();
    share.SetActive(false);
    m.ui.shareUI = &share;
}

void AddScreens(Engine& engine) {
    ScreenKit kit(engine);
    SceneObject& canvas = kit.MakeCanvas("MainScreens", 10);
    UIManager& ui = canvas.AddComponent<UIManager>();
    ui.isMain = true;
    // Each on its own object, made in this order: on back, the screens close their panels first, then
    // the mode dialogs close, then the level pages go back.
    CheckStateGame& modes = engine.CreateObject("CheckStateGame", &canvas).AddComponent<CheckStateGame>();
    modes.Level = kModeKey;
    SlidingManager& pages = engine.CreateObject("SlidingManager", &canvas).AddComponent<SlidingManager>();
    Menu m{kit, canvas, ui, modes, pages};

    BuildHeader(kit, canvas, ui);
    pages.mainMenu = AddMainPage(m).GetComponent<RectTransform>();
    pages.levelOne = &AddLevelPage(m, 0);
    pages.levelTwo = &AddLevelPage(m, 1);
    pages.levelThree = &AddLevelPage(m, 2);
    pages.levelFour = &AddLevelPage(m, 3);
    modes.ModalEasy = &AddModeDialog(
        m,
        {"ModalEasy", "modalEasyBox", "modalEasyTitle", "modalEasyText", "toggleEasy", "closeModalEasyBtn",
         ID_strings::easy_tutorial_title, ID_strings::easy_tutorial_description},
        modes.toggleEasy, &CheckStateGame::ChangeToggleEasy, &CheckStateGame::closeModalEasy);
    modes.ModalNormal = &AddModeDialog(
        m,
        {"ModalNormal", "modalNormalBox", "modalNormalTitle", "modalNormalText", "toggleNormal",
         "closeModalNormalBtn", ID_strings::normal_tutorial_title, ID_strings::normal_tutorial_description},
        modes.toggleNormal, &CheckStateGame::ChangeToggleNormal, &CheckStateGame::closeModalNormal);
    AddInstructions(m);
    AddSettings(m);
    AddCredits(m);
    AddShareUI(m);
    ui.rewardUI = &BuildRewardScreen(kit, canvas, [&ui] { ui.HideRewardUI(); });
    AddDailyPathEntry(m, pages.mainMenu->sceneObject());
}

}  // namespace

void BuildMainScene(Engine& engine) {
    engine.BeginBatch();
    AddSharedManagers(engine);
    AddStage(engine);
    AddConductor(engine);
    AddScreens(engine);
    BuildAndroidBackButtonHandler(engine);
    BuildGooglePlayGameServices(engine);
    engine.EndBatch();
}

}  // namespace vorla
