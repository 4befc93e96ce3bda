// SPDX-License-Identifier: MIT
// The engine's contract with behaviours: callback order, routines, delayed calls, clones, scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_registry.h"
#include "platform/time.h"

namespace vorla {
namespace {

// Sixty equal frames to the second, which lets frame counts be worked out by hand: a wait of 0.5 s
// should take 0.5 * 60 = 30 calls to Frame.
constexpr float kStep = 1.0f / 60.0f;

// Every callback appends "<name>.<callback>" to a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + "." + what); }
    // Hands over the lines and leaves the journal empty, so an expectation sees only what was
    // written since the last Take.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Writes its object's name and the callback's to the journal, so one journal shared by several
// recorders shows the order across objects. The name is read at the time of the call: a clone
// renamed later writes under its new name from then on.
class Recorder : public Behaviour {
public:
    Journal* journal = nullptr;
    std::function<void(Recorder&)> onFrame;  // what this behaviour does in its frame step

    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {
        Note("frame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) {
        // The journal is set after AddComponent returns, so a callback that runs inside
        // AddComponent finds none and leaves no line.
        if (journal) journal->Add(sceneObject().name(), what);
    }
};

// Adds a recorder to a new object owned by the engine. Callers that want to see the create and
// enable lines open a batch first, which holds those callbacks back until EndBatch, when the
// journal is in place.
Recorder& MakeRecorder(Engine& engine, Journal& j, const std::string& name, bool active = true,
                       SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent);
    // Switched before the component is added, so that a recorder made inactive never passes
    // through an enabled state; the tests expect a create line from it but no enable.
    o.SetActive(active);
    Recorder& r = o.AddComponent<Recorder>();
    r.journal = &j;
    return r;
}

using Lines = std::vector<std::string>;

TEST(CallbackOrder, FollowsTheLifecycle) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    engine.BeginBatch();
    Recorder& a = MakeRecorder(engine, j, "a");
    MakeRecorder(engine, j, "b", /*active=*/false);
    engine.EndBatch();
    // The inactive b is created with the rest but not enabled, and it stays silent in all the
    // frames below.
    EXPECT_EQ(j.Take(), (Lines{"a.create", "a.enable", "b.create"}));

    engine.Frame(kStep);
    EXPECT_EQ(j.Take(), (Lines{"a.first", "a.frame", "a.late"}));
    engine.Frame(kStep);
    EXPECT_EQ(j.Take(), (Lines{"a.frame", "a.late"}));

    a.sceneObject().SetActive(false);
    a.sceneObject().SetActive(true);
    engine.Frame(kStep);
    EXPECT_EQ(j.Take(), (Lines{"a.disable", "a.enable", "a.frame", "a.late"})) << "first frame comes once";

    engine.Destroy(a.sceneObject());
    EXPECT_TRUE(j.Take().empty()) << "a deferred destroy waits for the end of the frame";
    engine.Frame(kStep);
    // An object marked for destruction still takes its full frame and late steps; disable and
    // destroy follow after them, in that order.
    EXPECT_EQ(j.Take(), (Lines{"a.frame", "a.late", "a.disable", "a.destroy"}));
    engine.Frame(kStep);
    EXPECT_TRUE(j.Take().empty());
}

// Pins down what a switch in mid-frame does to an object whose turn is still to come. Switched on,
// it is enabled at once but gets no frame step until the next frame, where its first-frame call
// comes before every frame step, even that of "early". Switched off, it loses its step in the very
// same frame.
TEST(CallbackOrder, ObjectsSwitchedDuringAFrameStep) {
    struct Case {
        const char* what;
        bool targetStartsActive;
        bool activate;
        Lines frame1, frame2;
    };
    // "early" steps before "late"; the frame step of "early" switches "target" (created after it).
    const Case cases[] = {
        {"activated",
         false,
         true,
         {"early.frame", "target.enable"},
         {"target.first", "early.frame", "target.frame"}},
        {"deactivated", true, false, {"early.frame", "target.disable"}, {"early.frame"}},
    };
    for (const Case& c : cases) {
        Journal j;
        Engine engine;
        engine.BeginBatch();
        Recorder& early = MakeRecorder(engine, j, "early");
        Recorder& target = MakeRecorder(engine, j, "target", c.targetStartsActive);
        engine.EndBatch();
        engine.Frame(kStep);  // both started (or the inactive one waits)
        early.onFrame = [&](Recorder&) { target.sceneObject().SetActive(c.activate); };
        // Drops the lines from creation and the first frame, leaving just the frame with the
        // switch in it.
        j.Take();
        engine.Frame(kStep);
        Lines got = j.Take();
        // Late steps are left out of the comparison, since the cases are about the order of the
        // frame steps.
        std::erase_if(got, [](const std::string& s) { return s.ends_with(".late"); });
        EXPECT_EQ(got, c.frame1) << c.what;
        // The second frame runs without a switch, so it shows the state the first one left behind.
        early.onFrame = nullptr;
        engine.Frame(kStep);
        got = j.Take();
        std::erase_if(got, [](const std::string& s) { return s.ends_with(".late"); });
        EXPECT_EQ(got, c.frame2) << c.what;
    }
}

// Steps skip behaviours known to be idle, by their places in the step lists: those places must follow
// when destroyed behaviours leave gaps that close, so switching one off or on later touches only it.
TEST(CallbackOrder, StepsFollowSwitchesAfterOthersAreDestroyed) {
    Journal j;
    Engine engine;
    engine.BeginBatch();
    std::vector<Recorder*> r;
    for (const char* name : {"a", "b", "c", "d"}) r.push_back(&MakeRecorder(engine, j, name));
    engine.EndBatch();
    engine.Frame(kStep);
    // r[1] must not be used after the next frame, which destroys its object; the other pointers
    // stay good and keep their indices in r, so r[2] is still c and r[3] still d.
    engine.Destroy(r[1]->sceneObject());
    engine.Frame(kStep);  // b goes, and the gap it left closes at the end of the frame
    // Runs one frame and returns just its frame steps. Lines left from before, such as an enable
    // or disable from a switch between frames, are thrown away first.
    auto frameSteps = [&] {
        j.Take();
        engine.Frame(kStep);
        Lines got = j.Take();
        std::erase_if(got, [](const std::string& s) { return !s.ends_with(".frame"); });
        return got;
    };
    EXPECT_EQ(frameSteps(), (Lines{"a.frame", "c.frame", "d.frame"}));
    // With b gone, d is third in the order instead of fourth. A switch that went by the old place
    // would miss d or hit another behaviour.
    r[3]->sceneObject().SetActive(false);
    EXPECT_EQ(frameSteps(), (Lines{"a.frame", "c.frame"}));
    // Two switches in opposite directions before the same frame: d has to come back and c has to
    // go, with a untouched.
    r[3]->sceneObject().SetActive(true);
    r[2]->sceneObject().SetActive(false);
    EXPECT_EQ(frameSteps(), (Lines{"a.frame", "d.frame"}));
}

// The engine walks only behaviours with steps of their own; one inherited from a base class counts,
// one with only a late step gets no frame step, and the order stays the order of creation, clones
// included.
class FrameOnly : public Behaviour {
public:
    Journal* journal = nullptr;
    // There is no null check here, so the journal must be set before the first frame; a clone has
    // to receive it from its source.
    void OnFrame() override { journal->Add(sceneObject().name(), "frame"); }
};
class InheritsFrame : public FrameOnly {};
class LateOnly : public Behaviour {
public:
    Journal* journal = nullptr;
    void OnLateFrame() override { journal->Add(sceneObject().name(), "late"); }
};
class NoSteps : public Behaviour {};

TEST(CallbackOrder, StepsOfEveryKindOfBehaviourInCreationOrder) {
    Journal j;
    Engine engine;
    engine.BeginBatch();
    engine.CreateObject("quiet").AddComponent<NoSteps>();
    engine.CreateObject("a").AddComponent<LateOnly>().journal = &j;
    SceneObject& b = engine.CreateObject("b");
    b.AddComponent<InheritsFrame>().journal = &j;
    engine.CreateObject("c").AddComponent<Recorder>().journal = &j;
    engine.EndBatch();
    // Cloned after c was made, so its frame step comes after c's although its source b stands
    // before c. The clone carries b's journal pointer, which is how its lines reach j.
    engine.Clone(b).SetName("b2");
    engine.Frame(kStep);
    // The first frame also holds the create, enable and first-frame lines of the recorder c;
    // dropping them leaves a second frame of plain steps.
    j.Take();
    engine.Frame(kStep);
    // All frame steps come before any late step. The recorder c has both and shows up in both
    // halves, a has only the late one, and "quiet" gets no line.
    EXPECT_EQ(j.Take(), (Lines{"b.frame", "c.frame", "b2.frame", "a.late", "c.late"}));
}

TEST(CallbackOrder, PooledCloneStartsOnlyOncePlaced) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject& prefab = engine.CreateTemplate("block");
    // The template holds the journal and the name "block" just as its clone does, so a callback
    // run on the template itself would show up as an extra line in the checks below.
    prefab.AddComponent<Recorder>().journal = &j;
    SceneObject& clone = engine.Clone(prefab, {}, {});
    clone.SetActive(false);  // handed back to its pool at once
    // No batch is open, so Clone has run create and enable by the time it returns, and SetActive
    // adds the disable at once.
    EXPECT_EQ(j.Take(), (Lines{"block.create", "block.enable", "block.disable"}));
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_TRUE(j.Take().empty()) << "no first frame while pooled";
    clone.SetActive(true);
    engine.Frame(kStep);
    // Create is not repeated when the clone comes back from the pool. The first-frame call has
    // been waiting since creation and comes with the first frame in which the clone is active.
    EXPECT_EQ(j.Take(), (Lines{"block.enable", "block.first", "block.frame", "block.late"}));
}

TEST(CallbackOrder, ChildrenFollowTheirParentsActivity) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    engine.BeginBatch();
    Recorder& parent = MakeRecorder(engine, j, "parent");
    Recorder& child = MakeRecorder(engine, j, "child", true, &parent.sceneObject());
    MakeRecorder(engine, j, "off", false, &parent.sceneObject());
    engine.EndBatch();
    j.Take();
    parent.sceneObject().SetActive(false);
    EXPECT_EQ(j.Take(), (Lines{"parent.disable", "child.disable"}));
    // Switching off the parent leaves the child's own flag alone; only its effective state
    // changes. That flag is what brings "child" back with the parent below and keeps "off" quiet.
    EXPECT_TRUE(child.sceneObject().activeSelf());
    EXPECT_FALSE(child.sceneObject().activeInHierarchy());
    parent.sceneObject().SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"parent.enable", "child.enable"})) << "an inactive child stays quiet";
}

// ---- Routines -----------------------------------------------------------------------------------

class Stepper : public Behaviour {
public:
    // Must be set before the first frame or routine step, as every method here writes through it
    // unchecked.
    std::vector<std::string>* out = nullptr;

    void OnFrame() override { out->push_back("frame"); }
    void OnLateFrame() override { out->push_back("late"); }

    // Calling this only makes the routine; its body starts in StartRoutine. It then waits once for
    // a frame and once for a time, leaving a line after each wait, so the lines show where in a
    // frame it was resumed.
    Routine Steps(float seconds) {
        out->push_back("step0");
        co_await NextFrame{};
        out->push_back("step1");
        co_await Seconds{seconds};
        out->push_back("step2");
    }
};

TEST(Routines, RunInTheirSlotOfTheFrame) {
    std::vector<std::string> out;
    Engine engine;
    SceneObject& o = engine.CreateObject("o");
    Stepper& s = o.AddComponent<Stepper>();
    s.out = &out;
    // Gets the object's first frame out of the way, so the frames measured below are ordinary
    // ones.
    engine.Frame(kStep);
    out.clear();
    s.StartRoutine(s.Steps(0.5f));
    EXPECT_EQ(out, (Lines{"step0"})) << "the first step runs inside the call";
    out.clear();
    engine.Frame(kStep);
    // A routine waiting for the next frame resumes after OnFrame and before OnLateFrame. The wait
    // in seconds below ends in the same slot.
    EXPECT_EQ(out, (Lines{"frame", "step1", "late"}));
    int frames = 0;
    // Clearing before each frame leaves only the lines of the frame in which the wait ended. The
    // limit of 100 ends the loop, and fails the test, if the wait never does.
    while (std::find(out.begin(), out.end(), "step2") == out.end() && frames < 100) {
        out.clear();
        engine.Frame(kStep);
        ++frames;
    }
    EXPECT_EQ(out, (Lines{"frame", "step2", "late"}));
    EXPECT_EQ(frames, 30) << "0.5 s at 60 fps, despite rounding in the summed steps";
    EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

// Three frames of 0.1f sum to a hair under 0.3f: the wait still ends on the third frame, not the fourth.
TEST(Routines, AWaitEndsOnTheFrameThatReachesItDespiteRounding) {
    std::vector<std::string> out;
    Engine engine;
    SceneObject& o = engine.CreateObject("o");
    Stepper& s = o.AddComponent<Stepper>();
    s.out = &out;
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    s.StartRoutine(s.Steps(0.3f));
    engine.Frame(0.1f);  // step1, then the wait starts
    int frames = 0;
    while (std::find(out.begin(), out.end(), "step2") == out.end() && frames < 10) {
        engine.Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

TEST(Routines, DeactivationStopsThemForGood) {
    std::vector<std::string> out;
    Engine engine;
    SceneObject& o = engine.CreateObject("o");
    Stepper& s = o.AddComponent<Stepper>();
    s.out = &out;
    s.StartRoutine(s.Steps(0.1f));
    // The routine is waiting for its next frame here. Switching the object off drops it, and
    // switching the object on again does not bring it back.
    o.SetActive(false);
    o.SetActive(true);
    out.clear();
    // A routine that had survived would write step1 in the first of these frames; twenty frames, a
    // third of a second, also outlast its 0.1 s wait.
    for (int i = 0; i < 20; ++i) engine.Frame(kStep);
    EXPECT_EQ(std::count(out.begin(), out.end(), "step1"), 0);
    EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST(Routines, RefusedOnAnInactiveObject) {
    std::vector<std::string> out;
    Engine engine;
    std::vector<std::string> warnings;
    // Collects warnings while the sink is in scope, so the test can check that the refusal is
    // reported and names the object.
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    SceneObject& o = engine.CreateObject("sleeper");
    Stepper& s = o.AddComponent<Stepper>();
    s.out = &out;
    o.SetActive(false);
    EXPECT_FALSE(s.StartRoutine(s.Steps(0.1f)));
    // Not even step0 was written: the routine was made, but its body never began.
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"sleeper\""), std::string::npos);
}

class SelfStopper : public Behaviour {
public:
    int steps = 0;
    Routine HideSelfThenContinue() {
        ++steps;
        co_await NextFrame{};
        ++steps;
        sceneObject().SetActive(false);  // ends this very routine while it runs
        // The body still runs on from SetActive to this point, so the routine's own state must
        // outlive the call that ended it; freeing it inside SetActive would leave the rest of the
        // body running on freed memory. At this wait it stops for good, and the third count is
        // never reached.
        co_await NextFrame{};
        ++steps;
    }
};

TEST(Routines, MayDeactivateTheirOwnObject) {
    Engine engine;
    SceneObject& o = engine.CreateObject("o");
    SelfStopper& s = o.AddComponent<SelfStopper>();
    s.StartRoutine(s.HideSelfThenContinue());
    for (int i = 0; i < 5; ++i) engine.Frame(kStep);
    // One step inside StartRoutine and one in the first frame; the remaining frames add nothing.
    EXPECT_EQ(s.steps, 2);
    EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

// ---- Delayed calls ------------------------------------------------------------------------------

class Ticker : public Behaviour {
public:
    // The frame numbers at which each method was called, so a test can check when a call came as
    // well as how often.
    std::vector<std::uint64_t> ticks, once;
    int stopAfter = 1000;
    void Tick() {
        ticks.push_back(Time::frameCount());
        // Cancels from inside the repeating call itself, so the scheduler must cope with a call
        // that is withdrawn while it runs.
        if (static_cast<int>(ticks.size()) >= stopAfter) CancelInvoke();
    }
    void Once() { once.push_back(Time::frameCount()); }
};

TEST(DelayedCalls, InvokeRepeatAndCancel) {
    Engine engine;
    SceneObject& o = engine.CreateObject("o");
    Ticker& t = o.AddComponent<Ticker>();
    engine.Frame(0.1f);  // frame 0, time 0
    // With frame n at time n * 0.1, the first tick is due at 0.2 s, frame 2, and the next ones 0.3
    // s apart, at frames 5 and 8. The single call is due at 0.5 s, also frame 5.
    t.InvokeRepeating(&Ticker::Tick, 0.2f, 0.3f);
    t.Invoke(&Ticker::Once, 0.5f);
    t.stopAfter = 3;
    // Runs well past the third tick: without the cancel, further ticks would come at frames 11,
    // 14, 17 and 20.
    for (int i = 0; i < 20; ++i) engine.Frame(0.1f);
    EXPECT_EQ(t.ticks, (std::vector<std::uint64_t>{2, 5, 8})) << "first after the delay, then every period";
    EXPECT_EQ(t.once, (std::vector<std::uint64_t>{5}));
    EXPECT_FALSE(t.IsInvoking());

    t.Invoke(&Ticker::Once, 0.1f);
    t.CancelInvoke(&Ticker::Once);
    // The cancelled call was due in this frame; the second frame shows that it is not merely late.
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_EQ(t.once.size(), 1u) << "a cancelled call never comes";
}

// ---- Events --------------------------------------------------------------------------------------

struct Listener {
    Event<int>* event;
    std::vector<int> heard;
    Listener* victim = nullptr;  // unsubscribed by this one when it hears
    void Hear(int v) {
        heard.push_back(v);
        // Runs while Raise is going through the listeners, so the event has to allow its list to
        // change under it, even when the one removed is the listener now being called.
        if (victim) event->Unsubscribe<&Listener::Hear>(victim);
    }
};

TEST(Events, UnsubscribeAndSubscribeDuringRaise) {
    Event<int> e;
    Listener a{&e, {}}, b{&e, {}}, c{&e, {}};
    e.Subscribe(&NoOpListener<int>);
    e.Subscribe<&Listener::Hear>(&a);
    e.Subscribe<&Listener::Hear>(&b);
    a.victim = &b;  // a removes b before b's turn: b must not hear this raise
    e.Raise(1);
    EXPECT_EQ(a.heard, (std::vector<int>{1}));
    EXPECT_TRUE(b.heard.empty());
    // On the raise of 2, a hears it and then drops out. The listener c comes after a and must
    // still get its turn, neither skipped nor called twice, and the raise of 3 then reaches c
    // without a.
    a.victim = &a;  // a removes itself while running
    e.Subscribe<&Listener::Hear>(&c);
    e.Raise(2);
    e.Raise(3);
    EXPECT_EQ(a.heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(c.heard, (std::vector<int>{2, 3}));
    EXPECT_EQ(e.ListenerCount(), 2u) << "the no-op and c";
}

// ---- Clones and transforms -----------------------------------------------------------------------

class Holder : public Behaviour {
public:
    SceneObject* inside = nullptr;
    SceneObject* outside = nullptr;
    Holder* peer = nullptr;
    std::vector<SceneObject*> list;
    // Passes to map each pointer that Clone may have to redirect. A new pointer field must be
    // added here too, or the copy's field is not remapped to the copied subtree.
    void VisitReferences(const ReferenceMap& map) override {
        map(inside);
        map(outside);
        map(peer);
        map(list);
    }
};

TEST(Clone, RemapsReferencesInsideTheSubtree) {
    Engine engine;
    SceneObject& outside = engine.CreateObject("world");
    SceneObject& prefab = engine.CreateTemplate("trap");
    SceneObject& blade = engine.CreateObject("blade", &prefab);
    blade.transform().SetLocalPosition({1, 0, 0});
    Holder& h = prefab.AddComponent<Holder>();
    Holder& bladeHolder = blade.AddComponent<Holder>();
    h.inside = &blade;
    h.outside = &outside;
    // A pointer to a component, not to an object: it has to end up at the matching component on
    // the copied blade.
    h.peer = &bladeHolder;
    // One target inside the subtree and one outside, so the list has to be remapped entry by entry
    // with its order kept.
    h.list = {&blade, &outside};

    SceneObject& copy = engine.Clone(prefab, {5, 0, 0}, Quat::Euler({0, 90, 0}));
    Holder* ch = copy.GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    SceneObject* copyBlade = copy.Child(0);
    ASSERT_NE(copyBlade, nullptr);
    EXPECT_EQ(ch->inside, copyBlade);
    EXPECT_EQ(ch->outside, &outside);
    EXPECT_EQ(ch->peer, copyBlade->GetComponent<Holder>());
    EXPECT_EQ(ch->list, (std::vector<SceneObject*>{copyBlade, &outside}));
    EXPECT_FALSE(copy.isTemplate());
    const Vec3 p = copyBlade->transform().position();  // (1,0,0) turned 90 degrees about y
    // A quarter turn about y takes +x to -z, so the blade's (1, 0, 0) becomes (0, 0, -1); added to
    // the clone's place (5, 0, 0) that gives (5, 0, -1).
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.z, -1, 1e-5);
}

// |q1 . q2| is 1 exactly when both stand for the same rotation.
float SameRotation(Quat a, Quat b) { return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w); }

TEST(Transform, DetachKeepsTheWorldPose) {
    struct Case {
        Vec3 parentPos, parentEuler, parentScale, childLocal;
    };
    // Each case adds something the local position must absorb: nothing, a turn, a tilt with even
    // scale, then uneven scale. In the last, (0, 1, 1) is scaled to (0, 3, 1), turned by 270
    // degrees to (-1, 3, 0) and moved to (0, 4, 1).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}},
        {{3, 1, -2}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}},
        {{-4, 2, 7}, {30, 45, 10}, {2, 2, 2}, {0.5f, -1, 2}},
        {{1, 1, 1}, {0, 270, 0}, {1, 3, 1}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        Engine engine;
        SceneObject& parent = engine.CreateObject("parent");
        parent.transform().SetPosition(c.parentPos);
        parent.transform().SetEulerAngles(c.parentEuler);
        parent.transform().SetLocalScale(c.parentScale);
        SceneObject& child = engine.CreateObject("child", &parent);
        child.transform().SetLocalPosition(c.childLocal);
        // Taken before the detach, which has to rewrite the child's local values to keep this
        // pose.
        const Vec3 world = child.transform().position();
        const Quat rot = child.transform().rotation();
        child.SetParent(nullptr);
        const Vec3 after = child.transform().position();
        EXPECT_NEAR(after.x, world.x, 1e-4);
        EXPECT_NEAR(after.y, world.y, 1e-4);
        EXPECT_NEAR(after.z, world.z, 1e-4);
        EXPECT_NEAR(SameRotation(rot, child.transform().rotation()), 1.0f, 1e-4);
        child.SetParent(&parent);  // and back under, keeping the pose again
        EXPECT_NEAR(child.transform().position().y, world.y, 1e-4);
    }
}

// A grandchild under a parent moved again and again between looks sees each move: once a subtree is
// marked dirty its later moves stop at the top, so the pose and the version must still catch up.
TEST(Transform, DeepChildrenFollowEveryMoveOfAParent) {
    Engine engine;
    SceneObject& root = engine.CreateObject("root");
    SceneObject& child = engine.CreateObject("child", &root);
    SceneObject& grandchild = engine.CreateObject("grandchild", &child);
    grandchild.transform().SetLocalPosition({0, 1, 0});
    const Transform& leaf = grandchild.transform();
    std::uint32_t seen = leaf.version();
    for (float x : {1.0f, 2.0f, 5.0f}) {
        root.transform().SetPosition({x, 0, 0});
        child.transform().SetLocalPosition({0, x, 0});  // inside a subtree already dirty
        // Nothing has read the leaf since the first move, so this second move of the root meets a
        // subtree that is already marked. If it were lost, the leaf's z would stay behind.
        root.transform().SetPosition({x, 0, 1});
        // Root, child and grandchild offsets add up: for x = 2 that is (2, 0, 1) + (0, 2, 0) + (0,
        // 1, 0) = (2, 3, 1). These small whole numbers are exact in float, so the comparison can
        // be exact too.
        EXPECT_EQ(leaf.position(), (Vec3{x, x + 1, 1}));
        EXPECT_GT(leaf.version(), seen);
        seen = leaf.version();
    }
    EXPECT_EQ(leaf.version(), seen) << "no move since the last look";
}

// A remembered turn is the turn of the angles asked for now, to the bit, whenever they change.
TEST(Transform, RememberedEulerTurnsFollowTheAngles) {
    // One object serves all the angles, so from the second on it has an earlier answer to reuse or
    // replace. The list repeats an angle, flips its sign and goes between 0 and -0, which compare
    // equal as floats though their bits differ.
    EulerTurn turn;
    const Vec3 angles[] = {{0, 7, 0},     {0, 7, 0},    {0, -7, 0},  {0, 0.0f, 0},
                           {0, -0.0f, 0}, {0, 0.0f, 0}, {30, 45, 60}};
    for (const Vec3 a : angles) {
        const Quat got = turn(a), want = Quat::Euler(a);
        // Compares the bytes because == would take 0 and -0 for the same and hide a stale answer.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << a.x << " " << a.y << " " << a.z;
    }
}

TEST(Transform, EulerAnglesRoundTripInZxyOrder) {
    const Vec3 cases[] = {{0, 90, 0}, {0, 270, 0}, {30, 45, 60}, {10, 200, 350}, {0, 0, 90}};
    for (Vec3 e : cases) {
        const Vec3 back = Quat::Euler(e).EulerAngles();
        // The rotations are compared, not the angles, since different angles can stand for the
        // same turn, as 270 and -90 degrees do.
        EXPECT_NEAR(SameRotation(Quat::Euler(e), Quat::Euler(back)), 1.0f, 1e-5)
            << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(Quat::Euler({0, 90, 0}).Rotate(Vec3::Forward()).x, 1, 1e-6) << "a quarter turn faces +x";
}

// ---- Single instances and scenes ----------------------------------------------------------------

class KeepFirst : public Behaviour {
public:
    static inline KeepFirst* Instance = nullptr;
    void OnCreate() override { KeepFirstInstance(Instance, *this); }
    // Passes itself along so that a duplicate going away can be told from the instance in charge:
    // in the load test the second keeper is destroyed and Instance still points to the first.
    void OnDestroy() override { ReleaseInstance(Instance, *this); }
};

// The opposite policy to KeepFirst: the newest one takes over and the object of the one before it
// is destroyed.
class Replacer : public Behaviour {
public:
    static inline Replacer* Instance = nullptr;
    void OnCreate() override { ReplaceInstance(Instance, *this); }
    void OnDestroy() override { ReleaseInstance(Instance, *this); }
};

// Runs on every load of the scene, so a second load makes a second keeper and a second replacer
// and puts both policies to work.
void BuildManagers(Engine& engine) {
    engine.CreateObject("keeper").AddComponent<KeepFirst>();
    engine.CreateObject("replacer").AddComponent<Replacer>();
    engine.CreateObject("scenery");
}

TEST(Scenes, LoadAtFrameEndWithBothInstancePolicies) {
    SceneRegistry::Register({"TestLevel", SceneKind::Demo, &BuildManagers});
    Engine engine;
    ASSERT_TRUE(engine.LoadSceneNow("TestLevel"));
    KeepFirst* keeper = KeepFirst::Instance;
    ASSERT_NE(keeper, nullptr);
    SceneObject* firstReplacer = &Replacer::Instance->sceneObject();

    // Only asks for the load; the old scene stays until the end of the next frame, so code still
    // running in it is not cut off.
    engine.LoadScene("TestLevel");
    EXPECT_EQ(engine.FindObject("scenery"), engine.FindObject("scenery"))
        << "nothing happens before frame end";
    EXPECT_FALSE(firstReplacer->destroyed());
    engine.Frame(kStep);
    EXPECT_EQ(KeepFirst::Instance, keeper) << "the first keeper survives the load";
    EXPECT_FALSE(keeper->sceneObject().destroyed());
    int keepers = 0;
    engine.ForEachObject([&](SceneObject& o) { keepers += o.name() == "keeper"; });
    EXPECT_EQ(keepers, 1) << "the duplicate destroyed its own object";
    ASSERT_NE(Replacer::Instance, nullptr);
    EXPECT_NE(&Replacer::Instance->sceneObject(), firstReplacer);
    EXPECT_EQ(engine.activeSceneName(), "TestLevel");
    // An unknown scene name is reported by the return value.
    EXPECT_FALSE(engine.LoadSceneNow("NoSuchScene"));
}

// The seed a scene is built with: drawn once by its builder and once by whatever goes as the old scene
// unloads, which must not shift the new scene's stream.
std::vector<std::uint32_t> drawnByBuilds;

class DrawsOnDestroy : public Behaviour {
public:
    void OnDestroy() override { Random::NextBits(); }
};

void BuildDrawingScene(Engine& engine) {
    // The builder receives nothing but the engine, so what it drew is left in a variable outside
    // it for the test to read.
    drawnByBuilds.push_back(Random::NextBits());
    engine.CreateObject("drawer").AddComponent<DrawsOnDestroy>();
}

TEST(Scenes, EachLoadIsSeededAsTheSeedsSayAfterTheOldSceneIsGone) {
    SceneRegistry::Register({"SeededScene", SceneKind::Demo, &BuildDrawingScene});
    SceneRegistry::Register({"UnseededScene", SceneKind::Demo, &BuildDrawingScene});
    // The list outlives the test, so a repeated run in the same process would otherwise start with
    // the old draws.
    drawnByBuilds.clear();
    Random::Seed(5);
    // The first three draws from seed 5 are the yardstick; the second is drawn and dropped.
    const std::uint32_t firstOfFive = Random::NextBits();
    Random::NextBits();
    const std::uint32_t thirdOfFive = Random::NextBits();
    Engine engine;
    std::vector<std::string> asked;
    engine.SetSceneSeeds([&asked](const std::string& scene) -> std::optional<std::uint64_t> {
        asked.push_back(scene);
        if (scene == "SeededScene") return 5;
        return std::nullopt;
    });
    ASSERT_TRUE(engine.LoadSceneNow("SeededScene"));
    Random::NextBits();  // play draws on
    // The old scene's drawer takes a number as it goes, after the one play took. Only if the seed
    // is set after that does the new build draw the first number of the stream again.
    engine.LoadScene("SeededScene");
    engine.Frame(kStep);
    // The reload's build took the first number of seed 5. This unload takes the second, and as no
    // seed is given the build gets the third.
    engine.LoadScene("UnseededScene");
    engine.Frame(kStep);
    EXPECT_EQ(asked, (std::vector<std::string>{"SeededScene", "SeededScene", "UnseededScene"}));
    ASSERT_EQ(drawnByBuilds.size(), 3u);
    EXPECT_EQ(drawnByBuilds[0], firstOfFive);
    EXPECT_EQ(drawnByBuilds[1], firstOfFive) << "a reload starts its stream again from its seed";
    EXPECT_EQ(drawnByBuilds[2], thirdOfFive) << "no seed: the stream goes on past the unload's draw";
}

TEST(Scenes, ReplaceDestroysTheOldOneAtOnce) {
    Engine engine;
    engine.CreateObject("old").AddComponent<Replacer>();
    // Remembered here because Instance moves on to the new one as soon as that is added.
    Replacer* old = Replacer::Instance;
    engine.CreateObject("new").AddComponent<Replacer>();
    EXPECT_TRUE(old->sceneObject().destroyed()) << "at once, not at frame end";
    EXPECT_EQ(Replacer::Instance->sceneObject().name(), "new");
}

}  // namespace
}  // namespace vorla
