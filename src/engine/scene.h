// The scene: owns the objects, orders every lifecycle call and runs the frame loop.
//
//   engine::Scene scene;
//   ... CreateObject / AddComponent to build it ...
//   scene.Start();                  // OnCreate of all, then OnActivate of the live ones
//   while (running) scene.Frame(dt); // one frame of real time dt seconds
//   scene.Quit();                   // OnQuit of all, then OnDeactivate of the live ones
//
// One frame, in this order: the input hooks (platform input, UI events, touch events),
// the first-frame calls still due, zero or more fixed ticks on accumulated game time,
// OnFrame, the routines whose waits are over, OnLateFrame, the render hooks, and
// finally the removal of objects destroyed during the frame. Within a phase components
// run in creation order; components created during a phase join from the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"

namespace engine {

// Frame clocks. Game time is real time scaled by timeScale; inside a fixed tick
// deltaTime reads as the tick length.
struct Time {
    float deltaTime = 0.0f;         // game seconds of this frame (or of the tick)
    float unscaledDeltaTime = 0.0f; // real seconds of this frame
    double time = 0.0;              // game seconds since start
    double realtimeSinceStartup = 0.0;
    float fixedDeltaTime = 0.02f; // tick length
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.25f; // longer frames count as this long, so a stall
                                    // does not run dozens of ticks in one frame
    std::uint64_t frameCount = 0;
    bool inFixedTick = false;
};

enum class FramePhase { PlatformInput, UiEvents, TouchEvents, Render };

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects. A new object is active and sits at the root unless given a parent.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of `original` and its subtree, components cloned, under `parent`.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Deactivates the object now and deletes it at the end of the frame.
    void Destroy(GameObject* object);
    const std::vector<GameObject*>& roots() const { return m_Roots; }
    // A root object by name, or a path "Root/Child/Grandchild".
    GameObject* Find(const std::string& path) const;
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        FindAllInto<T>(out, includeInactive);
        return out;
    }
    // FindAll into `out` (cleared first): with a buffer kept between frames, no allocation.
    template <typename T>
    void FindAllInto(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (auto* r : m_Roots)
            r->CollectInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* FindFirst(bool includeInactive = false) const {
        for (auto* r : m_Roots)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // Application lifecycle.
    void Start();
    void Frame(float realDeltaSeconds);
    void NotifyPause(bool paused);
    void Quit();
    bool started() const { return m_Started; }
    bool quitting() const { return m_Quit; }
    // Asked by game code (a Quit button); the app loop reads it and calls Quit().
    void RequestQuit() { m_QuitRequested = true; }
    bool quitRequested() const { return m_QuitRequested; }

    Time& time() { return m_Time; }
    const Time& time() const { return m_Time; }
    Random& random() { return m_Random; }

    // Hooks the platform and renderer put into the frame, called in order of adding.
    // A hook added while its phase runs is first called in the next frame.
    int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(int token);

    // Routines (normally through Component::StartRoutine).
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(const Component& owner);
    int RunningRoutineCount(const Component* owner = nullptr) const;

private:
    friend class GameObject;
    friend class Component;

    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        bool running = false;
        bool cancelled = false;
    };

    void Register(Component* component);
    // Sends OnCreate / OnActivate / OnDeactivate to the subtree after a change of
    // active flags, and stops the routines of objects that went inactive.
    void Refresh(GameObject& root);
    void RefreshComponent(Component& c);
    void CallFirstFrame(Component& c);
    void Resume(RoutineEntry& entry);
    void KillRoutine(RoutineEntry& entry);
    void ResumeRoutines();
    void FlushDestroyed();
    void Compact();
    void RunHooks(FramePhase phase);
    GameObject* CloneInto(const GameObject& original, GameObject* parent);

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<GameObject*> m_Roots;
    std::vector<Component*> m_Components; // creation order; nulls are compacted later
    std::vector<std::unique_ptr<RoutineEntry>> m_Routines;
    struct Hook {
        int token;
        // Shared so that a running hook can be held without copying its function (a copy
        // would allocate every frame) while it removes itself or adds others.
        std::shared_ptr<std::function<void()>> call;
    };
    std::vector<Hook> m_Hooks[4];
    int m_NextHookToken = 0;
    RoutineId m_NextRoutineId = 0;
    int m_Iterating = 0;
    // Refresh's component lists, one per nesting depth (see Refresh).
    std::vector<std::unique_ptr<std::vector<Component*>>> m_RefreshLists;
    std::size_t m_RefreshDepth = 0;
    bool m_PendingDestroy = false;
    bool m_Started = false;
    bool m_Quit = false;
    bool m_QuitRequested = false;
    double m_FixedAccumulator = 0.0;
    Time m_Time;
    Random m_Random;
};

} // namespace engine
