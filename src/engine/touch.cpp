// Finger tracking and the per-frame touch events (order in touch.h).
#include "engine/touch.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {

namespace {
TouchInput* g_Current = nullptr;
}

TouchInput::~TouchInput() {
    if (g_Current == this) g_Current = nullptr;
}

TouchInput* TouchInput::current() {
    return g_Current;
}

void TouchInput::OnCreate() {
    m_Hook.Register(scene(), FramePhase::TouchEvents, [this] { Process(); });
    // Room for a frame of several fingers, so input never grows the buffers.
    constexpr size_t kReserved = 64;
    m_Queue.reserve(kReserved);
    m_Processing.reserve(kReserved);
    m_Downs.reserve(kReserved);
    m_Ups.reserve(kReserved);
    m_Fingers.reserve(kReserved);
    m_FrameCopy.reserve(kReserved);
}

void TouchInput::OnActivate() {
    g_Current = this;
}

void TouchInput::OnDeactivate() {
    if (g_Current == this) g_Current = nullptr;
    m_Queue.clear();
    m_Fingers.clear();
}

Vector2 TouchInput::ScreenDelta(const std::vector<Finger>& fingers) {
    if (fingers.empty()) return {};
    Vector2 sum{};
    for (const Finger& f : fingers)
        sum += f.screenDelta;
    return sum / static_cast<float>(fingers.size());
}

Finger* TouchInput::Find(int index) {
    for (Finger& f : m_Fingers)
        if (f.index == index && !f.up) return &f;
    return nullptr;
}

bool TouchInput::OverGui(int index) const {
    EventSystem* es = EventSystem::current();
    if (!es || &es->scene() != &scene()) es = scene().FindFirst<EventSystem>();
    return es && es->IsPointerOverGameObject(index);
}

void TouchInput::Process() {
    if (!isActiveAndEnabled()) {
        m_Queue.clear();
        return;
    }
    // 1. A new frame: fingers lifted last frame go; the others start from here.
    std::erase_if(m_Fingers, [](const Finger& f) { return f.up; });
    const float dt = scene().time().unscaledDeltaTime;
    for (Finger& f : m_Fingers) {
        f.down = false;
        f.lastScreenPosition = f.screenPosition;
        f.age += dt;
    }

    // 2. The queued input, in order. Moves and ups of unknown fingers (a mouse that
    // hovers, a release after focus was lost) are dropped.
    // The buffers are members reused frame after frame, so steady play allocates nothing.
    std::vector<Input>& queue = m_Processing;
    queue.clear();
    queue.swap(m_Queue);                  // listeners below queue into the (emptied, kept) other buffer
    std::vector<size_t>& downs = m_Downs; // positions in m_Fingers, which only grows below
    std::vector<size_t>& ups = m_Ups;
    downs.clear();
    ups.clear();
    for (const Input& in : queue) {
        Finger* f = Find(in.index);
        switch (in.kind) {
        case Kind::Down:
            if (f) {
                // The platform lost a release: the old touch ends here.
                Debug::LogWarning("finger down twice without finger up");
                f->up = true;
                ups.push_back(static_cast<size_t>(f - m_Fingers.data()));
            }
            downs.push_back(m_Fingers.size());
            m_Fingers.push_back(
                {in.index, in.position, in.position, in.position, {}, 0.0f, true, false, OverGui(in.index)});
            break;
        case Kind::Move:
            if (f) f->screenPosition = in.position;
            break;
        case Kind::Up:
            if (!f) break;
            f->screenPosition = in.position;
            f->up = true;
            ups.push_back(static_cast<size_t>(f - m_Fingers.data()));
            break;
        }
    }

    // 3. Motion since the previous frame.
    for (Finger& f : m_Fingers)
        f.screenDelta = f.screenPosition - f.lastScreenPosition;

    // 4. Events, on a copy: a listener may queue input, which waits for the next frame.
    std::vector<Finger>& frame = m_FrameCopy;
    frame.assign(m_Fingers.begin(), m_Fingers.end());
    for (size_t i : downs)
        onFingerDown.Invoke(frame[i]);
    for (size_t i : ups)
        onFingerUp.Invoke(frame[i]);
    if (!frame.empty()) onGesture.Invoke(frame);
}

} // namespace engine
