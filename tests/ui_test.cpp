// SPDX-License-Identifier: MIT
// The interface model: tweens, canvas fitting, layout, hit testing and clicks, focus, labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/toggle.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_world.h"

// Counts heap allocations of this test program, for the steady-frame check.
namespace {
// Runs the interface inside a real Engine: each test builds controls under a canvas, feeds input
// frames and checks positions, clicks, focus or texts. The fixture's helpers do the building and
// the feeding; Feed and Key each run one engine frame, so tweens move on with them. Clicks of
// buttons made by AddButton gather by name until TakeClicks empties the list. The replaced
// operator new adds to this counter, which the last test compares before and after a run of
// frames.
std::size_t allocations = 0;
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// malloc may return null for size 0 while new must return a real pointer, hence the 1. Failure
// throws, as callers of plain new expect.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Passes through the single-object form, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// Memory comes from malloc here, so each form of delete has to hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vorla {
namespace {

constexpr float kStep = 0.125f;  // exact in binary, so durations end on a known frame

// A portrait screen the size of the canvas, so pixels and canvas units coincide; the canvas's centre
// is (540, 960).
class UiTest : public testing::Test {
protected:
    // Runs after the members below are made, so the canvas already exists when the screen gets its
    // size and has to follow the change.
    UiTest() { Input::SetScreen(1080, 1920, 160); }
    // Input is static: without this the next test would start with this one's screen and its last
    // keys or pointer.
    ~UiTest() override {
        Input::SetScreen(540, 960, 160);
        Input::Feed({});
    }

    // Positions count from the parent's centre unless a test changes the anchors. On this screen a
    // child of the canvas at (x, y) has its centre at pixel (540 + x, 960 + y): a button at (-300,
    // 0) is tapped at (240, 960).
    SceneObject& Add(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size) {
        SceneObject& o = engine.CreateObject(name, &parent);
        o.AddComponent<RectTransform>(position, size);
        return o;
    }
    // The name is captured by value because the listener runs long after this call has returned.
    Button& AddButton(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size = {200, 100}) {
        Button& b = Add(parent, name, position, size).AddComponent<Button>();
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    Canvas& AddCanvas(const std::string& name, int sortOrder) {
        Canvas& c = engine.CreateObject(name).AddComponent<Canvas>();
        c.sortOrder = sortOrder;
        return c;
    }
    // Size zero plus Stretch makes the rect exactly as large as its parent; sizeDelta is what it
    // differs by.
    Panel& AddFullPanel(SceneObject& parent, const std::string& name) {
        SceneObject& o = Add(parent, name, {}, {});
        o.GetComponent<RectTransform>()->Stretch();
        return o.AddComponent<Panel>();
    }

    void Feed(bool down, bool held, bool up, Vec2 at) {
        InputFrame f;
        f.pointerDown = down;
        f.pointerHeld = held;
        f.pointerUp = up;
        f.pointerPosition = at;
        Input::Feed(f);
        engine.Frame(kStep);
    }
    // Three frames: down, up, and one with the pointer at rest. A test that must look at the state
    // during the press calls Feed itself.
    void Tap(Vec2 at) {
        Feed(true, true, false, at);
        Feed(false, false, true, at);
        Feed(false, false, false, at);
    }
    // Takes the flag to set as a pointer to member, so one helper serves all the keys; the other
    // fields of the frame keep their defaults.
    void Key(bool InputFrame::*key) {
        InputFrame f;
        f.*key = true;
        Input::Feed(f);
        engine.Frame(kStep);
    }
    // Hands the list over and leaves an empty one, so each check sees only the clicks since the
    // last.
    std::vector<std::string> TakeClicks() { return std::exchange(clicks, {}); }

    // The order matters: AddCanvas is called while the fixture is still being built and needs the
    // engine ready. It must not touch clicks, which comes after it.
    Engine engine;
    Canvas& canvas = AddCanvas("canvas", 0);
    std::vector<std::string> clicks;
};

using Names = std::vector<std::string>;

// ---- Tweens ---------------------------------------------------------------------------------------

TEST_F(UiTest, MoveEasesOutAndLandsExactlyWhenItsDurationIsOver) {
    RectTransform& rect = *Add(canvas.sceneObject(), "panel", {}, {100, 100}).GetComponent<RectTransform>();
    int completed = 0;
    const Vec2 target{333.3f, -77.7f};
    TweenHandle move = Tween::MoveAnchored(rect, target, 0.5f).OnComplete([&] { ++completed; });

    // 0.5 s is four steps. Out-quad gives 1 - (1 - t)^2: after one step t = 0.25 and the move is
    // at 0.4375, after two at 0.75. The frame at time scale 0 adds nothing, so five frames run
    // before the end.
    engine.Frame(kStep);
    Time::SetTimeScale(0);
    engine.Frame(kStep);
    EXPECT_NEAR(rect.anchoredPosition.x, target.x * 0.4375f, 1e-3f) << "a paused game holds tweens";
    Time::SetTimeScale(1);
    engine.Frame(kStep);
    EXPECT_NEAR(rect.anchoredPosition.x, target.x * 0.75f, 1e-3f)
        << "out-quad is 3/4 of the way at half time";
    EXPECT_NEAR(rect.anchoredPosition.y, target.y * 0.75f, 1e-3f);
    engine.Frame(kStep);
    EXPECT_TRUE(move.running());
    EXPECT_EQ(completed, 0);
    engine.Frame(kStep);
    // Compared exactly: the last frame must set the target itself, as an interpolated value could
    // be off by a rounding error.
    EXPECT_EQ(rect.anchoredPosition, target);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(move.running());
    engine.Frame(kStep);
    EXPECT_EQ(completed, 1);
}

TEST_F(UiTest, TweenTakesAsManyFramesAsItsDurationHolds) {
    struct Case {
        int fps;
        float duration;
        int frames;
    };
    // Durations round up to whole frames: 0.25 s at 30 fps is 7.5 frames, so 8. 0.3 s is nine
    // frames even though 1/30 is not exact in binary; a rounding error must not cost a tenth.
    const Case cases[] = {{30, 0.3f, 9}, {60, 0.25f, 15}, {60, 1.5f, 90}, {120, 0.5f, 60}, {30, 0.25f, 8}};
    RectTransform& rect = *Add(canvas.sceneObject(), "panel", {}, {100, 100}).GetComponent<RectTransform>();
    for (const Case& c : cases) {
        bool done = false;
        Tween::Scale(rect, {2, 2, 2}, c.duration).OnComplete([&] { done = true; });
        int frames = 0;
        // The bound turns a tween that does not end into a failed check instead of a hanging test.
        while (!done && frames < 1000) {
            engine.Frame(1.0f / static_cast<float>(c.fps));
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.duration << " s at " << c.fps << " fps";
        // Back to the rest scale, or the next case would tween from 2 to 2.
        rect.transform().SetLocalScale(Vec3::One());
    }
}

TEST_F(UiTest, DelayedMoveStartsFromWhereTheRectIsWhenTheDelayEnds) {
    RectTransform& rect = *Add(canvas.sceneObject(), "panel", {}, {100, 100}).GetComponent<RectTransform>();
    Tween::MoveAnchored(rect, {100, 0}, 0.25f, Ease::Linear).SetDelay(0.25f);
    engine.Frame(kStep);
    EXPECT_EQ(rect.anchoredPosition, (Vec2{0, 0}));
    // Moved during the delay, which lasts two frames. The third frame is half way from 50 to 100,
    // so 75; a start taken when the tween was made would give 50.
    rect.anchoredPosition = {50, 0};
    engine.Frame(kStep);
    EXPECT_EQ(rect.anchoredPosition, (Vec2{50, 0}));
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 75);
    engine.Frame(kStep);
    EXPECT_EQ(rect.anchoredPosition, (Vec2{100, 0}));
}

TEST_F(UiTest, CancelledTweensStopWhereTheyAreAndNeverComplete) {
    SceneObject& a = Add(canvas.sceneObject(), "a", {}, {100, 100});
    SceneObject& b = Add(canvas.sceneObject(), "b", {}, {100, 100});
    int completed = 0;
    Tween::MoveAnchored(*a.GetComponent<RectTransform>(), {800, 0}, 0.5f).OnComplete([&] { ++completed; });
    Tween::Scale(*a.GetComponent<RectTransform>(), {2, 2, 2}, 0.5f).OnComplete([&] { ++completed; });
    Tween::MoveAnchored(*b.GetComponent<RectTransform>(), {800, 0}, 0.5f).OnComplete([&] { ++completed; });
    engine.Frame(kStep);

    // Ends both the move and the scale of a. The position is read after the call, so the checks
    // show that a stays put from here on.
    Tween::Cancel(a);
    const Vec2 stopped = a.GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(b));
    engine.Destroy(b);  // a destroyed rect takes its tweens with it
    // 0.75 s, more than the tweens had left, so any that still ran would have completed by now.
    for (int i = 0; i < 6; ++i) engine.Frame(kStep);
    EXPECT_EQ(a.GetComponent<RectTransform>()->anchoredPosition, stopped);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(engine.ui().tweens().runningCount(), 0u);
}

TEST_F(UiTest, LaterMoveTakesThePositionOverFromARunningOne) {
    RectTransform& rect = *Add(canvas.sceneObject(), "panel", {}, {100, 100}).GetComponent<RectTransform>();
    bool firstCompleted = false;
    Tween::MoveAnchored(rect, {1000, 0}, 0.5f).OnComplete([&] { firstCompleted = true; });
    engine.Frame(kStep);
    Tween::MoveAnchored(rect, {0, 500}, 0.25f);
    // The second move ends after 0.25 s, while the first would have gone on for 0.375 s. Had it
    // kept running, it would have had the last word on the position, so ending at (0, 500) shows
    // that it was dropped.
    for (int i = 0; i < 6; ++i) engine.Frame(kStep);
    EXPECT_EQ(rect.anchoredPosition, (Vec2{0, 500}));
    EXPECT_FALSE(firstCompleted);
}

TEST_F(UiTest, PulseSwellsAndComesBackToTheRestScaleEvenWhenRestarted) {
    SceneObject& score = Add(canvas.sceneObject(), "score", {}, {100, 100});
    RectTransform& rect = *score.GetComponent<RectTransform>();
    Tween::Pulse(rect, 1.5f, 0.5f);
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_NEAR(score.transform().localScale().x, 1.5f, 1e-5f);
    engine.Frame(kStep);
    // One frame past the peak, so the scale is between 1 and 1.5. Two frames later the peak must
    // again be 1.5; a pulse that took the current scale as its base would swell further and would
    // not come back to 1.
    Tween::Pulse(rect, 1.5f, 0.5f);  // the next point comes mid-pulse
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_NEAR(score.transform().localScale().x, 1.5f, 1e-5f) << "swells from the rest scale";
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_EQ(score.transform().localScale(), Vec3::One());
}

// ---- Canvas and layout ----------------------------------------------------------------------------

TEST_F(UiTest, CanvasFitsTheScreenWholeCentredAndClipsTheRest) {
    struct Case {
        int width, height;
        float scale;
        UiRect pixels;
        Vec2 outside;  // a pixel on the screen beside the canvas; (-1, -1) when it fills the screen
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the space left over is split
    // evenly. For 1920x1080 it is 1080 / 1920 = 0.5625: the canvas is 607.5 wide and starts at
    // (1920 - 607.5) / 2 = 656.25.
    const Case cases[] = {
        {1080, 1920, 1.0f, {0, 0, 1080, 1920}, {-1, -1}},
        {540, 960, 0.5f, {0, 0, 540, 960}, {-1, -1}},
        {1920, 1080, 0.5625f, {656.25f, 0, 607.5f, 1080}, {600, 540}},
        {1000, 3000, 1000.0f / 1080, {0, 611.1111f, 1000, 1777.7778f}, {500, 600}},
    };
    SceneObject& back = AddFullPanel(canvas.sceneObject(), "back").sceneObject();
    SceneObject& button = AddButton(canvas.sceneObject(), "button", {0, 0}, {200, 100}).sceneObject();
    for (const Case& c : cases) {
        // No frame runs after this, so the scale and the rects must follow the screen as soon as
        // they are asked for.
        Input::SetScreen(c.width, c.height, 160);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(canvas.scale(), c.scale, 1e-5f);
        const UiRect r = canvas.clipRect();
        EXPECT_NEAR(r.x, c.pixels.x, 1e-2f);
        EXPECT_NEAR(r.y, c.pixels.y, 1e-2f);
        EXPECT_NEAR(r.width, c.pixels.width, 1e-2f);
        EXPECT_NEAR(r.height, c.pixels.height, 1e-2f);
        const UiRect b = button.GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(b.center().x, r.center().x, 1e-2f);
        EXPECT_NEAR(b.width, 200 * c.scale, 1e-2f);

        Widget* const backPanel = back.GetComponent<Panel>();
        // 200 units from the centre is beyond the button, which reaches 50, so the panel behind it
        // must answer.
        EXPECT_EQ(engine.ui().HitTest(r.center() + Vec2{0, 200 * c.scale}), backPanel);
        EXPECT_EQ(engine.ui().HitTest({r.x + 1, r.y + 1}), backPanel);
        if (c.outside.x >= 0) {
            EXPECT_EQ(engine.ui().HitTest(c.outside), nullptr);
        }
    }
}

TEST_F(UiTest, RectsFollowAnchorsPivotsAndTheParentsScale) {
    SceneObject& frame = Add(canvas.sceneObject(), "frame", {}, {});
    RectTransform& outer = *frame.GetComponent<RectTransform>();
    outer.Stretch();
    outer.sizeDelta = {-100, -200};  // a 50 by 100 margin all round
    SceneObject& corner = Add(frame, "corner", {-10, -20}, {200, 100});
    RectTransform& inner = *corner.GetComponent<RectTransform>();
    // Anchor and pivot at the upper right: the frame's corner is (1030, 1820), the offset takes it
    // to (1020, 1800), and 200 by 100 back from there is (820, 1700).
    inner.anchorMin = inner.anchorMax = inner.pivot = {1, 1};

    EXPECT_EQ(outer.rect(), (UiRect{50, 100, 980, 1720}));
    EXPECT_EQ(inner.rect(), (UiRect{820, 1700, 200, 100}));

    // Distances from the centre (540, 960) are halved, for the child as well: its x goes from 820
    // to 540 + 280 / 2 = 680. The half-size screen then halves the whole once more.
    frame.transform().SetLocalScale({0.5f, 0.5f, 1});  // about the frame's pivot, its centre
    EXPECT_EQ(outer.rect(), (UiRect{295, 530, 490, 860}));
    EXPECT_EQ(inner.rect(), (UiRect{680, 1330, 100, 50}));
    Input::SetScreen(540, 960, 160);
    EXPECT_EQ(inner.screenRect(), (UiRect{340, 665, 50, 25}));
}

// ---- Pointer --------------------------------------------------------------------------------------

TEST_F(UiTest, TapGoesToTheTopMostControl) {
    SceneObject& root = canvas.sceneObject();
    AddButton(root, "under", {0, 0});
    // Spans 490 to 690 across, while "under" spans 440 to 640. The tap at 540 is on both, the one
    // at 460 only on "under".
    AddButton(root, "over", {50, 0});  // a later sibling lies on top
    Tap({540, 960});
    EXPECT_EQ(TakeClicks(), (Names{"over"}));
    Tap({460, 960});
    EXPECT_EQ(TakeClicks(), (Names{"under"}));

    Canvas& popup = AddCanvas("popup", -1);  // made later, sorted below
    AddButton(popup.sceneObject(), "popup button", {0, 0});
    Tap({540, 960});
    EXPECT_EQ(TakeClicks(), (Names{"over"}));
    // Changed with the canvas already in use: the next tap must go by the new order.
    popup.sortOrder = 1;
    Tap({540, 960});
    EXPECT_EQ(TakeClicks(), (Names{"popup button"}));

    // A label over a button: the label takes no pointer, its button does.
    SceneObject& labelled = AddButton(popup.sceneObject(), "labelled", {0, 400}).sceneObject();
    Add(labelled, "caption", {}, {200, 100}).AddComponent<Label>("OK");
    Tap({540, 1360});
    EXPECT_EQ(TakeClicks(), (Names{"labelled"}));
}

TEST_F(UiTest, HiddenControlsLetThroughAndCoveredOrDisabledOnesBlock) {
    SceneObject& root = canvas.sceneObject();
    AddButton(root, "below", {0, 0});
    Button& above = AddButton(root, "above", {0, 0});
    const Vec2 at{540, 960};

    above.sceneObject().SetActive(false);
    Tap(at);
    EXPECT_EQ(TakeClicks(), (Names{"below"})) << "an inactive control is not there";
    above.sceneObject().SetActive(true);
    above.SetEnabled(false);
    Tap(at);
    EXPECT_EQ(TakeClicks(), (Names{"below"})) << "nor is a disabled one";
    above.SetEnabled(true);

    above.interactable = false;
    Tap(at);
    EXPECT_TRUE(TakeClicks().empty()) << "a control that is not interactable takes the tap and does nothing";
    // The two queries differ here: HitTest names whatever takes the pointer, ControlAt only a
    // control that would respond.
    EXPECT_EQ(engine.ui().ControlAt(at), nullptr);
    EXPECT_EQ(engine.ui().HitTest(at), &above);
    above.interactable = true;

    Panel& dialog = AddFullPanel(root, "dialog");
    // Down and up are fed apart because PointerDown has to be read in the frame of the press.
    Feed(true, true, false, at);
    EXPECT_FALSE(Input::PointerDown()) << "the tap is the interface's, not the game's";
    EXPECT_TRUE(engine.ui().PointerOverUi());
    Feed(false, false, true, at);
    EXPECT_TRUE(TakeClicks().empty()) << "the dialog covers both buttons";

    dialog.sceneObject().SetActive(false);
    Feed(true, true, false, {100, 100});
    EXPECT_TRUE(Input::PointerDown()) << "a tap beside every control stays the game's";
    EXPECT_FALSE(engine.ui().PointerOverUi());
}

TEST_F(UiTest, ClickNeedsTheDownAndTheUpOnTheSameControl) {
    SceneObject& root = canvas.sceneObject();
    Button& a = AddButton(root, "a", {-300, 0});
    AddButton(root, "b", {300, 0});
    const Vec2 onA{240, 960}, onB{840, 960}, between{540, 960};

    Feed(true, true, false, onA);
    Feed(false, false, true, onB);
    EXPECT_TRUE(TakeClicks().empty());

    Feed(true, true, false, onA);
    EXPECT_EQ(engine.ui().pressed(), &a);
    // Between the buttons the press is kept, not dropped, so coming back before the release still
    // makes a click. The earlier release over b clicked neither.
    Feed(false, true, false, between);
    Feed(false, true, false, onA);
    Feed(false, false, true, onA);
    EXPECT_EQ(TakeClicks(), (Names{"a"})) << "sliding off and back keeps the press";

    Feed(true, true, true, onA);
    EXPECT_EQ(TakeClicks(), (Names{"a"})) << "down and up within one frame";

    Feed(true, true, false, onA);
    a.sceneObject().SetActive(false);
    Feed(false, false, true, onA);
    EXPECT_TRUE(TakeClicks().empty()) << "hidden before the release";
}

TEST_F(UiTest, ToggleFlipsOnClickAndScrollbarFollowsTheDrag) {
    SceneObject& root = canvas.sceneObject();
    Toggle& toggle = Add(root, "toggle", {0, 400}, {100, 100}).AddComponent<Toggle>();
    toggle.checkmark = &Add(toggle.sceneObject(), "check", {}, {80, 80});
    std::vector<bool> toggled;
    toggle.onValueChanged.AddListener([&](bool on) { toggled.push_back(on); });
    // The listener is already attached, so the three values expected below also show that this
    // call does not report.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.checkmark->activeSelf());
    Tap({540, 1360});
    Tap({540, 1360});
    Tap({540, 1360});
    EXPECT_EQ(toggled, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(toggle.checkmark->activeSelf());

    Scrollbar& bar = Add(root, "bar", {0, 0}, {1000, 50}).AddComponent<Scrollbar>();
    bar.handle = &Add(bar.sceneObject(), "handle", {}, {}).AddComponent<RectTransform>();
    bar.SetSize(0.2f);  // 800 pixels of travel
    std::vector<float> values;
    bar.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The press is in the middle of the bar and must not move the handle by itself; it only marks
    // where the drag starts.
    Feed(true, true, false, {540, 960});
    Feed(false, true, false, {740, 1500});  // only travel along the bar counts
    // 200 of 800 pixels is 0.25. The handle starts at 0.25 * (1 - 0.2) = 0.2 of the bar and is 0.2
    // long, so it ends at 0.4.
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
    EXPECT_FLOAT_EQ(bar.handle->anchorMin.x, 0.2f);
    EXPECT_FLOAT_EQ(bar.handle->anchorMax.x, 0.4f);
    // 1460 pixels from the press is more than the travel, so the value stops at 1. The release at
    // the same place reports nothing new.
    Feed(false, true, false, {2000, 960});
    Feed(false, false, true, {2000, 960});
    EXPECT_EQ(bar.value(), 1.0f);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f}));
}

// ---- Keyboard -------------------------------------------------------------------------------------

TEST_F(UiTest, KeyboardFocusMovesOverTheTopMostPanelInView) {
    SceneObject& menu = AddFullPanel(canvas.sceneObject(), "menu").sceneObject();
    AddButton(menu, "play", {0, 200});
    AddButton(menu, "settings", {0, -200});
    SceneObject& dialog = Add(canvas.sceneObject(), "dialog", {}, {800, 600});
    dialog.AddComponent<Panel>();
    AddButton(dialog, "yes", {-200, 0});
    AddButton(dialog, "no", {200, 0});

    // The first key gives the focus to "yes", the second to "no", and the third wraps back. The
    // menu's buttons come earlier in the tree but are passed over while the dialog lies on top.
    Key(&InputFrame::navNext);
    Key(&InputFrame::navNext);
    Key(&InputFrame::navNext);
    Key(&InputFrame::submit);
    EXPECT_EQ(TakeClicks(), (Names{"yes"})) << "next wraps round the dialog's two buttons";
    Key(&InputFrame::navRight);
    Key(&InputFrame::submit);
    EXPECT_EQ(TakeClicks(), (Names{"no"}));

    // The focus was on a button of this dialog. The next key must start afresh on the menu's
    // "play", from where down leads to "settings".
    dialog.SetActive(false);
    Key(&InputFrame::navNext);
    Key(&InputFrame::navDown);
    Key(&InputFrame::submit);
    EXPECT_EQ(TakeClicks(), (Names{"settings"}));

    // A dialog slid off the canvas is out of view and takes no focus.
    dialog.SetActive(true);
    // The dialog's centre is now at 2960 and its near edge at 2660, past the canvas's 1920. It is
    // still active, so only its place keeps it from taking the focus.
    dialog.GetComponent<RectTransform>()->anchoredPosition = {0, 2000};
    Key(&InputFrame::navUp);
    Key(&InputFrame::submit);
    EXPECT_EQ(TakeClicks(), (Names{"play"}));
}

// ---- Labels and steady frames ---------------------------------------------------------------------

TEST_F(UiTest, LabelSetTextDoesNothingWhenTheTextIsUnchanged) {
    Label& label = Add(canvas.sceneObject(), "score", {}, {300, 100}).AddComponent<Label>();
    EXPECT_TRUE(label.SetNumber(12));
    EXPECT_EQ(label.text(), "12");
    const auto version = label.version();
    // The text was set as a number: both setters compare with the text now shown. An unchanged
    // text returns false and leaves the version alone, so the version tells whether the label has
    // changed.
    EXPECT_FALSE(label.SetText("12"));
    EXPECT_FALSE(label.SetNumber(12));
    EXPECT_EQ(label.version(), version);
    EXPECT_TRUE(label.SetNumber(-3));
    EXPECT_EQ(label.text(), "-3");
    EXPECT_EQ(label.version(), version + 1);
}

TEST_F(UiTest, SteadyFramesDoNotAllocate) {
    SceneObject& menu = AddFullPanel(canvas.sceneObject(), "menu").sceneObject();
    int plays = 0;
    // A plain counter instead of AddButton, whose listener pushes names into a vector and would
    // allocate in the frames being measured.
    Add(menu, "play", {0, 200}, {200, 100}).AddComponent<Button>().onClick.AddListener([&] { ++plays; });
    RectTransform& page = *Add(menu, "page", {0, -400}, {400, 200}).GetComponent<RectTransform>();
    Label& score =
        Add(menu, "score", {0, 600}, {300, 100}).AddComponent<Label>("a long text that lives on the heap");
    UiWorld& ui = engine.ui();
    // Calls the interface's two halves of a frame directly instead of engine.Frame, so that only
    // its own work is counted. The pointer goes down, holds and lifts over three frames on "play",
    // which makes a click each round; the other keys run at their own pace and so fall on
    // different phases of it.
    auto frame = [&](int i) {
        InputFrame f;
        f.pointerDown = i % 3 == 0;
        f.pointerHeld = i % 3 != 2;
        f.pointerUp = i % 3 == 2;
        f.pointerPosition = {540, 1160};
        f.navNext = i % 2 == 0;
        f.submit = i % 5 == 0;
        Input::Feed(f);
        ui.BeforeFrame();
        // A move lasts two frames and a new one starts every fourth, so tweens keep beginning and
        // ending during the count. The pulse is restarted in every frame.
        if (i % 4 == 0) Tween::MoveAnchored(page, {i % 8 == 0 ? 500.0f : -500.0f, 0}, 0.25f);
        Tween::Pulse(page, 1.2f, 0.3f);
        score.SetNumber(i / 10);
        (void)ui.PointerOverUi();
        ui.AfterLateFrame(kStep);
    };
    // Warm-up: lists and strings may grow to their working size here, before the count is read.
    for (int i = 0; i < 20; ++i) frame(i);
    const std::size_t before = allocations;
    for (int i = 20; i < 200; ++i) frame(i);
    EXPECT_EQ(allocations - before, 0u);
    // Shows that the frames did real work; zero allocations in an idle interface would prove
    // little.
    EXPECT_GT(plays, 0);
}

}  // namespace
}  // namespace vorla
