// Component lookups remember their answers per object; these tests change the scene
// after a lookup (add, destroy, deactivate, reparent, copy) and compare every lookup
// with a plain scan of the components, so a stale answer fails. Also the warnings that
// name the component at fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

using engine::Component;
using engine::GameObject;
using engine::Scene;

namespace {

// An interface and two components implementing it, one of them twice derived, so
// lookups by interface and by base class are both exercised.
class Tagged {
public:
    virtual ~Tagged() = default;
    virtual int tag() const = 0;
};
class Plain : public engine::Cloneable<Plain> {};
class First : public engine::Cloneable<First>, public Tagged {
public:
    int tag() const override { return 1; }
};
class Second : public engine::Cloneable<Second, First> {
public:
    int tag() const override { return 2; }
};

// The lookup as the scene defines it, without any memory of earlier answers. (Only
// objects not destroyed are asked, and a component is destroyed only with its object.)
template <typename T>
T* Scan(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
T* ScanInParent(const GameObject& o, bool includeInactive) {
    for (const GameObject* a = &o; a; a = a->parent())
        if (includeInactive || a->activeInHierarchy())
            if (T* t = Scan<T>(*a)) return t;
    return nullptr;
}

template <typename T>
void ScanInChildren(const GameObject& o, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const GameObject* child : o.children())
        ScanInChildren<T>(*child, includeInactive, out);
}

// Whether `o` is still one of the scene's objects, found by walking the hierarchy (the
// pointer is compared, never followed).
bool InTree(const GameObject& from, const GameObject* o) {
    if (&from == o) return true;
    for (const GameObject* child : from.children())
        if (InTree(*child, o)) return true;
    return false;
}
bool InScene(const Scene& scene, const GameObject* o) {
    for (const GameObject* r : scene.roots())
        if (InTree(*r, o)) return true;
    return false;
}

// Every lookup of every type on every object, against the scan.
void ExpectLookupsMatchTheScan(const Scene& scene, const std::vector<GameObject*>& objects,
                               const std::string& when) {
    SCOPED_TRACE(when);
    for (const GameObject* o : objects) {
        if (o->destroyed()) continue;
        SCOPED_TRACE(o->name());
        EXPECT_EQ(o->GetComponent<Plain>(), Scan<Plain>(*o));
        EXPECT_EQ(o->GetComponent<First>(), Scan<First>(*o));
        EXPECT_EQ(o->GetComponent<Second>(), Scan<Second>(*o));
        EXPECT_EQ(o->GetComponent<Tagged>(), Scan<Tagged>(*o));
        EXPECT_EQ(o->GetComponent<const Tagged>(), Scan<const Tagged>(*o));
        for (bool inactive : {false, true}) {
            EXPECT_EQ(o->GetComponentInParent<Tagged>(inactive), ScanInParent<Tagged>(*o, inactive));
            EXPECT_EQ(o->GetComponentInParent<Plain>(inactive), ScanInParent<Plain>(*o, inactive));
            std::vector<Tagged*> want;
            ScanInChildren<Tagged>(*o, inactive, want);
            EXPECT_EQ(o->GetComponentsInChildren<Tagged>(inactive), want);
            EXPECT_EQ(o->GetComponentInChildren<Tagged>(inactive), want.empty() ? nullptr : want.front());
        }
    }
    std::vector<First*> all;
    for (const GameObject* r : scene.roots())
        ScanInChildren<First>(*r, false, all);
    EXPECT_EQ(scene.FindAll<First>(), all);
}

struct LookupCase {
    const char* name;
    // Changes the scene built below: root > mid > leaf, and a second root "other".
    std::function<void(Scene&, GameObject* root, GameObject* mid, GameObject* leaf, GameObject* other)>
        change;
};

class LookupAfterChange : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupAfterChange, EveryLookupMatchesAPlainScan) {
    Scene scene;
    GameObject* root = scene.CreateObject("Root");
    GameObject* mid = scene.CreateObject("Mid", root);
    GameObject* leaf = scene.CreateObject("Leaf", mid);
    GameObject* other = scene.CreateObject("Other");
    root->AddComponent<Second>();
    mid->AddComponent<Plain>();
    leaf->AddComponent<Plain>();
    other->AddComponent<First>();
    scene.Start();
    const std::vector<GameObject*> objects{root, mid, leaf, other};
    // Ask first, so every answer is remembered before the change.
    ExpectLookupsMatchTheScan(scene, objects, "before");
    GetParam().change(scene, root, mid, leaf, other);
    std::vector<GameObject*> now = objects;
    for (GameObject* r : scene.roots())
        for (GameObject* c : r->children())
            now.push_back(c); // copies made by the change
    ExpectLookupsMatchTheScan(scene, now, "after");
    scene.Frame(0.02f); // destroyed objects go at the end of the frame
    // Only the objects still in the scene: a destroyed one is freed now and must not be read.
    std::vector<GameObject*> live;
    for (GameObject* o : objects)
        if (InScene(scene, o)) live.push_back(o);
    ExpectLookupsMatchTheScan(scene, live, "a frame later");
}

const LookupCase kLookupCases[] = {
    {"AddAfterAMiss",
     [](Scene&, GameObject*, GameObject* mid, GameObject*, GameObject*) { mid->AddComponent<First>(); }},
    {"AddASecondOfAKind",
     [](Scene&, GameObject* root, GameObject*, GameObject*, GameObject*) { root->AddComponent<First>(); }},
    {"DestroyTheFoundObject",
     [](Scene& scene, GameObject*, GameObject*, GameObject*, GameObject* other) { scene.Destroy(other); }},
    {"DestroyAParent",
     [](Scene& scene, GameObject*, GameObject* mid, GameObject*, GameObject*) { scene.Destroy(mid); }},
    {"DeactivateTheParentWithTheAnswer",
     [](Scene&, GameObject* root, GameObject*, GameObject*, GameObject*) { root->SetActive(false); }},
    {"DeactivateTheMiddle",
     [](Scene&, GameObject*, GameObject* mid, GameObject*, GameObject*) { mid->SetActive(false); }},
    {"ReparentUnderAnotherAnswer",
     [](Scene&, GameObject*, GameObject* mid, GameObject*, GameObject* other) { mid->SetParent(other); }},
    {"ReparentToTheRoot",
     [](Scene&, GameObject*, GameObject*, GameObject* leaf, GameObject*) { leaf->SetParent(nullptr); }},
    {"CopyASubtree", [](Scene& scene, GameObject* root, GameObject*, GameObject*,
                        GameObject* other) { scene.Instantiate(*root, other); }},
    {"DisableAComponent", [](Scene&, GameObject* root, GameObject*, GameObject*,
                             GameObject*) { root->GetComponent<Second>()->SetEnabled(false); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, LookupAfterChange, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// More types than the lookup remembers: those past the last slot are asked every time
// and still answer right, before and after a change.
template <int N>
class Numbered : public engine::Cloneable<Numbered<N>> {};

template <int N>
void ExpectNumberedFound(const GameObject& o) {
    EXPECT_EQ(o.GetComponent<Numbered<N>>(), Scan<Numbered<N>>(o)) << "type " << N;
}
template <int... N>
void ExpectEveryNumberedFound(const GameObject& o, std::integer_sequence<int, N...>) {
    (ExpectNumberedFound<N>(o), ...);
}

TEST(ComponentLookup, MoreTypesThanSlotsStillAnswerRight) {
    Scene scene;
    GameObject* o = scene.CreateObject("Many");
    scene.Start();
    constexpr auto kTypes = std::make_integer_sequence<int, 80>{};
    ExpectEveryNumberedFound(*o, kTypes); // all missing
    o->AddComponent<Numbered<3>>();
    o->AddComponent<Numbered<77>>();
    ExpectEveryNumberedFound(*o, kTypes);
    EXPECT_NE(o->GetComponent<Numbered<77>>(), nullptr);
}

} // namespace

namespace {

namespace deeper::still {
class Nested : public engine::Cloneable<Nested> {};
} // namespace deeper::still

// Warnings name the object at fault and the component's type as written in code.
TEST(ComponentWarnings, NameTheObjectAndTheTypeWithoutItsNamespaces) {
    Scene scene;
    GameObject* cue = scene.CreateObject("CueBall");
    const struct {
        const Component* at;
        const char* want;
    } cases[] = {
        {cue->AddComponent<Plain>(), "slipped on 'CueBall' (Plain)"},
        {cue->AddComponent<deeper::still::Nested>(), "slipped on 'CueBall' (Nested)"},
        {cue->AddComponent<Numbered<7>>(), "slipped on 'CueBall' (Numbered<7>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Debug::AtComponent("slipped", *c.at), c.want);
    const Second loose; // not attached to any object yet
    EXPECT_EQ(engine::Debug::AtComponent("slipped", loose), "slipped on no object (Second)");

    engine::LogCapture log;
    engine::Debug::LogWarning("audio source has no clip", *cases[0].at);
    engine::Debug::LogError("camera projection is degenerate", *cases[1].at);
    EXPECT_EQ(log.Entries(),
              (std::vector<engine::LogEntry>{
                  {engine::LogLevel::Warning, "audio source has no clip on 'CueBall' (Plain)"},
                  {engine::LogLevel::Error, "camera projection is degenerate on 'CueBall' (Nested)"}}));
}

} // namespace
