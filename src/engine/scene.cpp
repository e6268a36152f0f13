// Lifecycle order, the frame loop and the routine scheduler.
#include "engine/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/log.h"

namespace engine {

namespace {
// Waits and ticks tolerate this much accumulated rounding of float frame times, so
// that fifty frames of 0.02 s make one second rather than fifty-one frames.
constexpr double kTimeSlack = 1e-5;

// Keeps a phase's list stable: removals while iterating only null entries.
struct IterationGuard {
    // A count rather than a flag, because phases nest: an OnFrame that calls SetActive enters
    // Refresh while the frame's own loop is still open. FlushDestroyed and Compact do nothing
    // until the outermost guard has gone.
    int& depth;
    explicit IterationGuard(int& d) : depth(d) { ++depth; }
    ~IterationGuard() { --depth; }
};
} // namespace

Scene::Scene() = default;

// Sends no lifecycle calls. Routine frames go first, while the components and objects that their
// locals may refer to still exist. m_Components holds plain pointers; the components themselves
// are freed with their objects in the last step.
Scene::~Scene() {
    for (auto& r : m_Routines)
        if (r->handle) r->handle.destroy();
    m_Routines.clear();
    m_Components.clear();
    m_Roots.clear();
    m_Objects.clear();
}

// ---- Objects ------------------------------------------------------------------------

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    m_Objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* obj = m_Objects.back().get();
    if (parent) {
        obj->m_Parent = parent;
        parent->m_Children.push_back(obj);
    } else {
        m_Roots.push_back(obj);
    }
    return obj;
}

// Copies one object and recurses into its children, so components enter m_Components parent first,
// in hierarchy order. No lifecycle call is made here; Instantiate or Start does that afterwards.
GameObject* Scene::CloneInto(const GameObject& original, GameObject* parent) {
    GameObject* copy = CreateObject(original.name(), parent);
    copy->m_ActiveSelf = original.m_ActiveSelf;
    copy->m_Transform.SetLocalPosition(original.m_Transform.localPosition());
    copy->m_Transform.SetLocalRotation(original.m_Transform.localRotation());
    copy->m_Transform.SetLocalScale(original.m_Transform.localScale());
    for (auto& c : original.m_Components) {
        if (c->m_Destroyed) continue;
        // A component that does not override Clone() returns null: debug builds stop at the
        // assert, release builds leave that component out of the copy.
        std::unique_ptr<Component> clone = c->Clone();
        assert(clone && "Instantiate: this component cannot be copied; derive it from engine::Cloneable<T>");
        if (!clone) continue;
        // Copy construction also copies the base class fields, so the clone still points at the
        // original's object and carries its lifecycle flags. Both are reset, or the copy would
        // never get OnCreate. m_Enabled is kept on purpose: a disabled component yields a disabled
        // copy.
        clone->m_Object = copy;
        clone->m_Created = clone->m_Live = clone->m_FirstFrameDone = clone->m_Destroyed = false;
        Component* raw = clone.get();
        copy->m_Components.push_back(std::move(clone));
        copy->ForgetLookups();
        m_Components.push_back(raw); // lifecycle calls come once the whole copy exists
    }
    for (auto* child : original.m_Children)
        if (!child->m_Destroyed) CloneInto(*child, copy);
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    GameObject* copy = CloneInto(original, parent);
    // Before Start the copy only waits in m_Components, and Start brings it to life with the rest.
    if (m_Started) Refresh(*copy);
    return copy;
}

// Ends the object's life in two stages: callbacks and unlinking happen now, freeing waits for
// FlushDestroyed. Once the scene has started, pointers to the object therefore stay readable until
// the end of the frame. A null or already destroyed object is ignored.
void Scene::Destroy(GameObject* object) {
    if (!object || object->m_Destroyed) return;
    // Deactivate first, so the components see OnDeactivate as for any deactivation.
    std::vector<GameObject*> subtree{object};
    // The list grows while it is walked, breadth first, so it is indexed: push_back may move the
    // storage.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* child : subtree[i]->m_Children)
            subtree.push_back(child);
    // The whole subtree is marked before any callback runs, so a Destroy on one of these objects
    // from inside OnDeactivate or OnDestroy returns at once.
    for (auto* o : subtree)
        o->m_Destroyed = true;
    if (m_Started) Refresh(*object);
    for (auto* o : subtree)
        for (auto& c : o->m_Components) {
            if (c->m_Destroyed) continue;
            StopAllRoutines(*c);
            // Only a component that had OnCreate gets OnDestroy; one whose object was never active
            // goes without either. The destroyed flag is set before the call, so lookups made
            // inside OnDestroy no longer find this component.
            const bool created = c->m_Created;
            c->m_Destroyed = true;
            o->ForgetLookups();
            if (created) c->OnDestroy();
        }
    // Only the top object is unlinked from its siblings. The objects below keep their links to
    // each other until they are freed together.
    auto& siblings = object->m_Parent ? object->m_Parent->m_Children : m_Roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    object->m_Parent = nullptr;
    m_PendingDestroy = true;
    if (m_Iterating == 0 && !m_Started) FlushDestroyed();
}

void Scene::FlushDestroyed() {
    if (!m_PendingDestroy || m_Iterating > 0) return;
    m_PendingDestroy = false;
    // The raw pointers are cleared before m_Objects is trimmed, because the test reads the
    // component, which is freed along with its object.
    for (auto& c : m_Components)
        if (c && c->m_Destroyed) c = nullptr;
    Compact();
    std::erase_if(m_Objects, [](const std::unique_ptr<GameObject>& o) { return o->m_Destroyed; });
}

// Drops null components and routine entries whose coroutine is gone. Both shift later elements,
// which would upset a loop by index, hence the wait until nothing iterates.
void Scene::Compact() {
    if (m_Iterating > 0) return;
    std::erase(m_Components, nullptr);
    std::erase_if(m_Routines, [](const std::unique_ptr<RoutineEntry>& r) { return !r->handle; });
}

// Searches from the roots: "Table/Ball" looks for a root "Table", then asks it for "Ball". When
// several roots share the name, the next one is tried if the rest of the path is not found under
// the first.
GameObject* Scene::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto* root : m_Roots) {
        if (root->name() != head) continue;
        if (slash == std::string::npos) return root;
        if (auto* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// ---- Lifecycle ----------------------------------------------------------------------

void Scene::Register(Component* component) {
    m_Components.push_back(component);
    if (m_Started) RefreshComponent(*component);
}

// Brings one component in line with its current state and sends just the calls that the change
// needs, so calling it again without a change sends nothing. Each flag is set before its callback,
// so a refresh nested inside the callback does not repeat it. OnCreate needs only an active
// object; OnActivate also needs the component enabled.
void Scene::RefreshComponent(Component& c) {
    const bool active = c.m_Object->activeInHierarchy() && !c.m_Destroyed;
    if (active && !c.m_Created) {
        c.m_Created = true;
        c.OnCreate();
    }
    // Worked out afresh rather than taken from `active`, since OnCreate may have disabled the
    // component or deactivated its object.
    const bool live = c.m_Enabled && c.m_Created && !c.m_Destroyed && c.m_Object->activeInHierarchy();
    if (live && !c.m_Live) {
        c.m_Live = true;
        c.OnActivate();
    } else if (!live && c.m_Live) {
        c.m_Live = false;
        c.OnDeactivate();
    }
    // Tests the object and not `live`: disabling a component leaves its routines running.
    if (!c.m_Object->activeInHierarchy()) StopAllRoutines(c);
}

namespace {
// The subtree's components in hierarchy order: an object's own, then its children's.
void CollectSubtree(const GameObject& o, std::vector<Component*>& out) {
    for (const auto& c : o.components())
        out.push_back(c.get());
    for (const GameObject* child : o.children())
        CollectSubtree(*child, out);
}
} // namespace

void Scene::Refresh(GameObject& root) {
    // Collect first: the calls below may reparent, activate or destroy objects, and may
    // refresh again inside (an OnActivate that activates another object), so each
    // nesting depth keeps a list of its own, kept between calls: a SetActive during a
    // replay allocates nothing once the lists have grown.
    const std::size_t depth = m_RefreshDepth;
    // The lists sit behind pointers so that a deeper refresh, which may grow m_RefreshLists, does
    // not move the list an outer call is still walking.
    if (m_RefreshLists.size() <= depth) m_RefreshLists.push_back(std::make_unique<std::vector<Component*>>());
    std::vector<Component*>& list = *m_RefreshLists[depth];
    list.clear();
    CollectSubtree(root, list);
    ++m_RefreshDepth;
    struct DepthGuard {
        std::size_t& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{m_RefreshDepth};
    // Callbacks may destroy objects that are in the list. Holding the guard puts off freeing them,
    // so the pointers stay valid and the destroyed flag can be tested.
    IterationGuard guard(m_Iterating);
    // All OnCreate calls of the subtree before any OnActivate, as at start-up.
    for (Component* c : list) {
        if (!c->m_Created && !c->m_Destroyed && c->m_Object->activeInHierarchy()) {
            c->m_Created = true;
            c->OnCreate();
        }
    }
    for (Component* c : list)
        RefreshComponent(*c);
}

void Scene::Start() {
    assert(!m_Started && "Scene::Start called twice");
    // Set before the callbacks, so a component added during them is refreshed by Register itself;
    // the copied list below does not contain it.
    m_Started = true;
    std::vector<Component*> list = m_Components;
    IterationGuard guard(m_Iterating);
    for (Component* c : list) {
        if (c && !c->m_Created && !c->m_Destroyed && c->m_Object->activeInHierarchy()) {
            c->m_Created = true;
            c->OnCreate();
        }
    }
    for (Component* c : list)
        if (c) RefreshComponent(*c);
}

// Runs once in a component's life, as the flag is not cleared on deactivation. Each phase calls it
// first, so a component activated midway through a frame still gets OnFirstFrame before its first
// tick or frame call.
void Scene::CallFirstFrame(Component& c) {
    if (c.m_FirstFrameDone) return;
    c.m_FirstFrameDone = true;
    c.OnFirstFrame();
}

void Scene::Frame(float realDeltaSeconds) {
    if (!m_Started || m_Quit) return;
    if (!(realDeltaSeconds >= 0.0f)) realDeltaSeconds = 0.0f; // NaN or a clock going backwards
    Time& t = m_Time;
    t.unscaledDeltaTime = realDeltaSeconds;
    t.realtimeSinceStartup += realDeltaSeconds;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 0.5, a 0.4 s hitch
    // advances game time by 0.05 s. The unscaled times above keep the full 0.4 s.
    t.deltaTime = std::min(realDeltaSeconds, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    RunHooks(FramePhase::PlatformInput);
    RunHooks(FramePhase::UiEvents);
    RunHooks(FramePhase::TouchEvents);

    // Each phase visits the components that existed when it began; a call that
    // deactivates another component is seen by the liveness test of the next visit.
    auto forEachLive = [this](auto&& call) {
        IterationGuard guard(m_Iterating);
        const size_t n = m_Components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_Components[i];
            if (c && c->m_Live) call(*c);
        }
    };

    forEachLive([this](Component& c) { CallFirstFrame(c); });

    m_FixedAccumulator += t.deltaTime;
    const float frameDelta = t.deltaTime;
    // Runs as many fixed ticks as the gathered time holds and carries the rest over. With a step
    // of 0.02, a frame of 0.05 s ticks twice and leaves 0.01. A step of 0 or less turns ticks off
    // instead of looping forever.
    while (t.fixedDeltaTime > 0.0f && m_FixedAccumulator + kTimeSlack >= t.fixedDeltaTime) {
        m_FixedAccumulator -= t.fixedDeltaTime;
        t.inFixedTick = true;
        // Code that reads deltaTime during a tick sees the fixed step; the frame's own value is
        // put back afterwards. `time` does not move between ticks.
        t.deltaTime = t.fixedDeltaTime;
        forEachLive([this](Component& c) {
            CallFirstFrame(c);
            // m_Live is tested again because OnFirstFrame may have deactivated the component.
            if (c.m_Live) c.OnFixedTick();
        });
        t.inFixedTick = false;
        t.deltaTime = frameDelta;
    }
    // The slack lets a tick run slightly early, which can leave a tiny negative remainder.
    if (m_FixedAccumulator < 0.0) m_FixedAccumulator = 0.0;

    forEachLive([this](Component& c) {
        CallFirstFrame(c);
        if (c.m_Live) c.OnFrame();
    });
    ResumeRoutines();
    forEachLive([this](Component& c) {
        CallFirstFrame(c);
        if (c.m_Live) c.OnLateFrame();
    });
    RunHooks(FramePhase::Render);

    FlushDestroyed();
    // FlushDestroyed returns early when no object was destroyed, so finished routines need this
    // separate sweep.
    Compact();
}

// Reaches each created component, even a disabled one or one on an inactive object.
void Scene::NotifyPause(bool paused) {
    std::vector<Component*> list = m_Components;
    IterationGuard guard(m_Iterating);
    for (Component* c : list)
        if (c && c->m_Created && !c->m_Destroyed) c->OnPause(paused);
}

void Scene::Quit() {
    if (m_Quit) return;
    m_Quit = true;
    std::vector<Component*> list = m_Components;
    {
        IterationGuard guard(m_Iterating);
        // Every OnQuit comes before the first OnDeactivate, so quit handlers still find the other
        // components live. OnDestroy is not sent here.
        for (Component* c : list)
            if (c && c->m_Created && !c->m_Destroyed) c->OnQuit();
        for (Component* c : list) {
            if (c && c->m_Live) {
                c->m_Live = false;
                c->OnDeactivate();
            }
        }
    }
    for (auto& r : m_Routines)
        KillRoutine(*r);
    Compact();
}

int Scene::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    const int token = ++m_NextHookToken;
    m_Hooks[static_cast<int>(phase)].push_back(
        {token, std::make_shared<std::function<void()>>(std::move(hook))});
    return token;
}

void Scene::RemovePhaseHook(int token) {
    // The entry stays in place without a function, so the indices of a running RunHooks hold. An
    // unknown token matches nothing.
    for (auto& list : m_Hooks)
        for (auto& h : list)
            if (h.token == token) h.call.reset(); // swept after the phase, never mid-loop
}

void Scene::RunHooks(FramePhase phase) {
    auto& list = m_Hooks[static_cast<int>(phase)];
    // By index over the count at the start: a hook may add hooks, which would
    // invalidate iterators, and those wait for the next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (!list[i].call) continue;
        const std::shared_ptr<std::function<void()>> call = list[i].call; // it may remove itself
        (*call)();
    }
    std::erase_if(list, [](const Hook& h) { return !h.call; });
}

// ---- Routines -----------------------------------------------------------------------

void Routine::promise_type::Awaiter::await_suspend(Handle) noexcept {
    Scene* scene = promise->scene;
    assert(scene && "a routine awaited before it was started: call StartRoutine(routine)");
    promise->wait = kind;
    promise->suspendFrame = scene->time().frameCount;
    promise->wakeTime = scene->time().time + static_cast<double>(seconds);
}

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
    // On refusal the routine is still owned by the parameter, whose destructor frees the coroutine
    // without running any of its body.
    if (!owner.m_Object || !owner.m_Object->activeInHierarchy() || owner.m_Destroyed || m_Quit) {
        Debug::LogWarning("routine not started: its object is inactive", owner);
        return 0;
    }
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    // Must be set before the first resume, since the first co_await reads the clock through it.
    h.promise().scene = this;
    m_Routines.push_back(std::make_unique<RoutineEntry>(RoutineEntry{h, &owner, ++m_NextRoutineId}));
    RoutineEntry* entry = m_Routines.back().get();
    const RoutineId id = entry->id;
    Resume(*entry); // entry stays valid: entries are heap-allocated and compacted only when idle
    // The routine may already have finished inside Resume. Its id is still returned, and stopping
    // it then has no effect.
    return id;
}

void Scene::Resume(RoutineEntry& entry) {
    entry.running = true;
    {
        IterationGuard guard(m_Iterating); // a nested stop must not free this entry
        entry.handle.resume();
    }
    entry.running = false;
    // A finished coroutine stays suspended at its end, so its frame has to be destroyed here. The
    // same line carries out a stop that was requested while it ran.
    if (entry.cancelled || entry.handle.done()) KillRoutine(entry);
}

void Scene::KillRoutine(RoutineEntry& entry) {
    if (!entry.handle) return;
    // A coroutine may be destroyed only while suspended, and a routine can stop itself, for
    // instance by deactivating its own object.
    if (entry.running) {
        entry.cancelled = true; // destroyed when it next suspends
        return;
    }
    entry.handle.destroy();
    // The empty handle marks the entry as dead for later loops and for Compact, which removes it.
    entry.handle = {};
}

void Scene::StopRoutine(RoutineId id) {
    for (auto& r : m_Routines)
        if (r->id == id) KillRoutine(*r);
}

void Scene::StopAllRoutines(const Component& owner) {
    for (auto& r : m_Routines)
        if (r->owner == &owner) KillRoutine(*r);
}

// A null owner counts the routines of all components.
int Scene::RunningRoutineCount(const Component* owner) const {
    int n = 0;
    for (auto& r : m_Routines)
        if (r->handle && !r->cancelled && (!owner || r->owner == owner)) ++n;
    return n;
}

void Scene::ResumeRoutines() {
    IterationGuard guard(m_Iterating);
    // Routines started during this phase wait for the next one.
    const size_t n = m_Routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = *m_Routines[i];
        if (!r.handle || r.running || r.cancelled) continue;
        const auto& p = r.handle.promise();
        bool due = false;
        switch (p.wait) {
        case Routine::WaitKind::Seconds:
            due = m_Time.time + kTimeSlack >= p.wakeTime;
            break;
        case Routine::WaitKind::Frame:
            // Strictly greater: a NextFrame reached in OnFrame of frame 10 is passed over by that
            // frame's routine phase and resumes in frame 11.
            due = m_Time.frameCount > p.suspendFrame;
            break;
        case Routine::WaitKind::None:
            due = false;
            break;
        }
        if (due) Resume(r);
    }
}

} // namespace engine
