// The replay from above: the paths read from the shot's records and laid out as
// turned UI rects over the top-down camera's picture; see replay_top_view.h.
#include "player/replay_top_view.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log.h"
#include "simulation/ball.h"
#include "simulation/pocket.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker {

using engine::Vector2;
using engine::Vector3;

namespace {

// A path as drawn: its positions up to the first that lies in a pocket (a potted
// ball's records run on under the table), thinned to points at least `spacing` apart,
// the last one kept.
void Draft(const std::vector<Vector2>& positions, const std::vector<Physic::Pocket*>& pockets, float spacing,
           std::vector<Vector2>& out) {
    out.clear();
    for (const Vector2 p : positions) {
        if (out.empty() || (p - out.back()).Magnitude() >= spacing) out.push_back(p);
        const bool potted = std::any_of(pockets.begin(), pockets.end(),
                                        [&](const Physic::Pocket* k) { return k->CheckBallGoal(p); });
        if (potted) {
            if (!(out.back() == p)) out.push_back(p);
            return;
        }
    }
    if (!positions.empty() && !(out.back() == positions.back())) out.push_back(positions.back());
}

std::vector<Vector2> Positions(const Physic::BallPath& path) {
    std::vector<Vector2> out;
    out.reserve(path.size());
    for (const Physic::BallStat& s : path)
        out.push_back(s.Position);
    return out;
}

} // namespace

void ReplayTopView::Press() {
    assert(View && Engine && Player && Lines &&
           "ReplayTopView: set View, Engine, Player and Lines in the scene");
    if (Player->CurrentPlayerState() != PlayerState::Played) {
        engine::Debug::LogWarning("Top view: no shot struck yet; press Play first");
        return;
    }
    if (!View->On()) {
        ReadPaths();
        View->Enter();
        Lines->gameObject().SetActive(true);
        if (Caption) Caption->text = kAgainCaption;
    }
    Engine->ReplayAgain(kReplayDelay);
    Layout();
}

void ReplayTopView::Close() {
    if (View) View->Leave();
    if (Lines) Lines->gameObject().SetActive(false);
    if (Caption) Caption->text = kCaption;
}

void ReplayTopView::ReadPaths() {
    const Physic::Ball* white = Engine->WhiteBall();
    const Physic::Ball* object = Player->ObjectBall();
    const std::vector<Physic::Pocket*>& pockets = Engine->Pockets;
    Draft(Positions(white->SimulationPath), pockets, kPointSpacing, m_Paths[0]);
    Draft(object ? Positions(object->SimulationPath) : std::vector<Vector2>{}, pockets, kPointSpacing,
          m_Paths[1]);
    const std::vector<Vector2>* aim = Player->PottingAimPath();
    Draft(aim ? *aim : std::vector<Vector2>{}, pockets, kPointSpacing, m_Paths[2]);
    // The contact: the cue ball's first record flagged as touching a ball.
    m_HasContact = false;
    for (const Physic::BallStat& s : white->SimulationPath)
        if (s.CollisionWithBall) {
            m_HasContact = true;
            m_Contact = s.Position;
            break;
        }
    m_ContactRadius = white->Radius();
}

engine::Image* ReplayTopView::Segment(std::size_t i) {
    while (m_Segments.size() <= i) {
        engine::GameObject* o = scene().CreateObject("PathSegment", &Lines->gameObject());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
        auto* image = o->AddComponent<engine::Image>();
        image->raycastTarget = false;
        m_Segments.push_back(image);
    }
    return m_Segments[i];
}

// Every kept point projected; each pair of neighbours a rect as long as their distance
// plus the line's width (so the joints close), turned to their direction. The muted
// path first, so the played one draws over it where they run together.
void ReplayTopView::Layout() {
    const engine::Camera* camera = View->Camera;
    const float scale = Lines->canvasScale();
    if (!(scale > 0.0f)) return;
    auto screen = [&](Vector2 p) {
        const Vector3 s = camera->WorldToScreenPoint(Physic::SnookerMath::SimulationToPhysicalVector(p));
        return Vector2{s.x, s.y};
    };
    std::size_t used = 0;
    const engine::Color colours[3] = {kAimColour, kCueColour, kObjectColour};
    const std::vector<Vector2>* order[3] = {&m_Paths[2], &m_Paths[0], &m_Paths[1]};
    for (int k = 0; k < 3; ++k) {
        const std::vector<Vector2>& path = *order[k];
        for (std::size_t i = 1; i < path.size(); ++i) {
            const Vector2 a = screen(path[i - 1]), b = screen(path[i]);
            const Vector2 d = b - a;
            engine::Image* image = Segment(used++);
            image->color = colours[k];
            image->gameObject().SetActive(true);
            auto* rt = image->rectTransform();
            rt->anchoredPosition = (a + b) * (0.5f / scale);
            rt->sizeDelta = {(d.Magnitude() + kLinePixels) / scale, kLinePixels / scale};
            const float degrees = std::atan2(d.y, d.x) * (180.0f / 3.14159265f);
            image->transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
        }
    }
    for (std::size_t i = used; i < m_Segments.size(); ++i)
        m_Segments[i]->gameObject().SetActive(false);

    // The contact: a ring the cue ball's size where its centre was.
    if (!m_ContactMark) {
        engine::GameObject* o = scene().CreateObject("ContactMark", &Lines->gameObject());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
        m_ContactMark = o->AddComponent<engine::Image>();
        m_ContactMark->sprite = {"ring", {}};
        m_ContactMark->color = kContactColour;
        m_ContactMark->raycastTarget = false;
    }
    m_ContactMark->gameObject().SetActive(m_HasContact);
    if (m_HasContact) {
        const Vector2 c = screen(m_Contact);
        const float r = (screen(m_Contact + Vector2{m_ContactRadius, 0.0f}) - c).Magnitude();
        auto* rt = m_ContactMark->rectTransform();
        rt->anchoredPosition = c * (1.0f / scale);
        rt->sizeDelta = Vector2{2.0f * r + kLinePixels, 2.0f * r + kLinePixels} * (1.0f / scale);
        m_ContactMark->gameObject().SetAsLastSibling();
    }
}

void ReplayTopView::OnLateFrame() {
    if (!On()) return;
    // The struck attempt is over: the next one (or home) has the camera.
    if (!Player->enabled() || Player->CurrentPlayerState() != PlayerState::Played) {
        Close();
        return;
    }
    View->Place();
    Layout();
}

} // namespace Veltrane::Snooker
