// SPDX-License-Identifier: MIT
#include "platform/engine.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/frame_pool.h"
#include "platform/games_service.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render/render_world.h"
#include "platform/scene_registry.h"
#include "platform/time.h"
#include "platform/ui/ui_world.h"

namespace vorla {

// These are defined here because the header only forward-declares the service types, and
// unique_ptr needs them complete to destroy or replace them.
EngineServices::EngineServices() = default;
EngineServices::~EngineServices() = default;
EngineServices::EngineServices(EngineServices&&) noexcept = default;
EngineServices& EngineServices::operator=(EngineServices&&) noexcept = default;

Engine::Engine(EngineServices services) {
    // Set before the systems are built, so Current() already works inside their constructors.
    current_ = this;
    FramePool::Warm();
    Time::Reset();
    Input::Feed({});
    physics_ = std::make_unique<PhysicsWorld>(*this);
    render_ = std::make_unique<RenderWorld>(*this);
    ui_ = std::make_unique<UiWorld>(*this);
    audio_ = std::make_unique<AudioSystem>(*this, std::move(services.audio));
    prefs_ = services.prefs ? std::move(services.prefs) : std::make_unique<MemoryPreferences>();
    games_ = services.games ? std::move(services.games) : std::make_unique<OfflineGamesService>();
    // Each per-frame hook walks this list, so the order here is the order in which the systems run
    // within a phase.
    systems_ = {physics_.get(), ui_.get(), render_.get(), audio_.get(), games_.get(), prefs_.get()};
    scratch_.resize(4);
}

Engine::~Engine() {
    // Destroy with callbacks, so managers clear their static instances.
    std::vector<SceneObject*> roots;
    // Roots are gathered first because DestroyImmediate erases from objects_, which would break a
    // loop over it. Children go with their root.
    for (const auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) roots.push_back(o.get());
    for (SceneObject* r : roots) DestroyImmediate(*r);
    scheduler_.Clear();
    // Runs after the destroy callbacks, so preferences they set are still written.
    prefs_->Flush();
    graveyard_.clear();
    objects_.clear();
    if (current_ == this) current_ = nullptr;
}

Engine& Engine::Current() { return *current_; }
bool Engine::HasCurrent() { return current_ != nullptr; }

// ---- Objects --------------------------------------------------------------------------------------

SceneObject& Engine::NewObject(std::string name, bool isTemplate) {
    // Objects are held by pointer, so their addresses stay the same when this vector grows or when
    // ownership moves to the graveyard. Parents, children and the work lists all keep raw pointers
    // to them.
    objects_.push_back(
        std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), nextId_++, isTemplate)));
    return *objects_.back();
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    // A child of a template is a template itself, so it skips the step below that brings objects
    // to life.
    SceneObject& o = NewObject(std::move(name), parent && parent->isTemplate_);
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.transform_.MarkDirty();
    }
    if (!o.isTemplate_) {
        std::vector<SceneObject*> one{&o};
        // Inside a batch the object exists but is not live; its callbacks wait for the outermost
        // EndBatch.
        if (batchDepth_ > 0)
            batch_.push_back(&o);
        else
            Bring(one);
    }
    return o;
}

SceneObject& Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), true); }

// Copies one object and then its children, depth first, so a parent comes before its children in
// made. Bring relies on that order. No callback runs here, and references still point at the
// originals until Clone remaps them.
void Engine::CloneChildren(const SceneObject& from, SceneObject& to, ReferenceMap& map,
                           std::vector<SceneObject*>& made) {
    to.tag_ = from.tag_;
    to.activeSelf_ = from.activeSelf_;
    to.transform_.localPosition_ = from.transform_.localPosition_;
    to.transform_.localRotation_ = from.transform_.localRotation_;
    to.transform_.localScale_ = from.transform_.localScale_;
    map.Add(&from, &to);
    made.push_back(&to);
    for (const auto& c : from.components_) {
        // The copy is made through the function stored on the component, so this code needs no
        // knowledge of the concrete type.
        std::unique_ptr<Component> copy = c->cloner_(*c);
        copy->cloner_ = c->cloner_;
        copy->SetOwner(to);
        map.Add(c.get(), copy.get());
        to.components_.push_back(std::move(copy));
    }
    for (const SceneObject* child : from.children_) {
        // Copies are ordinary objects even when the source is a template.
        SceneObject& cc = NewObject(child->name_, false);
        cc.parent_ = &to;
        to.children_.push_back(&cc);
        CloneChildren(*child, cc, map, made);
    }
}

SceneObject& Engine::Clone(const SceneObject& original) {
    const Transform& t = original.transform_;
    return Clone(original, t.position(), t.rotation(), nullptr);
}

SceneObject& Engine::Clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    SceneObject& root = NewObject(original.name_, false);
    ReferenceMap map;
    std::vector<SceneObject*> made;
    CloneChildren(original, root, map, made);
    // Remapping waits until the whole subtree is copied, because a component may refer to an
    // object or component that comes later in the walk.
    for (SceneObject* o : made)
        for (const auto& c : o->components_) c->VisitReferences(map);
    // Linked only after copying: if the parent were the original itself, an earlier link would put
    // the copy among the children being walked.
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
    }
    root.transform_.MarkDirty();
    // The pose is given in world space, so it is set after the parent link, against which the
    // local values are worked out.
    root.transform_.SetPosition(position);
    root.transform_.SetRotation(rotation);
    if (observer_) observer_->Cloned(original, root);
    if (batchDepth_ > 0)
        batch_.insert(batch_.end(), made.begin(), made.end());
    else
        Bring(made);
    return root;
}

// Makes objects live: components attach, then each behaviour is created and, when active, enabled.
void Engine::Bring(std::vector<SceneObject*>& objects) {
    // Three passes: flags for all objects, then attachment for all, then creation. An OnCreate can
    // therefore reach any other object of the group and find it live and attached.
    for (SceneObject* o : objects) {
        if (o->destroyed_) continue;
        o->live_ = true;
        // Reads the parent's flag, so a parent in the same group must stand earlier in the list.
        // An active child of an inactive parent comes out inactive.
        o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (observer_ && o->activeInHierarchy_) observer_->ActivationChanged(*o, true);
    }
    for (SceneObject* o : objects)
        if (!o->destroyed_)
            for (const auto& c : o->components_) c->OnAttach();
    for (SceneObject* o : objects) {
        // Components may be added during these callbacks: index, not iterator.
        for (std::size_t i = 0; i < o->components_.size() && !o->destroyed_; ++i) {
            Component& c = *o->components_[i];
            // A component added by an earlier callback has already been through ComponentAdded;
            // created_ keeps it from being created twice.
            if (Behaviour* b = c.AsBehaviour(); b && !b->created_) {
                b->sequence_ = nextSequence_++;
                AddBehaviour(*b);
                b->created_ = true;
                b->OnCreate();
                if (o->destroyed_) break;
            }
            // Gives OnEnable straight after this behaviour's own OnCreate, before the next
            // component is created.
            SyncComponent(c);
        }
    }
}

// Each list keeps creation order, so the steps run in the same order as over every behaviour.
void Engine::AddBehaviour(Behaviour& b) {
    behaviours_.push_back(&b);
    if (b.hasFrameStep_) {
        // The place is stored on the behaviour so NoteReady and ForgetBehaviour can reach its
        // entry without a search.
        b.frameStep_ = static_cast<int>(frameSteps_.size());
        frameSteps_.push_back(&b);
        // Zero until RunFirstFrames has started the behaviour, so it gets no frame step before
        // OnFirstFrame.
        frameStepReady_.push_back(0);
    }
    if (b.hasLateFrameStep_) {
        b.lateFrameStep_ = static_cast<int>(lateFrameSteps_.size());
        lateFrameSteps_.push_back(&b);
        lateFrameStepReady_.push_back(0);
    }
}

void Engine::ForgetBehaviour(Behaviour& b) {
    auto it = std::find(behaviours_.begin(), behaviours_.end(), &b);
    // The entry is nulled, not erased: a frame loop may be walking these lists by index, and
    // erasing would shift the behaviours behind it. DropStepHoles closes the gaps later.
    if (it != behaviours_.end()) *it = nullptr;
    if (b.frameStep_ >= 0) {
        frameSteps_[b.frameStep_] = nullptr;
        frameStepReady_[b.frameStep_] = 0;
    }
    if (b.lateFrameStep_ >= 0) {
        lateFrameSteps_[b.lateFrameStep_] = nullptr;
        lateFrameStepReady_[b.lateFrameStep_] = 0;
    }
    b.frameStep_ = b.lateFrameStep_ = -1;  // the places go to others once the gaps close
}

void Engine::NoteReady(const Behaviour& b) {
    const std::uint8_t ready = b.started_ && b.notifiedActive_;
    if (b.frameStep_ >= 0) frameStepReady_[b.frameStep_] = ready;
    if (b.lateFrameStep_ >= 0) lateFrameStepReady_[b.lateFrameStep_] = ready;
}

// Closes the gaps destroyed behaviours left, keeping the order and each one's place up to date.
void Engine::DropStepHoles() {
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    // Slides the remaining entries down over the gaps. With steps A, null, C, the behaviour C
    // moves from place 2 to place 1 along with its ready byte, its stored place becomes 1, and
    // both lists shrink to two entries.
    const auto close = [](std::vector<Behaviour*>& steps, std::vector<std::uint8_t>& ready,
                          int Behaviour::*place) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (!steps[i]) continue;
            steps[kept] = steps[i];
            ready[kept] = ready[i];
            steps[kept]->*place = static_cast<int>(kept);
            ++kept;
        }
        steps.resize(kept);
        ready.resize(kept);
    };
    close(frameSteps_, frameStepReady_, &Behaviour::frameStep_);
    close(lateFrameSteps_, lateFrameStepReady_, &Behaviour::lateFrameStep_);
}

void Engine::ComponentAdded(SceneObject& o, Component& c) {
    if (!o.live_ || o.destroyed_) return;  // templates and batched objects come alive later
    // From here on this does for one component on a live object what Bring does for a group:
    // attach, create, then enable.
    c.OnAttach();
    if (c.listensForVisibility()) render_->ListenerAdded(o);
    if (Behaviour* b = c.AsBehaviour()) {
        b->sequence_ = nextSequence_++;
        AddBehaviour(*b);
        b->created_ = true;
        b->OnCreate();
    }
    // OnCreate may have destroyed the object, in which case it must not be enabled.
    if (!o.destroyed_) SyncComponent(c);
}

void Engine::SyncComponent(Component& c) {
    const SceneObject& o = *c.owner_;
    bool active = c.enabled_ && o.live_ && o.activeInHierarchy_ && !o.destroyed_;
    // A behaviour hears nothing about activation until its OnCreate has begun, even if its object
    // is already active.
    if (const Behaviour* b = c.AsBehaviour()) active = active && b->created_;
    if (active == c.notifiedActive_) return;
    // Stored before the callback, so a callback that flips the state again is compared with the
    // new value and gets its own matching call.
    c.notifiedActive_ = active;
    if (const Behaviour* b = c.AsBehaviour()) NoteReady(*b);
    c.OnActiveChanged(active);
}

void Engine::SyncActive(SceneObject& object) {
    if (scratchDepth_ >= static_cast<int>(scratch_.size())) scratch_.resize(scratch_.size() * 2);
    std::vector<SceneObject*>& changed = scratch_[scratchDepth_++];
    changed.clear();
    object.RefreshActive(changed);
    // Objects that are not live yet only have their flags refreshed; Bring tells their components
    // later.
    if (object.live_) {
        if (observer_)
            for (SceneObject* o : changed) observer_->ActivationChanged(*o, o->activeInHierarchy_);
        for (SceneObject* o : changed)
            // A callback may have changed the state again: SyncComponent compares with what it last said.
            for (std::size_t i = 0; i < o->components_.size(); ++i) SyncComponent(*o->components_[i]);
    }
    --scratchDepth_;
}

void Engine::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (SceneObject* c : root.children_) CollectSubtree(*c, out);
}

void Engine::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    // Repeated requests in one frame queue the object once. It stays fully alive until
    // FlushDestroyed.
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end())
        pendingDestroy_.push_back(&object);
}

void Engine::DestroyImmediate(SceneObject& object) {
    if (object.destroyed_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree is marked before any callback runs. A callback that destroys part of it
    // again returns at the check above, and SyncComponent now works out every one of these
    // components as inactive.
    for (SceneObject* o : subtree) o->destroyed_ = true;
    // Disable callbacks first, as a deactivation would give them.
    for (SceneObject* o : subtree) {
        if (observer_ && o->live_ && o->activeInHierarchy_) observer_->ActivationChanged(*o, false);
        o->activeInHierarchy_ = false;
        for (std::size_t i = 0; i < o->components_.size(); ++i) SyncComponent(*o->components_[i]);
    }
    for (SceneObject* o : subtree)
        for (const auto& c : o->components_) {
            Behaviour* b = c->AsBehaviour();
            // Behaviours on templates or in an open batch were never created, so they get no
            // OnDestroy either.
            if (!b || !b->created_) continue;
            // Timed work is ended before OnDestroy, so no routine or delayed call started earlier
            // can run on a destroyed behaviour.
            scheduler_.StopAll(*b);
            scheduler_.Cancel(*b, nullptr);
            b->OnDestroy();
            behavioursHaveHoles_ = true;
            if (b->pendingFirstFrame_)
                pendingFirst_.erase(std::find(pendingFirst_.begin(), pendingFirst_.end(), b));
            ForgetBehaviour(*b);
        }
    // Detaching is a separate pass, so components across the subtree are still attached while any
    // OnDestroy runs. Objects that never went live were never attached and are skipped.
    for (SceneObject* o : subtree)
        if (o->live_)
            for (const auto& c : o->components_) c->OnDetach();
    // Only the top object is cut from its parent; links inside the subtree stay readable until the
    // graveyard is emptied.
    if (SceneObject* p = object.parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
        object.parent_ = nullptr;
    }
    keptAlive_.erase(std::remove(keptAlive_.begin(), keptAlive_.end(), &object), keptAlive_.end());
    // Memory goes at the start of the next frame: callers up the stack may still hold these objects.
    for (SceneObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [o](const auto& p) { return p.get() == o; });
        if (it == objects_.end()) continue;
        graveyard_.push_back(std::move(*it));
        objects_.erase(it);
    }
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    // UnloadScene looks at roots alone, so keeping a child means keeping the tree it belongs to.
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (std::find(keptAlive_.begin(), keptAlive_.end(), root) == keptAlive_.end()) keptAlive_.push_back(root);
}

void Engine::EndBatch() {
    // Only the outermost EndBatch brings objects to life: with two batches open, the first call
    // lowers the depth from 2 to 1 and returns.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<SceneObject*> batch;
    // Swapped out first, so a callback that opens a batch of its own fills a fresh list instead of
    // the one being walked.
    batch.swap(batch_);
    Bring(batch);
}

// ---- The frame ------------------------------------------------------------------------------------

void Engine::RunFirstFrames() {
    // Behaviours enabled while this runs (pool objects placed by a first frame) get theirs now too.
    for (std::size_t i = 0; i < pendingFirst_.size(); ++i) {
        Behaviour* b = pendingFirst_[i];
        b->pendingFirstFrame_ = false;
        // Switched off again before its turn: it is dropped here, and OnActiveChanged queues it
        // anew at the next activation.
        if (b->started_ || !b->notifiedActive_) continue;
        b->started_ = true;
        // Sets the ready bytes at once, so the behaviour gets its frame step in the same frame as
        // its first-frame callback.
        NoteReady(*b);
        b->OnFirstFrame();
    }
    pendingFirst_.clear();
}

void Engine::Frame(float realDelta) {
    // Objects destroyed last frame stay readable until now, for whoever watched that frame end.
    graveyard_.clear();
    Time::Advance(realDelta);
    const float dt = Time::deltaTime();
    for (EngineSystem* s : systems_) s->BeforeFrame();
    RunFirstFrames();
    for (EngineSystem* s : systems_) s->Physics(dt);

    const std::size_t count = frameSteps_.size();  // behaviours made in this step start next frame
    // Walking by index is sound although steps may create and destroy behaviours: new ones are
    // appended, destroyed ones leave a null, and the list is not compacted until the end of the
    // frame.
    for (std::size_t i = 0; i < count; ++i) {
        if (!frameStepReady_[i]) continue;
        Behaviour* b = frameSteps_[i];
        if (b && b->started_ && b->notifiedActive_) b->OnFrame();
    }
    scheduler_.RunDue();
    const std::size_t lateCount = lateFrameSteps_.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        if (!lateFrameStepReady_[i]) continue;
        Behaviour* b = lateFrameSteps_[i];
        if (b && b->started_ && b->notifiedActive_) b->OnLateFrame();
    }
    for (EngineSystem* s : systems_) s->AfterLateFrame(dt);
    for (EngineSystem* s : systems_) s->Visibility();

    // Requested destroys are carried out before the scene load, so they belong to the scene that
    // asked for them.
    FlushDestroyed();
    if (!pendingScene_.empty()) {
        std::string name;
        // The request is cleared before loading, so a LoadScene call made by the new scene's
        // callbacks is kept for the end of the next frame.
        name.swap(pendingScene_);
        LoadSceneNow(name);
    }
    // Comes after the scene load because unloading leaves gaps as well.
    if (behavioursHaveHoles_) {
        DropStepHoles();
        behavioursHaveHoles_ = false;
    }
    for (EngineSystem* s : systems_) s->EndFrame();
}

void Engine::FlushDestroyed() {
    // The size is read again on each turn, so objects queued by a destroy callback go in this same
    // pass.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyImmediate(*pendingDestroy_[i]);
    pendingDestroy_.clear();
}

// ---- Scenes ---------------------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

void Engine::UnloadScene() {
    std::vector<SceneObject*> roots;
    // Templates are in objects_ too, so their roots go with the scene unless they were kept.
    for (const auto& o : objects_)
        if (!o->parent_ && !o->destroyed_ &&
            std::find(keptAlive_.begin(), keptAlive_.end(), o.get()) == keptAlive_.end())
            roots.push_back(o.get());
    for (SceneObject* r : roots) DestroyImmediate(*r);
    for (EngineSystem* s : systems_) s->SceneUnloaded();
}

bool Engine::LoadSceneNow(const std::string& name) {
    // Looked up before anything is unloaded, so an unknown name leaves the current scene running.
    const SceneInfo* info = SceneRegistry::Find(name);
    if (!info) {
        Log::Warning({"LoadScene: no scene named \"", name, "\""});
        return false;
    }
    UnloadScene();
    activeScene_ = info->name;
    if (observer_) observer_->SceneLoaded(info->name);
    // Seeded after the old scene's destroy callbacks and before the build, so numbers drawn by the
    // old scene do not shift the new scene's sequence.
    if (sceneSeeds_)
        if (const std::optional<std::uint64_t> seed = sceneSeeds_(info->name)) Random::Seed(*seed);
    BeginBatch();
    info->build(*this);
    EndBatch();
    return true;
}

// ---- Queries --------------------------------------------------------------------------------------

void Engine::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    // The callback must not create objects or call DestroyImmediate, since both change the vector
    // being walked. Destroy only queues and is fine here.
    for (const auto& o : objects_)
        if (!o->destroyed_ && !o->isTemplate_) fn(*o);
}

std::size_t Engine::liveObjectCount() const {
    std::size_t n = 0;
    for (const auto& o : objects_) n += !o->destroyed_ && !o->isTemplate_;
    return n;
}

SceneObject* Engine::FindObject(const std::string& name) const {
    // Inactive objects are found too, and among equal names the one created first wins. This
    // compares every object in turn, so the cost grows with the world.
    for (const auto& o : objects_)
        if (!o->destroyed_ && !o->isTemplate_ && o->name_ == name) return o.get();
    return nullptr;
}

}  // namespace vorla
