// SPDX-License-Identifier: MIT
// The engine: owns every scene object and server, and runs one frame at a time.
//
// One frame (Frame):
//   1. advance time (input was fed by the frontend before the call);
//   2. first-frame callbacks of behaviours that became active;
//   3. physics: rigid bodies, then trigger overlaps;
//   4. frame steps, in creation order;
//   5. timed routines and delayed calls that are due;
//   6. late frame steps;
//   7. tweens and animation, visibility, deferred destroys, a requested scene load, saving.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine_system.h"
#include "platform/scene_object.h"
#include "platform/scheduler.h"

namespace vorla {

class PhysicsWorld;
class RenderWorld;
class UiWorld;
class AudioSystem;
class AudioBackend;
class PreferencesStore;
class GamesService;

// Watches the engine from outside the game (vorla-sim's trace and summary). Called synchronously.
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    // A live object's activeInHierarchy changed (objects made active count as a change to active).
    virtual void ActivationChanged(SceneObject& /*object*/, bool /*active*/) {}
    virtual void Cloned(const SceneObject& /*original*/, SceneObject& /*copy*/) {}
    virtual void SceneLoaded(const std::string& /*name*/) {}
};

// Device-side pieces a frontend hands to the engine; each falls back to an in-memory or silent one.
struct EngineServices {
    EngineServices();
    ~EngineServices();
    EngineServices(EngineServices&&) noexcept;
    EngineServices& operator=(EngineServices&&) noexcept;

    std::unique_ptr<PreferencesStore> prefs;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<GamesService> games;
};

class Engine {
public:
    explicit Engine(EngineServices services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this program; exactly one exists at a time.
    static Engine& Current();
    static bool HasCurrent();

    // Creates a live object (or a template part, when the parent is a template).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Creates a template root: kept outside the live world, only cloned.
    SceneObject& CreateTemplate(std::string name);
    // Clones a subtree into the live world at a world position and rotation, or at the original's own.
    SceneObject& Clone(const SceneObject& original, Vec3 position, Quat rotation,
                       SceneObject* parent = nullptr);
    SceneObject& Clone(const SceneObject& original);

    // Destroys at the end of the frame.
    void Destroy(SceneObject& object);
    // Destroys now: disable and destroy callbacks run before this returns; memory goes at the start
    // of the next frame.
    void DestroyImmediate(SceneObject& object);
    // The object (a root) survives scene loads.
    void KeepAcrossLoads(SceneObject& object);

    // Scene building: callbacks of everything made inside the batch run when it closes, in creation
    // order, so builders can set fields and references first.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    void Frame(float realDelta);

    // Scenes.
    void LoadScene(const std::string& name);  // at the end of this frame
    // Builds a scene now, outside a frame (the frontend's first scene).
    bool LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Picks the random seed of each scene as it is built (after the old one is gone), so a run can be
    // played again from its own seed; no seed keeps the random stream going.
    using SceneSeeds = std::function<std::optional<std::uint64_t>(const std::string& scene)>;
    void SetSceneSeeds(SceneSeeds seeds) { sceneSeeds_ = std::move(seeds); }

    PhysicsWorld& physics() { return *physics_; }
    RenderWorld& render() { return *render_; }
    UiWorld& ui() { return *ui_; }
    AudioSystem& audio() { return *audio_; }
    PreferencesStore& prefs() { return *prefs_; }
    GamesService& games() { return *games_; }
    Scheduler& scheduler() { return scheduler_; }
    // Grows by one each time any transform's world pose changes, so pollers can skip a still world.
    std::uint32_t transformChanges() const { return transformChanges_; }
    // At most one observer; nullptr removes it.
    void SetObserver(EngineObserver* observer) { observer_ = observer; }

    // Live objects in creation order (destroyed ones excluded).
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
    std::size_t liveObjectCount() const;
    SceneObject* FindObject(const std::string& name) const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    friend class PhysicsWorld;

    SceneObject& NewObject(std::string name, bool isTemplate);
    void CloneChildren(const SceneObject& from, SceneObject& to, ReferenceMap& map,
                       std::vector<SceneObject*>& made);
    void Bring(std::vector<SceneObject*>& objects);
    void ComponentAdded(SceneObject& object, Component& component);
    void AddBehaviour(Behaviour& behaviour);
    void ForgetBehaviour(Behaviour& behaviour);
    // Brings the behaviour's ready bytes up to date with its started and enabled state.
    void NoteReady(const Behaviour& behaviour);
    void DropStepHoles();
    void SyncComponent(Component& component);
    void SyncActive(SceneObject& object);
    void RunFirstFrames();
    void FlushDestroyed();
    void UnloadScene();
    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out);

    static inline Engine* current_ = nullptr;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // live objects and templates
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<Behaviour*> behaviours_;      // creation order; null once destroyed
    std::vector<Behaviour*> frameSteps_;      // those of them with OnFrame, likewise
    std::vector<Behaviour*> lateFrameSteps_;  // those of them with OnLateFrame, likewise
    // By the same places: started and enabled. Most behaviours on those lists lie in pools, so the
    // steps read these bytes side by side instead of every behaviour.
    std::vector<std::uint8_t> frameStepReady_;
    std::vector<std::uint8_t> lateFrameStepReady_;
    std::vector<Behaviour*> pendingFirst_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<SceneObject*> batch_;
    std::vector<std::vector<SceneObject*>> scratch_;  // one per nesting depth of SetActive
    int scratchDepth_ = 0;
    int batchDepth_ = 0;
    std::uint32_t nextId_ = 1;
    std::uint32_t transformChanges_ = 0;
    std::vector<int> physicsMoves_;  // slots of watched transforms moved since physics last looked
    std::uint32_t nextSequence_ = 1;
    bool behavioursHaveHoles_ = false;

    std::string activeScene_;
    std::string pendingScene_;
    std::vector<SceneObject*> keptAlive_;

    EngineObserver* observer_ = nullptr;
    SceneSeeds sceneSeeds_;
    Scheduler scheduler_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<UiWorld> ui_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<PreferencesStore> prefs_;
    std::unique_ptr<GamesService> games_;
    std::vector<EngineSystem*> systems_;  // in calling order
};

}  // namespace vorla
