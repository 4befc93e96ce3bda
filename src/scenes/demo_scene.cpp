// SPDX-License-Identifier: MIT
#include "scenes/demo_scene.h"

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween.h"

namespace vorla {

namespace {

// Turns its object about y, a fixed angle per frame.
class DemoSpinner : public Behaviour {
public:
    float degreesPerFrame = 3.0f;  // per frame on purpose: the spin follows the frame rate

    void OnFrame() override { transform().Rotate({0, degreesPerFrame, 0}); }
};

// Switches its object's child on and off every half second, as a timed routine.
class DemoBlinker : public Behaviour {
public:
    SceneObject* lamp = nullptr;
    float period = 0.5f;
    int blinks = 0;

    void VisitReferences(const ReferenceMap& map) override { map(lamp); }
    void OnEnable() override { StartRoutine(Blink()); }

private:
    Routine Blink() {
        for (;;) {
            lamp->SetActive(!lamp->activeSelf());
            ++blinks;
            co_await Seconds{period};
        }
    }
};

// Counts seconds with a repeating call and logs every fifth.
class DemoClock : public Behaviour {
public:
    int seconds = 0;

    void OnFirstFrame() override { InvokeRepeating(&DemoClock::Tick, 1.0f, 1.0f); }

private:
    void Tick() {
        ++seconds;
        if (seconds % 5 == 0) Log::Info({"demo clock: ", seconds % 10 == 0 ? "tock" : "tick"});
    }
};

// Slides its panel from side to side with a tween, starting the next slide when one completes.
class DemoSlider : public Behaviour {
public:
    float reach = 300;
    float duration = 1.5f;
    int slides = 0;

    void OnFirstFrame() override { Slide(); }

private:
    void Slide() {
        RectTransform& rect = *sceneObject().GetComponent<RectTransform>();
        const float x = slides % 2 == 0 ? reach : -reach;
        ++slides;
        Tween::MoveAnchored(rect, {x, rect.anchoredPosition.y}, duration).OnComplete([this] { Slide(); });
    }
};

}  // namespace

void BuildDemoScene(Engine& engine) {
    SceneObject& prefab = engine.CreateTemplate("Spinner");
    prefab.AddComponent<DemoSpinner>();
    for (int i = 0; i < 5; ++i) {
        SceneObject& s = engine.Clone(prefab, {static_cast<float>(i) * 2.0f, 0, 0}, Quat::Identity());
        s.GetComponent<DemoSpinner>()->degreesPerFrame = 1.0f + static_cast<float>(i);
    }
    SceneObject& beacon = engine.CreateObject("Beacon");
    SceneObject& lamp = engine.CreateObject("Lamp", &beacon);
    beacon.AddComponent<DemoBlinker>().lamp = &lamp;
    engine.CreateObject("Clock").AddComponent<DemoClock>();

    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& card = engine.CreateObject("Card", &canvas);
    card.AddComponent<RectTransform>(Vec2{0, 0}, Vec2{400, 200});
    card.AddComponent<Panel>();
    card.AddComponent<DemoSlider>();
}

}  // namespace vorla
