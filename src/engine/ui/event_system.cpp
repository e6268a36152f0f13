// Pointer processing: hits, hover, press, click and drag (rules in pointer.h and
// event_system.h).
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
EventSystem* g_Current = nullptr;

// The enabled handlers of kind H on one object, with their components so that each
// can be checked again right before its call (an earlier call may disable it).
template <typename H>
std::vector<std::pair<Component*, H*>> HandlersOn(const GameObject* o) {
    std::vector<std::pair<Component*, H*>> out;
    for (const auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) out.emplace_back(c.get(), h);
    return out;
}

template <typename H>
GameObject* FindHandlerObject(GameObject* start) {
    for (GameObject* o = start; o; o = o->parent())
        if (!HandlersOn<H>(o).empty()) return o;
    return nullptr;
}

template <typename H, typename F>
void Execute(GameObject* target, F call) {
    if (!target) return;
    for (auto [component, handler] : HandlersOn<H>(target))
        if (component->isActiveAndEnabled()) call(*handler);
}

bool InSubtree(const GameObject* root, const GameObject* object) {
    if (root == object) return true;
    for (const GameObject* child : root->children())
        if (InSubtree(child, object)) return true;
    return false;
}
} // namespace

EventSystem::~EventSystem() {
    if (g_Current == this) g_Current = nullptr;
}

EventSystem* EventSystem::current() {
    return g_Current;
}

void EventSystem::OnCreate() {
    m_Hook.Register(scene(), FramePhase::UiEvents, [this] { ProcessQueue(); });
    // Room for a frame of several fingers in both queue buffers, so input never grows them.
    m_Queue.reserve(kReservedInputs);
    m_Handling.reserve(kReservedInputs);
}

void EventSystem::OnActivate() {
    g_Current = this;
}

void EventSystem::OnDeactivate() {
    if (g_Current == this) g_Current = nullptr;
    m_Queue.clear();
    // Deactivated by a handler in the middle of processing: the pointer being handled
    // must stay valid, so the loop cancels once that call returns.
    if (m_Processing) {
        m_CancelPending = true;
        return;
    }
    if (!scene().quitting()) CancelAll();
    m_Pointers.clear();
}

void EventSystem::QueuePointer(int pointerId, PointerAction action, Vector2 screen) {
    m_Queue.push_back({pointerId, action, screen});
}

bool EventSystem::Alive(const GameObject* object) const {
    if (!object) return false;
    for (const GameObject* root : scene().roots())
        if (InSubtree(root, object)) return true;
    return false;
}

bool EventSystem::Hits(const Graphic* g, Vector2 screen) {
    if (!g->raycastTarget || !g->isDrawn()) return false;
    const Canvas* c = g->canvas();
    if (!c->isActiveAndEnabled()) return false;
    if (!CanvasGroup::AllowsRaycasts(g->gameObject())) return false;
    if (!g->rectTransform()->PosedContains(screen)) return false;
    // A part clipped away by a mask is not there for the pointer either.
    return RectMask2D::Shows(g->gameObject(), screen);
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<Graphic*> all = scene().FindAll<Graphic>();
    std::stable_sort(all.begin(), all.end(), [](const Graphic* a, const Graphic* b) {
        const Canvas* ca = a->canvas();
        const Canvas* cb = b->canvas();
        return (ca ? ca->sortingOrder : 0) < (cb ? cb->sortingOrder : 0);
    });
    std::vector<Graphic*> hits;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Hits(*it, screen)) hits.push_back(*it);
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
    // RaycastAll's first hit, found without sorting or a list of hits: the pointer asks
    // this on every move, and a frame must not allocate. The top is the hit on the
    // highest canvas, the last in scene order among equals.
    scene().FindAllInto<Graphic>(m_Candidates);
    const Graphic* top = nullptr;
    int topOrder = 0;
    for (const Graphic* g : m_Candidates) {
        const Canvas* c = g->canvas();
        const int order = c ? c->sortingOrder : 0;
        if (top && order < topOrder) continue;
        if (!Hits(g, screen)) continue;
        top = g;
        topOrder = order;
    }
    return top ? &const_cast<Graphic*>(top)->gameObject() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_Pointers.find(pointerId);
    if (it == m_Pointers.end() || !it->second.known) return false;
    return RaycastTop(it->second.data.position) != nullptr;
}

void EventSystem::ProcessQueue() {
    if (!isActiveAndEnabled()) {
        m_Queue.clear();
        return;
    }
    // Input queued by the handlers themselves waits for the next frame. The two buffers
    // swap and keep their capacity, so steady input allocates nothing.
    std::vector<Input>& queue = m_Handling;
    queue.clear();
    queue.swap(m_Queue);
    m_Processing = true;
    for (const Input& in : queue) {
        Process(in);
        if (m_CancelPending) break;
    }
    m_Processing = false;
    if (m_CancelPending) {
        m_CancelPending = false;
        CancelAll();
        m_Pointers.clear();
    }
}

void EventSystem::Process(const Input& in) {
    if (in.action == PointerAction::Leave) {
        auto it = m_Pointers.find(in.pointerId);
        if (it == m_Pointers.end()) return;
        if (it->second.pressed) Release(it->second, nullptr);
        UpdateHover(it->second, nullptr);
        m_Pointers.erase(in.pointerId);
        return;
    }

    Pointer& p = m_Pointers[in.pointerId];
    PointerEventData& d = p.data;
    d.pointerId = in.pointerId;
    d.delta = p.known ? in.position - d.position : Vector2{};
    d.position = in.position;
    p.known = true;
    GameObject* hit = RaycastTop(in.position);
    UpdateHover(p, hit);

    switch (in.action) {
    case PointerAction::Down: {
        if (p.pressed) Release(p, hit); // a lost release: end the old press first
        p.pressed = true;
        p.eligibleForClick = true;
        d.pressPosition = in.position;
        d.dragging = false;
        GameObject* down = FindHandlerObject<PointerDownHandler>(hit);
        p.press = down ? down : FindHandlerObject<PointerClickHandler>(hit);
        p.drag = FindHandlerObject<DragHandler>(hit);
        Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
        break;
    }
    case PointerAction::Move: {
        if (!p.pressed || !p.drag) break;
        if (!Alive(p.drag)) {
            p.drag = nullptr;
            break;
        }
        if (!d.dragging) {
            bool threshold = false;
            for (auto [c, h] : HandlersOn<DragHandler>(p.drag))
                threshold = threshold || h->usesDragThreshold();
            const Vector2 moved = in.position - d.pressPosition;
            if (threshold && moved.SqrMagnitude() < dragThreshold * dragThreshold) break;
            d.dragging = true;
            Execute<DragHandler>(p.drag, [&](DragHandler& h) { h.OnBeginDrag(d); });
            // Dragging something else ends the press without a click (a button in a
            // scroll view does not fire when the view is dragged).
            if (p.press != p.drag) {
                if (Alive(p.press))
                    Execute<PointerUpHandler>(p.press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
                p.press = nullptr;
                p.eligibleForClick = false;
            }
        }
        if (Alive(p.drag)) Execute<DragHandler>(p.drag, [&](DragHandler& h) { h.OnDrag(d); });
        break;
    }
    case PointerAction::Up:
        Release(p, hit);
        break;
    case PointerAction::Leave:
        break;
    }
}

void EventSystem::Release(Pointer& p, GameObject* hit) {
    PointerEventData& d = p.data;
    GameObject* press = Alive(p.press) ? p.press : nullptr;
    GameObject* drag = Alive(p.drag) ? p.drag : nullptr;
    const bool dragging = d.dragging;
    const bool eligible = p.eligibleForClick;
    p.pressed = false;
    p.press = p.drag = nullptr;
    p.eligibleForClick = false;
    if (press) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* click = FindHandlerObject<PointerClickHandler>(hit);
    if (press && eligible && click == press)
        Execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
    if (dragging && drag) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
}

void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
    GameObject* old = Alive(p.hovered) ? p.hovered : nullptr;
    p.hovered = hit;
    if (old == hit) return;
    GameObject* common = nullptr;
    for (GameObject* a = hit; a && !common; a = a->parent())
        for (GameObject* b = old; b; b = b->parent())
            if (a == b) {
                common = a;
                break;
            }
    for (GameObject* o = old; o && o != common; o = o->parent())
        Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (GameObject* o = hit; o && o != common; o = o->parent())
        Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::CancelAll() {
    for (auto& [id, p] : m_Pointers) {
        if (p.pressed) Release(p, nullptr);
        UpdateHover(p, nullptr);
    }
}

} // namespace engine
