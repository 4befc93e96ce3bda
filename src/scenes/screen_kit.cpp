// SPDX-License-Identifier: MIT
#include "scenes/screen_kit.h"

#include <memory>
#include <utility>

#include "audio/sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/ui/appear.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "text/global_language.h"
#include "ui/reward_ui_controller.h"
#include "ui/score_pop.h"
#include "ui/ui_manager.h"

namespace vorla {

// Builds the game's 2D screens from small pieces. Node and Cover create an object with a rect,
// Picture and Text put an image or a label on such an object, and the button makers combine these
// and finish in Clickable, which ties the click sound to the handler. The kit itself holds only
// the engine and the English texts. The functions after it assemble the header, the daily reward
// button and the reward screen, and store pointers to the live parts in UIManager or
// RewardUIController, which fill and animate them later.
ScreenKit::ScreenKit(Engine& engine) : engine_(engine), english_(DictionaryController::English()) {}

// The id needs an entry in the English texts, since at() offers no empty text in its place.
const std::string& ScreenKit::English(ID_strings id) const { return english_.at(id); }

SceneObject& ScreenKit::MakeCanvas(std::string name, int sortOrder) {
    SceneObject& object = engine_.CreateObject(std::move(name));
    vorla::Canvas& canvas = object.AddComponent<vorla::Canvas>();
    canvas.sortOrder = sortOrder;
    // The header and the dimming reach the window's edges at any shape; the rest keeps to the middle.
    canvas.fillScreen = true;
    return object;
}

SceneObject& ScreenKit::Node(SceneObject& parent, std::string name, Vec2 position, Vec2 size) {
    SceneObject& object = engine_.CreateObject(std::move(name), &parent);
    object.AddComponent<RectTransform>(position, size);
    return object;
}

// Takes no position or size, unlike Node: the stretched rect follows its parent, so it fits a
// window of any shape.
SceneObject& ScreenKit::Cover(SceneObject& parent, std::string name) {
    SceneObject& object = engine_.CreateObject(std::move(name), &parent);
    object.AddComponent<RectTransform>().Stretch();
    return object;
}

Image& ScreenKit::Picture(SceneObject& parent, std::string name, Vec2 position, Vec2 size,
                          std::string_view sprite, Color tint) {
    return Node(parent, std::move(name), position, size).AddComponent<Image>(sprite, tint);
}

Label& ScreenKit::Text(SceneObject& parent, std::string name, Vec2 position, Vec2 size, float fontSize,
                       std::string_view text) {
    Label& label = Node(parent, std::move(name), position, size).AddComponent<Label>(text);
    label.fontSize = fontSize;
    return label;
}

// The label starts with the English text and keeps its id in a GlobalLanguage component, so the
// wording can be looked up again for another language. The overload that takes plain text has no
// such link and suits numbers and text set by code.
Label& ScreenKit::Text(SceneObject& parent, std::string name, Vec2 position, Vec2 size, float fontSize,
                       ID_strings id) {
    Label& label = Text(parent, std::move(name), position, size, fontSize, English(id));
    label.sceneObject().AddComponent<GlobalLanguage>().IDStrings = id;
    return label;
}

Panel& ScreenKit::Shade(SceneObject& parent, std::string name) {
    SceneObject& object = Cover(parent, std::move(name));
    Panel& panel = object.AddComponent<Panel>(palette::kShade);
    // Rounded corners would leave the parent's own corners undimmed.
    panel.cornerRadius = 0;
    object.AddComponent<Appear>();
    return panel;
}

Image& ScreenKit::Card(SceneObject& parent, std::string name, Vec2 position, Vec2 size) {
    return Picture(parent, std::move(name), position, size, "card", palette::kCard);
}

// Adds only the behaviour, so the object needs its rect and look beforehand. The handler is moved
// into the listener and runs long after the builder has returned: whatever it captures by
// reference must outlive the button.
Button& ScreenKit::Clickable(SceneObject& object, Handler onClick) {
    Button& button = object.AddComponent<Button>();
    button.onClick.AddListener([onClick = std::move(onClick)] {
        // The sound comes first, so it is requested even when the handler goes on to leave the
        // screen or load a scene.
        ButtonClickSound();
        onClick();
    });
    return button;
}

Button& ScreenKit::TextButton(SceneObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                              std::string_view text, Handler onClick) {
    // The name is copied, not moved, because the label's name is made from it below.
    SceneObject& object = Node(parent, name, position, size);
    object.AddComponent<Image>("button", color);
    // The label fills the button and its font follows the height: a button 120 high gets a size of
    // about 50. A long caption needs a wider button, as the width plays no part.
    Text(object, name + "Label", {}, size, size.y * 0.42f, text);
    return Clickable(object, std::move(onClick));
}

Button& ScreenKit::TextButton(SceneObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                              ID_strings id, Handler onClick) {
    SceneObject& object = Node(parent, name, position, size);
    object.AddComponent<Image>("button", color);
    // Passing the id, not its text, is the one difference from the other overload: it gives the
    // caption its GlobalLanguage.
    Text(object, name + "Label", {}, size, size.y * 0.42f, id);
    return Clickable(object, std::move(onClick));
}

Button& ScreenKit::IconButton(SceneObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                              std::string_view sprite, Handler onClick) {
    SceneObject& object = Node(parent, name, position, size);
    object.AddComponent<Image>("button", color);
    // Sized by the shorter side so the icon stays square and inside the button: 200 by 200 gives
    // 120, and 300 by 100 gives 60.
    const float icon = (size.x < size.y ? size.x : size.y) * 0.6f;
    Picture(object, name + "Icon", {}, {icon, icon}, sprite);
    return Clickable(object, std::move(onClick));
}

Toggle& ScreenKit::CheckToggle(SceneObject& parent, std::string name, Vec2 position, ID_strings id,
                               std::function<void(bool)> onChange) {
    constexpr Vec2 kSize{720, 110};
    constexpr float kBox = 80;
    SceneObject& object = Node(parent, name, position, kSize);
    Toggle& toggle = object.AddComponent<Toggle>();
    // Positions count from the middle of the row. The box is centred at -360 + 80 = -280 and spans
    // -320 to -240, leaving 40 free at the left edge.
    Picture(object, name + "Box", {-kSize.x / 2 + kBox, 0}, {kBox, kBox}, "square", Color{1, 1, 1, 0.9f});
    Image& check =
        Picture(object, name + "Check", {-kSize.x / 2 + kBox, 0}, {kBox, kBox}, "check", palette::kGo);
    // Centred at 60 and 560 wide, the label runs from -220 to 340, so its text starts 20 to the
    // right of the box.
    Label& text = Text(object, name + "Label", {kBox * 0.75f, 0}, {kSize.x - 2 * kBox, kSize.y}, 44, id);
    text.alignment = TextAlign::Left;
    toggle.checkmark = &check.sceneObject();
    // Set before the listener is attached, so building the toggle neither clicks nor calls
    // onChange. A caller with a stored setting has to apply it afterwards.
    toggle.SetIsOnWithoutNotify(false);
    toggle.onValueChanged.AddListener([onChange = std::move(onChange)](bool on) {
        ButtonClickSound();
        onChange(on);
    });
    return toggle;
}

// ---- Pieces the screens share ---------------------------------------------------------------------

namespace {

// "NewScore" plays once at every point and falls back to rest.
std::shared_ptr<const AnimatorController> ScorePulseAnimation() {
    auto graph = std::make_shared<AnimatorController>();
    graph->states = {{"Idle", 1.0f, true}, {"NewScore", 0.3f, false}};
    // The graph only leads out of "NewScore"; nothing in it leads in, so the state has to be
    // played by name from outside.
    graph->transitions = {{"NewScore", "Idle", "", true, true}};
    return graph;
}

// The button glows while a reward is due and rests while it counts down.
std::shared_ptr<const AnimatorController> RewardButtonAnimation() {
    auto graph = std::make_shared<AnimatorController>();
    graph->states = {{"Idle", 1.0f, true}, {"Active", 1.0f, true}};
    // Whoever drives the button must use these exact trigger names, "activate" and "deactivate".
    graph->transitions = {{"", "Active", "activate", true, false}, {"", "Idle", "deactivate", true, false}};
    return graph;
}

// The count's display swells once when the "Reward" trigger comes, and rests after.
std::shared_ptr<const AnimatorController> RewardDisplayAnimation() {
    auto graph = std::make_shared<AnimatorController>();
    graph->states = {{"Idle", 1.0f, true}, {"Reward", 0.6f, false}};
    graph->transitions = {{"", "Reward", "Reward", true, false}, {"Reward", "Idle", "", true, true}};
    return graph;
}

}  // namespace

namespace {

// Pins an object's rect to a point of its parent's rect, e.g. {0, 0.5f} for the middle of its left edge.
void Pin(SceneObject& object, Vec2 anchor) {
    // The object must already have a RectTransform, as everything made through Node has; the
    // pointer is not checked. With both anchors on one point the rect keeps its size, and its
    // position counts from that point.
    RectTransform& rect = *object.GetComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
}

}  // namespace

void BuildHeader(ScreenKit& kit, SceneObject& canvas, UIManager& ui) {
    // A thin band along the window's top edge, light enough to let the world show through.
    SceneObject& header = kit.Node(canvas, "header", {}, {0, kHeaderHeight});
    RectTransform& band = *header.GetComponent<RectTransform>();
    // The anchors span the whole top edge, so the band's width comes from the window and the 0 in
    // its size adds nothing. The pivot at the top makes it hang down from the edge.
    band.anchorMin = {0, 1};
    band.anchorMax = {1, 1};
    band.pivot = {0.5f, 1};
    header.AddComponent<Image>("", Color{0.04f, 0.06f, 0.14f, 0.3f});
    // Measured from the left edge, the coin covers 34 to 106 and the count starts at 140, so a
    // growing number runs away from the coin.
    Pin(kit.Picture(header, "headerCoin", {70, 0}, {72, 72}, "coin").sceneObject(), {0, 0.5f});
    Label& coins = kit.Text(header, "coinText", {250, 0}, {220, 100}, 60, "0");
    coins.alignment = TextAlign::Left;
    Pin(coins.sceneObject(), {0, 0.5f});
    // Caption and value share x -140 and a width of 240, so both end 20 short of the right edge,
    // one above the other.
    Label& caption =
        kit.Text(header, "bestScoreCaption", {-140, 38}, {240, 50}, 36, ID_strings::best_points_top);
    Pin(caption.sceneObject(), {1, 0.5f});
    Label& best = kit.Text(header, "bestScore", {-140, -22}, {240, 80}, 60, "0");
    Pin(best.sceneObject(), {1, 0.5f});
    // Not pinned, so it stays in the middle of the band at any window width.
    Label& score = kit.Text(header, "score", {0, -4}, {320, kHeaderHeight}, 116, "0");
    score.sceneObject().AddComponent<Animator>().SetController(ScorePulseAnimation());
    score.sceneObject().AddComponent<ScorePop>();
    // UIManager gets plain pointers, so these objects must live as long as it uses them. The "0"
    // texts are only starting values.
    ui.header = &header;
    ui.score = &score;
    ui.bestScore = &best;
    ui.coinText = &coins;
}

void BuildDailyRewardButton(ScreenKit& kit, SceneObject& parent, Vec2 position, UIManager& ui) {
    constexpr Vec2 kSize{760, 120};
    SceneObject& object = kit.Node(parent, "dailyRewardBtn", position, kSize);
    object.AddComponent<Image>("button", palette::kReward);
    object.AddComponent<Animator>().SetController(RewardButtonAnimation());
    kit.Picture(object, "dailyRewardBtnCoin", {-kSize.x / 2 + 70, 0}, {76, 76}, "coin");
    // Shifted right by 40 to clear the coin: the coin ends at -272 and the text's box starts at
    // -260. It starts empty and is filled through the pointer given to UIManager.
    Label& text = kit.Text(object, "dailyRewardBtnText", {40, 0}, {kSize.x - 160, kSize.y}, 42, "");
    // The handler holds ui by reference, so ui must outlive the button.
    kit.Clickable(object, [&ui] { ui.GrabDailyReward(); });
    ui.dailyRewardBtn = &object;
    ui.dailyRewardBtnText = &text;
}

// Returns the screen switched off; the caller activates it when a reward is due. The close button
// does no more than click and call onClose, so hiding the screen again is up to that handler.
SceneObject& BuildRewardScreen(ScreenKit& kit, SceneObject& canvas, std::function<void()> onClose) {
    SceneObject& screen = kit.Cover(canvas, "rewardUI");
    Panel& backdrop = screen.AddComponent<Panel>(Color{0.03f, 0.04f, 0.1f, 0.9f});
    backdrop.cornerRadius = 0;
    screen.AddComponent<Appear>();
    RewardUIController& controller = screen.AddComponent<RewardUIController>();

    // The sunburst, the gift box and the reward share the centre {0, 120}, so the coins show up
    // where the box was.
    controller.sunburst =
        &kit.Picture(screen, "sunburst", {0, 120}, {980, 980}, "ring", Color{1, 0.85f, 0.3f, 0.5f})
             .sceneObject();
    SceneObject& box =
        kit.Picture(screen, "animatedGiftBox", {0, 120}, {320, 320}, "gift", Color{0.9f, 0.25f, 0.35f})
            .sceneObject();
    // The two ribbons are children of the box, so they move and hide with it; as siblings they
    // would stay behind.
    kit.Picture(box, "giftRibbon", {}, {70, 320}, "", palette::kGold);
    kit.Picture(box, "giftRibbonAcross", {}, {320, 70}, "", palette::kGold);
    controller.animatedGiftBox = &box;

    SceneObject& reward = kit.Node(screen, "reward", {0, 120}, {700, 260});
    // The Animator sits on the node that holds both coin and number, so the two swell as one.
    reward.AddComponent<Animator>().SetController(RewardDisplayAnimation());
    kit.Picture(reward, "rewardCoin", {-200, 0}, {180, 180}, "coin");
    Label& amount = kit.Text(reward, "rewardText", {90, 0}, {380, 240}, 180, "0");
    amount.alignment = TextAlign::Left;
    controller.reward = &reward;
    controller.rewardText = &amount;

    controller.congratsText =
        &kit.Text(screen, "congratsText", {0, 520}, {960, 200}, 70, ID_strings::rewards_coins).sceneObject();
    kit.IconButton(screen, "closeRewardBtn", {0, -620}, {200, 200}, palette::kGo, "check",
                   std::move(onClose));

    // This runs once the controller's pointers are set, as it reads the parts from there. The gift
    // box and the close button stay active, so they alone show over the backdrop when the screen
    // first opens.
    for (SceneObject* part : {controller.sunburst, controller.reward, controller.congratsText})
        part->SetActive(false);
    screen.SetActive(false);
    return screen;
}

}  // namespace vorla
