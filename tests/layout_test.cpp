// SPDX-License-Identifier: MIT
// The layout rules of every screen, on the interface model of the real scenes, at the window shapes a
// player brings: phones, a tall phone, a laptop and a large monitor. Nothing a player can press overlaps
// another control or leaves the window, text stays readable on the smallest phone, and the header and
// the dimming reach the window's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_world.h"
#include "scenes/level_scenes.h"
#include "scenes/scenes.h"
#include "ui/sliding_manager.h"
#include "ui/ui_manager.h"

namespace vorla {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kSmallestText = 12;  // pixels, on the smallest phone

struct WindowShape {
    int width, height;
};
// The smallest phone comes first, because the text test takes kShapes[0] as its worst case.
constexpr WindowShape kShapes[] = {{360, 640}, {540, 1200}, {720, 1280}, {1280, 720}, {2560, 1440}};

std::string Name(const WindowShape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

struct Pressable {
    std::string name;
    UiRect rect;  // pixels
};

// Loads one real scene at one window shape, lets it settle, and then reports where its controls,
// labels and named objects lie in pixels. It sets process-wide state (input, random seed, game
// count), so two of these must not live at the same time.
class Layout {
public:
    // The screen size is set before the engine and the scene exist, so the scene is laid out for
    // this shape from its first frame. The fixed seed makes any random choice repeat from run to
    // run.
    Layout(const WindowShape& shape, const char* scene) : shape_(shape) {
        RegisterScenes();
        Random::Seed(3);
        GameManager::GameCount = 0;
        Input::SetScreen(shape.width, shape.height, 160);
        EngineServices services;
        // The scene starts from these preferences instead of stored ones, so each run begins
        // alike.
        services.prefs =
            std::make_unique<MemoryPreferences>(PrefValues{{UIManager::INSTRUCTIONS_SHOWN_PPK, 999}});
        engine_ = std::make_unique<Engine>(std::move(services));
        engine_->LoadSceneNow(scene);
        Run(0.6f);
    }
    // The engine goes first, while the input and the game count are still as its objects knew
    // them. Then the shared state gets plain values for the next test.
    ~Layout() {
        engine_.reset();
        Input::Feed({});
        Input::SetScreen(540, 960, 160);
        GameManager::GameCount = 0;
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    Engine& engine() { return *engine_; }
    // The origin is the bottom left corner and y grows upward, so a rectangle's y is its lower
    // edge and y + height its upper one.
    UiRect screen() const {
        return {0, 0, static_cast<float>(shape_.width), static_cast<float>(shape_.height)};
    }
    // The cast drops any part of a frame: 0.5 seconds comes to 29 frames, not 30, because kStep as
    // a float is slightly more than 1/60. Use it as time to settle, not as an exact count.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            // Empty input goes in before each frame, so no press or touch reaches the scene while
            // it settles.
            Input::Feed({});
            engine_->Frame(kStep);
        }
    }
    // Switches the object on directly rather than through the button that opens it, then lets
    // frames pass before anything is measured. The name has to exist in the scene.
    void Show(const std::string& name) {
        engine_->FindObject(name)->SetActive(true);
        Run(0.5f);
    }
    void Hide(const std::string& name) {
        engine_->FindObject(name)->SetActive(false);
        Run(0.1f);
    }

    // The controls a player can reach now: usable, on the screen, on the top panel when one is open.
    std::vector<Pressable> Reachable() {
        // The last panel visited that touches the window wins, so the result depends on
        // ForEachShown visiting the upper panels later. The overlap test leaves out panels that
        // are active but parked outside the window.
        const Panel* top = nullptr;
        engine_->ui().ForEachShown([&](const Canvas& canvas, SceneObject& object,
                                       const UiPlacement& placement) {
            const Panel* panel = object.GetComponent<Panel>();
            if (panel && panel->enabled() && canvas.CanvasToScreen(placement.canvasRect()).Overlaps(screen()))
                top = panel;
        });
        std::vector<Pressable> found;
        engine_->ui().ForEachShown(
            [&](const Canvas& canvas, SceneObject& object, const UiPlacement& placement) {
                const Control* control = object.GetComponent<Control>();
                // With a panel open, controls outside its subtree are dropped: they lie behind it
                // and may overlap its buttons without harm.
                if (!control || !control->usable() || (top && !Under(object, top->sceneObject()))) return;
                const UiRect r = canvas.CanvasToScreen(placement.canvasRect());
                // A control partly outside is kept so that ExpectTidy can report it. One wholly
                // outside, such as on a page slid away, is left out.
                if (r.Overlaps(screen())) found.push_back({object.name(), r});
            });
        return found;
    }

    // Each shown label with text, and its letters' height in pixels.
    std::vector<std::pair<std::string, float>> TextSizes() {
        std::vector<std::pair<std::string, float>> sizes;
        engine_->ui().ForEachShown([&](const Canvas& canvas, SceneObject& object,
                                       const UiPlacement& placement) {
            // Pixels are the font size times the canvas scale times the label's own vertical
            // scale: size 30 on a canvas at 0.5, itself unscaled, gives 15 pixels.
            const Label* label = object.GetComponent<Label>();
            if (label && label->shown() && !label->text().empty())
                sizes.emplace_back(object.name(), label->fontSize * canvas.scale() * placement.space.scale.y);
        });
        return sizes;
    }

    UiRect ScreenRect(const std::string& name) {
        return engine_->FindObject(name)->GetComponent<RectTransform>()->screenRect();
    }

private:
    // Climbs the parents from the object itself, so the root counts as being under itself.
    static bool Under(const SceneObject& object, const SceneObject& root) {
        for (const SceneObject* o = &object; o; o = o->parent())
            if (o == &root) return true;
        return false;
    }

    WindowShape shape_;
    // Held by pointer so that the constructor can set up the input before the engine exists and
    // the destructor can end it before the input is reset.
    std::unique_ptr<Engine> engine_;
};

void ExpectTidy(Layout& layout, const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<Pressable> controls = layout.Reachable();
    // With no controls found the loops below would pass without checking anything.
    EXPECT_FALSE(controls.empty());
    const UiRect screen = layout.screen();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const UiRect& r = controls[i].rect;
        // Touching the window's edge is allowed; crossing it is not.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height)
            << controls[i].name << " leaves the window";
        // Starting after i tests each pair once and keeps a control from being compared with
        // itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(r.Overlaps(controls[j].rect))
                << controls[i].name << " overlaps " << controls[j].name;
    }
}

// The opposite of the test in ExpectTidy: the rectangle must reach each edge of the window and may
// run past it.
void ExpectCovers(Layout& layout, const std::string& name) {
    const UiRect r = layout.ScreenRect(name), screen = layout.screen();
    EXPECT_TRUE(r.x <= 0 && r.y <= 0 && r.x + r.width >= screen.width && r.y + r.height >= screen.height)
        << name << " dims " << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// The main menu, each of its panels and dialogs, and every level page.
TEST(Layout, MainMenuControlsNeitherOverlapNorLeaveTheWindow) {
    for (const WindowShape& shape : kShapes) {
        SCOPED_TRACE(Name(shape));
        Layout layout(shape, "Main");
        ExpectTidy(layout, "main page");
        // Each panel is hidden again before the next is shown, so one panel's controls are not
        // measured behind another.
        for (const char* panel :
             {"settingsUI", "instructions", "ModalEasy", "ModalNormal", "tomenUI", "rewardUI"}) {
            layout.Show(panel);
            ExpectTidy(layout, panel);
            ExpectCovers(layout, panel);
            layout.Hide(panel);
        }
        auto& pages = *layout.engine().FindObject("SlidingManager")->GetComponent<SlidingManager>();
        pages.openLevelOne();
        layout.Run(0.5f);
        ExpectTidy(layout, "level one");
        // The pages are opened in order, each from the one before it, with time after each call
        // for the page to arrive.
        for (void (SlidingManager::*next)() : {&SlidingManager::openLevelTwo, &SlidingManager::openLevelThree,
                                               &SlidingManager::openLevelFour}) {
            (pages.*next)();
            layout.Run(0.5f);
            ExpectTidy(layout, "next level page");
        }
    }
}

TEST(Layout, LevelAndCharacterScreensKeepTheirControlsApart) {
    for (const WindowShape& shape : kShapes) {
        SCOPED_TRACE(Name(shape));
        {
            // The inner block ends the level before the next Layout begins. Otherwise its
            // destructor would reset the screen size under the character scene.
            Layout level(shape, kMeadowScene);
            ExpectTidy(level, "start");
            level.Show("modalGameOver");
            ExpectTidy(level, "game over");
            ExpectCovers(level, "modalGameOver");
            // The dialog opens over the game-over panel, which is still showing, and only its
            // cover is checked here.
            level.Show("exitDialog");
            ExpectCovers(level, "exitDialog");
        }
        Layout characters(shape, "CharacterSelection");
        ExpectTidy(characters, "characters");
    }
}

TEST(Layout, TextStaysReadableOnTheSmallestPhone) {
    const WindowShape smallest = kShapes[0];
    for (const char* scene : {"Main", kMeadowScene, "CharacterSelection"}) {
        Layout layout(smallest, scene);
        std::vector<std::string> panels = {"settingsUI", "instructions", "ModalEasy", "tomenUI",
                                           "exitDialog"};
        // Comparing with a std::string compares the text; two plain char pointers would compare
        // addresses. The other scenes are tested with the exit dialog alone.
        if (scene != std::string("Main")) panels = {"exitDialog"};
        for (const auto& [name, pixels] : layout.TextSizes())
            EXPECT_GE(pixels, kSmallestText) << scene << " " << name;
        for (const std::string& panel : panels) {
            layout.Show(panel);
            for (const auto& [name, pixels] : layout.TextSizes())
                EXPECT_GE(pixels, kSmallestText) << scene << " " << panel << " " << name;
            layout.Hide(panel);
        }
    }
}

// The menu's title stays above the character on its stand and the buttons below the stand, on the tall
// phone and the 1:3 strip of a narrow window as on the rest.
TEST(Layout, MenuTitleAndButtonsLeaveTheCharacterClear) {
    // A copy of the shared list, so the extra narrow strip applies to this test alone.
    std::vector<WindowShape> shapes(std::begin(kShapes), std::end(kShapes));
    shapes.push_back({300, 900});
    for (const WindowShape& shape : shapes) {
        SCOPED_TRACE(Name(shape));
        Layout layout(shape, "Main");
        const SceneObject* runner = GameManager::Instance->playerObject;
        ASSERT_NE(runner, nullptr);
        const Camera& camera = *Camera::main();
        const Vec3 feet = runner->transform().position();
        // The head is taken as 1.8 units above the feet and both are projected to pixels. The
        // title's lower edge must be at or above the one, the start button's upper edge at or
        // below the other.
        const float head = camera.WorldToScreenPoint(feet + Vec3{0, 1.8f, 0}).y;
        const float toe = camera.WorldToScreenPoint(feet).y;
        EXPECT_GE(layout.ScreenRect("gameTitle").y, head) << "the title clears the head";
        const UiRect start = layout.ScreenRect("tapToStart");
        EXPECT_LE(start.y + start.height, toe) << "the start button clears the feet";
        // The stand's bottom rim, the lowest thing of the stage, keeps a visible gap above the
        // highest button under it.
        const Bounds stand = layout.engine().FindObject("Stand")->GetComponent<Renderer>()->bounds();
        // Samples the ellipse inscribed in the bottom face of the stand's bounds, every 5 degrees,
        // and keeps the lowest projected point. Projecting the corners of the box instead would
        // count space the round stand does not fill.
        float rim = toe;
        for (int i = 0; i < 72; ++i) {
            const float a = static_cast<float>(i) * 5 * kDegToRad;
            const Vec3 p = stand.center + Vec3{stand.extents.x * std::cos(a), -stand.extents.y,
                                               stand.extents.z * std::sin(a)};
            rim = std::fmin(rim, camera.WorldToScreenPoint(p).y);
        }
        const UiRect daily = layout.ScreenRect("dailyPathBtn");
        // The gap is one percent of the window's height: 6.4 pixels at 360x640 and 9 at 300x900.
        EXPECT_GE(rim, daily.y + daily.height + 0.01f * static_cast<float>(shape.height))
            << "the stand clears today's path";
    }
}

// The header lies along the window's top edge from side to side, at any shape, and a level's bullet
// count sits under it at the left edge.
TEST(Layout, HeaderSpansTheWindowsTop) {
    for (const WindowShape& shape : kShapes) {
        for (const char* scene : {"Main", kMeadowScene}) {
            SCOPED_TRACE(Name(shape) + " " + scene);
            Layout layout(shape, scene);
            const UiRect header = layout.ScreenRect("header");
            EXPECT_FLOAT_EQ(header.x, 0);
            EXPECT_FLOAT_EQ(header.width, static_cast<float>(shape.width));
            EXPECT_FLOAT_EQ(header.y + header.height, static_cast<float>(shape.height));
            // Under a tenth of the height, so less than 64 pixels on a window 640 high.
            EXPECT_LT(header.height, 0.1f * static_cast<float>(shape.height)) << "a thin band";
            // The bullet count is checked in the level scene alone; the menu is done at this
            // point.
            if (scene == std::string("Main")) continue;
            const UiRect bullets = layout.ScreenRect("txt_bullets");
            EXPECT_LT(bullets.x, 0.1f * static_cast<float>(shape.width))
                << "the bullets keep to the left edge";
            // The upper edge of the count may touch the header's lower edge but not pass it.
            EXPECT_LE(bullets.y + bullets.height, header.y) << "the bullets sit under the header";
        }
    }
}

}  // namespace
}  // namespace vorla
