// Scripts' observations: what a frame shows, checked or printed after it is drawn;
// see script.h. The commands that read the drawn frame (ScriptVerbKind::Pixels) need
// the host's screenshot or a drawn frame; the others read the game's state only.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/script.h"
#include "app/ui_input.h"
#include "engine/camera.h"
#include "engine/text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/player_controller.h"
#include "scene/table_layout.h"
#include "settings/progress_screen.h"
#include "simulation/ball.h"
#include "training/aim_stats.h"
#include "training/expected_pots.h"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using engine::GameObject;
using engine::Vector2;

// Rounds to one decimal, enough for pixels: 12.34 becomes 123.4, then 123, then 12.3. Angles are
// printed without it.
std::string Num(float v) {
    return engine::FloatToText(std::round(v * 10.0f) / 10.0f);
}

} // namespace

// Each case either writes its result to the host's stream and returns true, or returns through
// Fail with a message that names the command's line.
bool ScriptPlayer::Observe(const ScriptCommand& c) {
    std::ostream& out = m_Host.out;
    // Asked anew for each observation, so that the bounds and the flipped y values below use the
    // current framebuffer size.
    const Vector2 size = m_Host.screenSize();
    switch (c.kind) {
    case Kind::Screenshot: {
        // An empty std::function throws when called, so a host that draws nothing must be caught
        // before the call.
        if (!m_Host.screenshot) return Fail(c, "screenshot: nothing draws this run's frames");
        std::string why;
        if (!m_Host.screenshot(c.name, why)) return Fail(c, "screenshot " + c.name + ": " + why);
        return true;
    }
    case Kind::ExpectShowing:
    case Kind::ExpectHidden: {
        // A name that matches no object fails both commands, so a misspelt name cannot pass as
        // hidden.
        const auto found = FindNamed(m_Host.scene, c.name);
        if (found.empty()) return Fail(c, "expect: no object is named " + c.name);
        // Several objects may share the name: one active object is enough for "showing", while
        // "hidden" needs all of them inactive.
        const bool active =
            std::any_of(found.begin(), found.end(), [](GameObject* o) { return o->activeInHierarchy(); });
        if (c.kind == Kind::ExpectShowing && !active)
            return Fail(c, "expected " + c.name + " showing; it is hidden");
        if (c.kind == Kind::ExpectHidden && active)
            return Fail(c, "expected " + c.name + " hidden; it is showing");
        return true;
    }
    case Kind::PrintAim: {
        const auto* player = m_Host.scene.FindFirst<Veltrane::Snooker::PlayerController>(true);
        if (!player) return Fail(c, "print aim: the scene has no player");
        out << "aim " << engine::FloatToText(player->CurrentAimAnglePlayer) << "\n";
        return true;
    }
    case Kind::PrintProgress:
    case Kind::PrintPots: {
        auto* player = m_Host.scene.FindFirst<Veltrane::Snooker::PlayerController>(true);
        if (!player) return Fail(c, "print: the scene has no player");
        if (c.kind == Kind::PrintPots) {
            out << "pots " << Veltrane::Snooker::Training::ExpectedPotsText(player->GamePots()) << "\n";
            return true;
        }
        using Veltrane::Snooker::ProgressScreen;
        const auto& log = player->Shots();
        // Asks for as many shots as the log holds, so the figures cover the whole log and not a
        // recent part of it.
        const auto bias =
            Veltrane::Snooker::Training::BiasOf(Veltrane::Snooker::Training::LastShots(log, log.Size()));
        std::string text = ProgressScreen::SpreadLines(log) + "\n" + ProgressScreen::SideAndCutLines(bias) +
                           "\n" + ProgressScreen::DistanceLines(bias) + "\n" +
                           ProgressScreen::SentenceLines(bias);
        // Gives each line its own "progress " prefix. For the last line find returns npos, which
        // min clamps to the size, and from then passes the size and ends the loop: "a\nb" gives 0
        // to 1, 2 to 3, then from is 4. The <= keeps empty lines, even one at the very end.
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t end = std::min(text.find('\n', from), text.size());
            out << "progress " << text.substr(from, end - from) << "\n";
            from = end + 1;
        }
        return true;
    }
    case Kind::PrintBalls:
    case Kind::PrintCloth: {
        const engine::Camera* camera = engine::Camera::main(m_Host.scene);
        if (!camera) return Fail(c, "print: the scene has no camera");
        // May be null; visible() then tests only the bounds and the drawn rectangles.
        const engine::EventSystem* es = engine::EventSystem::current();
        const auto balls = m_Host.scene.FindAll<Veltrane::Snooker::Physic::Ball>();
        // Everything the UI draws this frame, so that "bare" means nothing lies over it.
        std::vector<engine::Rect> drawn;
        // Collected once, as every ball or grid point is tested against the list. Graphics with an
        // alpha of 0.02 or less count as not there. A graphic covers its whole rectangle,
        // including parts where its picture may be transparent.
        for (const engine::Graphic* g : m_Host.scene.FindAll<engine::Graphic>())
            if (g->isDrawn() && g->drawnAlpha() > 0.02f && g->rectTransform())
                drawn.push_back(g->rectTransform()->screenRect());
        // On screen, in front of the camera and under no control or picture of the UI.
        auto visible = [&](const engine::Vector3& s) {
            // The point must lie in front of the camera, and the right and top edges are already
            // outside. The negated form also rejects NaN.
            if (!(s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x < size.x && s.y < size.y)) return false;
            if (es && es->RaycastTop({s.x, s.y})) return false;
            return std::none_of(drawn.begin(), drawn.end(), [&](const engine::Rect& r) {
                return s.x >= r.x && s.x <= r.x + r.width && s.y >= r.y && s.y <= r.y + r.height;
            });
        };
        if (c.kind == Kind::PrintBalls) {
            for (const auto* ball : balls) {
                const engine::Vector3 p = ball->transform().position();
                const engine::Vector3 s = camera->WorldToScreenPoint(p);
                // Only the centre decides: a ball whose centre is covered or off screen is left
                // out even if part of it can be seen.
                if (!visible(s)) continue;
                // The silhouette's radius: the largest of three projected offsets.
                float radius = 0.0f;
                // An offset that points at the camera projects to almost nothing, so one axis
                // would not do. Seen from straight above, the y offset vanishes while x and z give
                // the full radius. When no axis lies square to the view, the result comes out a
                // little small.
                const float r = ball->Radius();
                for (const engine::Vector3 d :
                     {engine::Vector3{r, 0, 0}, engine::Vector3{0, r, 0}, engine::Vector3{0, 0, r}}) {
                    const engine::Vector3 e = camera->WorldToScreenPoint(p + d);
                    radius = std::max(radius, (Vector2{e.x, e.y} - Vector2{s.x, s.y}).Magnitude());
                }
                // Screen y counts up from the bottom and the PNG's rows count down from the top,
                // hence the flip: in a window 720 high, y 200 is printed as 520.
                out << "ball " << ball->gameObject().name() << " " << Num(s.x) << " " << Num(size.y - s.y)
                    << " " << Num(radius) << "\n";
            }
            return true;
        }
        // A grid over the bed, clear of the balls (three radii), the cushions, the UI and
        // the markings: no point on the long axis (the spots), the baulk line or the D.
        using L = scenes::TableLayout;
        // u is a fraction of the half length and v of the half width, so the 7 by 6 grid scales
        // with the table. v leaves out 0 because that is the long axis; check any new value
        // against the markings.
        for (float u : {-0.85f, -0.45f, -0.2f, 0.1f, 0.35f, 0.65f, 0.9f})
            for (float v : {-0.75f, -0.45f, -0.15f, 0.15f, 0.45f, 0.75f}) {
                // This Vector2 lies in the table's plane: its y holds the world's z, as in the
                // distance test below, which ignores height.
                const Vector2 at{u * L::kHalfLength, v * L::kHalfWidth};
                const bool nearBall = std::any_of(balls.begin(), balls.end(), [&](const auto* b) {
                    const engine::Vector3 p = b->transform().position();
                    return (Vector2{p.x, p.z} - at).Magnitude() < 3.0f * b->Radius();
                });
                if (nearBall) continue;
                // The cloth is taken to lie one ball radius below world height 0, so the point is
                // projected from there and not from the height of the balls' centres.
                const engine::Vector3 s = camera->WorldToScreenPoint({at.x, -L::kBallRadius, at.y});
                // Covered points are dropped silently; if none is left, the command prints nothing
                // and still succeeds.
                if (visible(s)) out << "cloth " << Num(s.x) << " " << Num(size.y - s.y) << "\n";
            }
        return true;
    }
    case Kind::PrintRect:
    case Kind::PrintText: {
        const auto found = FindNamed(m_Host.scene, c.name);
        // Several objects may share the name, so take the first active one; if all are hidden,
        // that is a failure.
        const auto it =
            std::find_if(found.begin(), found.end(), [](GameObject* o) { return o->activeInHierarchy(); });
        if (it == found.end()) return Fail(c, "print: no showing object is named " + c.name);
        if (c.kind == Kind::PrintText) {
            const engine::Text* text = (*it)->GetComponentInChildren<engine::Text>();
            if (!text) return Fail(c, "print text " + c.name + ": it has no label");
            // The text is written as it stands, so a label with line breaks spreads over several
            // lines of output.
            out << "text " << c.name << ": " << text->text << "\n";
            return true;
        }
        const auto* rt = (*it)->GetComponent<engine::RectTransform>();
        if (!rt) return Fail(c, "print rect " + c.name + ": it has no rect on screen");
        const engine::Rect r = rt->screenRect();
        // r.y is the rectangle's lower edge, while the output wants the top edge measured from the
        // top. With a height of 720, y 100 and height 40 that is 720 - 100 - 40 = 580.
        out << "rect " << c.name << " " << Num(r.x) << " " << Num(size.y - r.y - r.height) << " "
            << Num(r.width) << " " << Num(r.height) << "\n";
        return true;
    }
    case Kind::PrintWindow: {
        // The window's edges and width in degrees from the potting aim, then the side the
        // struck aim fell on (inside, thick, thin) and how far beyond the nearer edge.
        const auto* player = m_Host.scene.FindFirst<Veltrane::Snooker::PlayerController>(true);
        if (!player) return Fail(c, "print window: the scene has no player");
        // Must come before LastWindow is read. The command does not wait for the window itself, so
        // the script has to leave enough frames after the strike.
        if (!player->HasWindow())
            return Fail(c, "print window: no window yet; strike with Play and wait a few frames "
                           "while it is found");
        using Veltrane::Snooker::Training::WindowSide;
        const auto& w = player->LastWindow();
        const auto& fall = player->LastWindowFall();
        const char* side = fall.Side == WindowSide::Inside  ? "inside"
                           : fall.Side == WindowSide::Thick ? "thick"
                                                            : "thin";
        // Degrees are written without Num, since one decimal could flatten a narrow window to
        // nothing.
        out << "window " << engine::FloatToText(w.Lower) << " " << engine::FloatToText(w.Upper) << " "
            << engine::FloatToText(w.Width()) << " " << side << " " << engine::FloatToText(fall.Outside)
            << "\n";
        return true;
    }
    // Kinds that are played before a frame have nothing to observe and count as done.
    default:
        return true;
    }
}

} // namespace app
