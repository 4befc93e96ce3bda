// SPDX-License-Identifier: MIT
// Authoring helpers for the screens written in code: canvases, rects, labels, panels and controls,
// each a line in a builder, and the reward screen that the main menu and the levels share. A fixed text
// names its dictionary entry: the label is authored with the English words and shows the device's
// language. Every control clicks before it acts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "text/dictionary_controller.h"
#include "text/id_strings.h"

namespace vorla {

class Button;
class Engine;
class Image;
class Label;
class Panel;
class SceneObject;
class Scrollbar;
class Toggle;
class UIManager;

namespace palette {
inline constexpr Color kAccent{1.0f, 0.55f, 0.2f, 1};   // the main action of a screen
inline constexpr Color kGo{0.25f, 0.72f, 0.42f, 1};     // switches on, play
inline constexpr Color kCalm{0.3f, 0.55f, 0.95f, 1};    // navigation
inline constexpr Color kMuted{0.45f, 0.48f, 0.56f, 1};  // switches off
inline constexpr Color kCard{0.12f, 0.15f, 0.28f, 1};
inline constexpr Color kShade{0.02f, 0.03f, 0.08f, 0.72f};
inline constexpr Color kGold{1.0f, 0.8f, 0.2f, 1};
inline constexpr Color kReward{0.85f, 0.3f, 0.6f, 1};  // the daily reward: its gold coin stands out
}  // namespace palette

class ScreenKit {
public:
    using Handler = std::function<void()>;

    explicit ScreenKit(Engine& engine);

    Engine& engine() const { return engine_; }

    // A canvas of the portrait reference resolution; higher sort orders lie on top.
    SceneObject& MakeCanvas(std::string name, int sortOrder);
    // An object with a rect: `position` from the parent's centre, in canvas units.
    SceneObject& Node(SceneObject& parent, std::string name, Vec2 position, Vec2 size);
    // An object that covers its parent's rect.
    SceneObject& Cover(SceneObject& parent, std::string name);

    Image& Picture(SceneObject& parent, std::string name, Vec2 position, Vec2 size, std::string_view sprite,
                   Color tint = Color::White());
    Label& Text(SceneObject& parent, std::string name, Vec2 position, Vec2 size, float fontSize,
                std::string_view text);
    Label& Text(SceneObject& parent, std::string name, Vec2 position, Vec2 size, float fontSize,
                ID_strings id);

    // A full-screen dimmed panel: a dialog's backdrop, which takes every tap that misses the dialog.
    Panel& Shade(SceneObject& parent, std::string name);
    // A card of the screen; a picture, not a panel, so the keyboard keeps to the panel it lies on.
    Image& Card(SceneObject& parent, std::string name, Vec2 position, Vec2 size);

    Button& TextButton(SceneObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                       std::string_view text, Handler onClick);
    Button& TextButton(SceneObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                       ID_strings id, Handler onClick);
    Button& IconButton(SceneObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                       std::string_view sprite, Handler onClick);
    // A wide switch: a check box on its left and its text on the right.
    Toggle& CheckToggle(SceneObject& parent, std::string name, Vec2 position, ID_strings id,
                        std::function<void(bool)> onChange);

    // Makes the object a button that clicks, then runs the handler.
    Button& Clickable(SceneObject& object, Handler onClick);

    const std::string& English(ID_strings id) const;

private:
    Engine& engine_;
    DictionaryController::Table english_;
};

// Canvas units of the header's band at the top of every screen.
inline constexpr float kHeaderHeight = 150;

// The header of every screen: coins on the left, the best score on the right, the score in the middle.
// Fills the manager's header, score, bestScore and coinText.
void BuildHeader(ScreenKit& kit, SceneObject& canvas, UIManager& ui);
// The daily-reward button with its text and animator; fills dailyRewardBtn and dailyRewardBtnText.
void BuildDailyRewardButton(ScreenKit& kit, SceneObject& parent, Vec2 position, UIManager& ui);

// The reward screen, hidden, with its RewardUIController wired: the gift box, the rays, the count and
// the congratulation, and a button that closes it once the count is over.
SceneObject& BuildRewardScreen(ScreenKit& kit, SceneObject& canvas, std::function<void()> onClose);

}  // namespace vorla
