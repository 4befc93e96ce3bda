// SPDX-License-Identifier: MIT
#include "ui/start_notice.h"

#include "platform/engine.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"

namespace vorla {

namespace {

constexpr int kNoticeSortOrder = 900;  // over the game's screens, under the pause
constexpr float kBandHeight = 150;     // room for a long directory's second line
constexpr float kTextSize = 36;        // 12 px on the smallest phone

}  // namespace

StartNotice& StartNotice::Show(Engine& engine, const std::string& text) {
    SceneObject& root = engine.CreateObject("StartNotice");
    engine.KeepAcrossLoads(root);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = kNoticeSortOrder;
    canvas.fillScreen = true;
    // A thin band along the bottom edge, over the void under the path, clear of the header and the
    // buttons' rows.
    SceneObject& band = engine.CreateObject("startNoticeBand", &root);
    RectTransform& rect = band.AddComponent<RectTransform>(Vec2{0, 0}, Vec2{0, kBandHeight});
    rect.anchorMin = Vec2{0, 0};
    rect.anchorMax = Vec2{1, 0};
    rect.pivot = Vec2{0.5f, 0};
    band.AddComponent<Panel>(Color{0.02f, 0.03f, 0.08f, 0.7f}).cornerRadius = 0;
    SceneObject& line = engine.CreateObject("startNoticeText", &band);
    line.AddComponent<RectTransform>().Stretch();
    Label& label = line.AddComponent<Label>(text);
    label.fontSize = kTextSize;
    return root.AddComponent<StartNotice>();
}

void StartNotice::OnLateFrame() {
    const double now = Time::unscaledTime();
    if (shownAt_ < 0) shownAt_ = now;
    const auto age = static_cast<float>(now - shownAt_);
    if (age >= kShowSeconds) sceneObject().engine().Destroy(sceneObject());
}

}  // namespace vorla
