// SPDX-License-Identifier: MIT
#include "ui/pause_screen.h"

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/time.h"
#include "platform/ui/appear.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"

namespace vorla {

namespace {

// Pause freezes the time scale and builds the screen once; Filter, fed real time, then carries it
// from waiting for a press through the count to Resume, handing back input without presses
// meanwhile. A non-null root_ means held, and countLeft_ above zero tells counting from waiting.
constexpr int kPauseSortOrder = 1000;  // over every screen of the game, the exit dialog included

SceneObject& Node(Engine& engine, const char* name, SceneObject& parent, Vec2 position, Vec2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.AddComponent<RectTransform>(position, size);
    return object;
}

}  // namespace

PauseScreen::~PauseScreen() {
    if (root_) engine_.DestroyImmediate(*root_);
}

bool PauseScreen::IsPress(const InputFrame& input) {
    return input.pointerDown || input.submit || input.backPressed || input.navUp || input.navDown ||
           input.navLeft || input.navRight || input.navNext || input.navPrev;
}

void PauseScreen::Pause() {
    if (!root_) {
        // Read only on the first Pause: a repeat would read the 0 set below, and Resume would then
        // leave the game frozen.
        resumeScale_ = Time::timeScale();
        Time::SetTimeScale(0);
        Show();
    }
    // A repeated Pause also lands here and drops a running count: with 1.4 s left, the play sign
    // returns and the next press starts again from 3.
    countLeft_ = 0;
    play_->SetActive(true);
    count_->sceneObject().SetActive(false);
}

// Words would need the dictionary; a play sign and the count read in any language.
void PauseScreen::Show() {
    SceneObject& root = engine_.CreateObject("PauseScreen");
    engine_.KeepAcrossLoads(root);  // a load asked for just before the pause still finds it
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = kPauseSortOrder;
    canvas.fillScreen = true;
    SceneObject& shade = engine_.CreateObject("pauseShade", &root);
    shade.AddComponent<RectTransform>().Stretch();
    shade.AddComponent<Panel>(Color{0.02f, 0.03f, 0.08f, 0.6f}).cornerRadius = 0;
    shade.AddComponent<Appear>();
    play_ = &Node(engine_, "pausePlay", shade, {0, 0}, {320, 320});
    play_->AddComponent<Image>("circle", Color{0.25f, 0.72f, 0.42f, 1});
    Node(engine_, "pausePlayIcon", *play_, {12, 0}, {190, 190}).AddComponent<Image>("icon_play");
    SceneObject& count = Node(engine_, "pauseCount", shade, {0, 0}, {400, 400});
    count_ = &count.AddComponent<Label>("3");
    count_->fontSize = 300;
    root_ = &root;
}

InputFrame PauseScreen::Filter(const InputFrame& input, float realDelta) {
    if (!root_) return input;
    if (countLeft_ > 0) {
        countLeft_ -= realDelta;
        if (countLeft_ <= 0) {
            // The frame that ends the count still returns empty input, so a press made in it is
            // swallowed too.
            Resume();
            return {};
        }
        ShowCount();
    } else if (IsPress(input)) {
        countLeft_ = kCountInSeconds;
        play_->SetActive(false);
        count_->sceneObject().SetActive(true);
        ShowCount();
    }
    // The press that resumes, and any during the count, belong to the pause.
    InputFrame held;
    held.pointerPosition = input.pointerPosition;
    return held;
}

// Rounding up holds each digit for its whole second: 2.1 left reads "3", 2.0 reads "2". Filter
// resumes at zero or below before it gets here, so "0" is not shown.
void PauseScreen::ShowCount() { count_->SetText(std::to_string(static_cast<int>(std::ceil(countLeft_)))); }

void PauseScreen::Resume() {
    countLeft_ = 0;
    Time::SetTimeScale(resumeScale_);
    engine_.DestroyImmediate(*root_);
    // play_ and count_ point into the tree under root_, so they are cleared with it; the null
    // root_ lets Filter pass input through again.
    root_ = nullptr;
    play_ = nullptr;
    count_ = nullptr;
}

}  // namespace vorla
