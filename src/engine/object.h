// Scene objects, their transforms and the components on them.
//
//   engine::Scene scene;
//   engine::GameObject* table = scene.CreateObject("Table");
//   auto* ball = table->AddComponent<Ball>();          // any engine::Component subclass
//   ball->gameObject().SetActive(false);               // OnDeactivate, routines stopped
//
// An object is active in the hierarchy when it and all its parents are active.
// Components get their lifecycle calls only from the Scene (see scene.h for the order).
// Coordinates are left-handed with y up; Euler angles are degrees applied z, x, then y.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class Scene;
class GameObject;
class Component;

// Column-major 4x4 matrix, as GL expects it.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
};

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_Owner(&owner) {}

    Vector3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 p) { m_LocalPosition = p; }
    Quaternion localRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion q) { m_LocalRotation = q; }
    Vector3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 s) { m_LocalScale = s; }
    Vector3 localEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { m_LocalRotation = Quaternion::Euler(degrees); }

    // World space.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Each angle in [0, 360).
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    // Turns the object so that forward points at the target, keeping `up` up.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) {
        LookAt(target.position(), worldUp);
    }

    Matrix4x4 localToWorldMatrix() const;
    GameObject& gameObject() const { return *m_Owner; }

private:
    GameObject* m_Owner;
    Vector3 m_LocalPosition{};
    Quaternion m_LocalRotation{};
    Vector3 m_LocalScale{1.0f, 1.0f, 1.0f};
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;

    GameObject& gameObject() const {
        assert(m_Object && "component has no object: create components with GameObject::AddComponent");
        return *m_Object;
    }
    Transform& transform() const;
    Scene& scene() const;
    // The object, or null for a component not yet attached (for messages about it).
    const GameObject* objectOrNull() const { return m_Object; }

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: it receives frame calls.
    bool isActiveAndEnabled() const;

    // Lifecycle, called only by the Scene.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnFixedTick() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnQuit() {}

    // A copy of this component's fields for Scene::Instantiate. References to other
    // components are copied as they are. Derive from engine::Cloneable<T> to get one.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Starts a routine owned by this component; its first steps run before this
    // returns. Refused (with a log line) when the object is inactive in the hierarchy.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    // Stops every routine this component started, and only those.
    void StopAllRoutines();

protected:
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

private:
    friend class Scene;
    friend class GameObject;
    GameObject* m_Object = nullptr;
    bool m_Enabled = true;
    bool m_Created = false; // OnCreate has run
    bool m_Live = false;    // OnActivate has run without a matching OnDeactivate
    bool m_FirstFrameDone = false;
    bool m_Destroyed = false;
};

// Gives a component a Clone() that copy-constructs it.
template <typename Derived, typename Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    Scene& scene() const { return *m_Scene; }
    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    // Activating or deactivating sends the lifecycle calls to the whole subtree.
    void SetActive(bool active);

    GameObject* parent() const { return m_Parent; }
    const std::vector<GameObject*>& children() const { return m_Children; }
    // Reparents; the world pose is kept when worldPositionStays, else the local one.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    // Order among its siblings (or the roots), which is also hierarchy order for
    // lookups and drawing order for UI: later siblings are drawn on top.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index); // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Child by name, or by a path of names separated by '/'.
    GameObject* Find(const std::string& path) const;
    bool IsDescendantOf(const GameObject& ancestor) const;
    bool destroyed() const { return m_Destroyed; }

    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    // The first live component of type T (or implementing T). Remembered per type until
    // a component is added or destroyed: the renderer asks thousands of these a frame,
    // and a dynamic_cast each costs more than the rest of the walk.
    template <typename T>
    T* GetComponent() const {
        const std::size_t slot = LookupSlot<std::remove_cv_t<T>>();
        const std::uint64_t bit = slot < kLookupSlots ? std::uint64_t{1} << slot : 0;
        if (m_LookupsKnown & bit) return static_cast<T*>(const_cast<void*>(m_Lookups[slot]));
        T* found = nullptr;
        bool several = false;
        for (auto& c : m_Components)
            if (!c->m_Destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if (found) {
                        several = true;
                        break;
                    }
                    found = t;
                }
        if (bit) {
            m_Lookups[slot] = static_cast<const void*>(found);
            m_LookupsKnown |= bit;
            m_LookupsSeveral = several ? m_LookupsSeveral | bit : m_LookupsSeveral & ~bit;
        }
        return found;
    }
    // Calls visit(T&) for each live component of type T (or implementing T), in order.
    // An object with at most one (nearly every one) costs a remembered lookup, no cast.
    template <typename T, typename F>
    void ForEachComponent(F&& visit) const {
        T* first = GetComponent<T>();
        if (!first) return;
        const std::size_t slot = LookupSlot<std::remove_cv_t<T>>();
        if (slot < kLookupSlots && !(m_LookupsSeveral & (std::uint64_t{1} << slot))) {
            visit(*first);
            return;
        }
        for (auto& c : m_Components)
            if (!c->m_Destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) visit(*t);
    }
    // This object, then its parents; inactive objects are skipped unless asked. An
    // object is active in the hierarchy exactly when it lies above every inactive one,
    // so the walk starts above the highest inactive object.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        const GameObject* start = this;
        if (!includeInactive)
            for (const GameObject* o = this; o; o = o->m_Parent)
                if (!o->m_ActiveSelf || o->m_Destroyed) start = o->m_Parent;
        for (const GameObject* o = start; o; o = o->m_Parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // Every component of type T (or implementing interface T) in this subtree, in
    // hierarchy order: an object's components, then its children depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The first of GetComponentsInChildren, found without building the list.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return FirstInSubtree<T>(includeInactive);
    }

private:
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        CollectInSubtree<T>(out, includeInactive);
    }
    // Below an object active in the hierarchy (or with includeInactive), a child is
    // active in the hierarchy exactly when its own flags say so: no walk up per object.
    bool ActiveBelowActiveParent() const { return m_ActiveSelf && !m_Destroyed; }
    template <typename T>
    void CollectInSubtree(std::vector<T*>& out, bool includeInactive) const {
        ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        for (auto* child : m_Children)
            if (includeInactive || child->ActiveBelowActiveParent())
                child->CollectInSubtree<T>(out, includeInactive);
    }
    template <typename T>
    T* FirstInSubtree(bool includeInactive) const {
        if (T* t = GetComponent<T>()) return t;
        for (auto* child : m_Children)
            if (includeInactive || child->ActiveBelowActiveParent())
                if (T* t = child->FirstInSubtree<T>(includeInactive)) return t;
        return nullptr;
    }

    // What GetComponent found for each type asked (null: none), by the type's slot: each
    // type asked for gets the next slot on its first lookup. The game asks for a few
    // dozen types; a type past the last slot is looked up every time.
    static constexpr std::size_t kLookupSlots = 64;
    static std::size_t NextLookupSlot();
    template <typename T>
    static std::size_t LookupSlot() {
        static const std::size_t slot = NextLookupSlot();
        return slot;
    }
    // Called whenever the list of live components changes.
    void ForgetLookups() const { m_LookupsKnown = 0; }

    Scene* m_Scene;
    std::string m_Name;
    Transform m_Transform;
    bool m_ActiveSelf = true;
    bool m_Destroyed = false;
    GameObject* m_Parent = nullptr;
    std::vector<GameObject*> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    mutable std::uint64_t m_LookupsKnown = 0;   // bit i: m_Lookups[i] holds the answer
    mutable std::uint64_t m_LookupsSeveral = 0; // bit i: the object has more than one
    mutable std::array<const void*, kLookupSlots> m_Lookups;
};

inline Transform& Component::transform() const {
    return gameObject().transform();
}
inline Scene& Component::scene() const {
    return gameObject().scene();
}

} // namespace engine
