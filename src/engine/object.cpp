// Transforms, objects and component helpers; the lifecycle itself lives in scene.cpp.
#include "engine/object.h"

#include <algorithm>
#include <atomic>

#include "engine/scene.h"

namespace engine {

// ---- Matrix4x4 ------------------------------------------------------------------

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // Expects a unit quaternion. Storage is column-major, m[column * 4 + row]: a yaw of 90 degrees
    // (y = w = 0.7071) at scale 1 gives column 2 = (1, 0, 0), so +z turns to +x.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    // Column 0, 1, 2: the rotated, scaled axes; column 3: translation.
    r.m[0] = (1.0f - 2.0f * (y * y + z * z)) * s.x;
    r.m[1] = (2.0f * (x * y + w * z)) * s.x;
    r.m[2] = (2.0f * (x * z - w * y)) * s.x;
    r.m[3] = 0.0f;
    r.m[4] = (2.0f * (x * y - w * z)) * s.y;
    r.m[5] = (1.0f - 2.0f * (x * x + z * z)) * s.y;
    r.m[6] = (2.0f * (y * z + w * x)) * s.y;
    r.m[7] = 0.0f;
    r.m[8] = (2.0f * (x * z + w * y)) * s.z;
    r.m[9] = (2.0f * (y * z - w * x)) * s.z;
    r.m[10] = (1.0f - 2.0f * (x * x + y * y)) * s.z;
    r.m[11] = 0.0f;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1.0f;
    return r;
}

// The product applies o first and this matrix second when it transforms a point.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

// Treats p as having w = 1, so the translation counts; the bottom row is not read and nothing is
// divided by w.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// ---- Transform ------------------------------------------------------------------

namespace {
Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Undoes Scale axis by axis. An axis with zero scale yields 0 instead of infinity or NaN, since
// its original coordinate cannot be recovered.
Vector3 Unscale(Vector3 a, Vector3 b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f};
}
// Multiplies scales per axis up to the root and leaves the rotations between levels out.
Vector3 LossyScale(const Transform& t) {
    Vector3 s = t.localScale();
    for (GameObject* p = t.gameObject().parent(); p; p = p->parent())
        s = Scale(s, p->transform().localScale());
    return s;
}
} // namespace

Vector3 Transform::position() const {
    GameObject* parent = m_Owner->parent();
    if (!parent) return m_LocalPosition;
    const Transform& pt = parent->transform();
    // Scale, then rotate, then translate, recursing up to the root. With a parent at (10, 0, 0),
    // scale 2 and yaw 90, local (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0).
    return pt.position() + pt.rotation() * Scale(m_LocalPosition, LossyScale(pt));
}

void Transform::SetPosition(Vector3 p) {
    GameObject* parent = m_Owner->parent();
    if (!parent) {
        m_LocalPosition = p;
        return;
    }
    const Transform& pt = parent->transform();
    // The steps of position() undone in reverse order: (12, 0, 0) under the same parent goes to
    // (2, 0, 0), (0, 0, 2) and back to (0, 0, 1).
    m_LocalPosition = Unscale(pt.rotation().Inverse() * (p - pt.position()), LossyScale(pt));
}

Quaternion Transform::rotation() const {
    GameObject* parent = m_Owner->parent();
    if (!parent) return m_LocalRotation;
    return parent->transform().rotation() * m_LocalRotation;
}

void Transform::SetRotation(Quaternion q) {
    GameObject* parent = m_Owner->parent();
    if (!parent) {
        m_LocalRotation = q;
        return;
    }
    // Inverse() only negates the vector part, which holds for unit quaternions; normalising keeps
    // rounding errors from building up over repeated calls.
    m_LocalRotation = (parent->transform().rotation().Inverse() * q).Normalized();
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 dir = target - position();
    if (dir.SqrMagnitude() == 0.0f) return; // nowhere to look: keep the rotation
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    GameObject* parent = m_Owner->parent();
    return parent ? parent->transform().localToWorldMatrix() * local : local;
}

// ---- Component ------------------------------------------------------------------

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // The flag is already changed here, so the scene refreshes against the new state. Before the
    // scene starts, or without an object, only the flag changes.
    if (m_Object && m_Object->scene().started()) m_Object->scene().RefreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_Object && m_Enabled && !m_Destroyed && m_Object->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return scene().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    scene().StopRoutine(id);
}
void Component::StopAllRoutines() {
    scene().StopAllRoutines(*this);
}

// ---- GameObject -----------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name)
    : m_Scene(&scene), m_Name(std::move(name)), m_Transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // The walk starts at the object itself, so one inactive or destroyed link anywhere up to the
    // root is enough for false.
    for (const GameObject* o = this; o; o = o->m_Parent)
        if (!o->m_ActiveSelf || o->m_Destroyed) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active || m_Destroyed) return;
    m_ActiveSelf = active;
    if (m_Scene->started()) m_Scene->Refresh(*this);
}

// Starts at the parent, so an object is not its own descendant; SetParent therefore tests parent
// != this separately.
bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* o = m_Parent; o; o = o->m_Parent)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // Callers must keep this rule in builds without asserts too: the walks up m_Parent end only at
    // a null parent.
    assert((!parent || (parent != this && !parent->IsDescendantOf(*this))) &&
           "SetParent would make a cycle: pick a parent outside this object's subtree");
    // The world pose depends on the parent chain, so it must be read before m_Parent changes.
    const Vector3 worldPos = m_Transform.position();
    const Quaternion worldRot = m_Transform.rotation();
    // An object without a parent is listed in the scene's roots, so exactly one of the two lists
    // is edited on each side of the move.
    auto& from = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    m_Parent = parent;
    (parent ? parent->m_Children : m_Scene->m_Roots).push_back(this);
    if (worldPositionStays) {
        // Both setters now convert through the new parent. The local scale is left as it was, so
        // the world size can change with the parent's scale.
        m_Transform.SetPosition(worldPos);
        m_Transform.SetRotation(worldRot);
    }
    // New ancestors can change whether this object is active in the hierarchy, even though its own
    // flag did not change.
    if (m_Scene->started()) m_Scene->Refresh(*this);
}

int GameObject::GetSiblingIndex() const {
    const auto& siblings = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return; // destroyed: no longer among its siblings
    siblings.erase(it);
    // The index counts places after the removal: moving A to 1 in [A, B, C] leaves [B, C], then
    // gives [B, A, C]. Values past the end clamp to the last place.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void GameObject::SetAsLastSibling() {
    const auto& siblings = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    // The size still includes this object, so it is one too high once SetSiblingIndex has taken
    // the object out; the clamp there brings it to the end.
    SetSiblingIndex(static_cast<int>(siblings.size()));
}

GameObject* GameObject::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto* child : m_Children) {
        if (child->m_Name != head) continue;
        if (slash == std::string::npos) return child;
        // Siblings may share a name, so a miss below one match goes on to the next: "a/b" is found
        // under a second "a" when the first has no "b".
        if (auto* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::size_t GameObject::NextLookupSlot() {
    static std::atomic<std::size_t> next{0};
    // Relaxed order is enough, as callers need only distinct numbers and no other data is
    // published through the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    assert(!m_Destroyed && "AddComponent on a destroyed object: keep the object alive or create a new one");
    component->m_Object = this;
    // Taken before the move empties component: the object keeps ownership and the scene gets the
    // plain pointer. The back link is set first, so it is in place when Register runs.
    Component* raw = component.get();
    m_Components.push_back(std::move(component));
    ForgetLookups();
    m_Scene->Register(raw);
}

} // namespace engine
