// Scripts of timed inputs: parsing and playback; see script.h.
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/camera.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/player_controller.h"
#include "scene/table_layout.h"
#include "simulation/ball.h"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using engine::GameObject;
using engine::Vector2;

constexpr int kMaxFinger = platform::PointerFeed::kMaxPointers - 1;
constexpr float kMaxSeconds = 3600.0f; // an hour: longer is a typo, not a demo
constexpr long kMaxFrames = 1000000;

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool ParseFloat(const std::string& text, float& value) {
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, value);
    return ec == std::errc() && ptr == last;
}

bool ParseLong(const std::string& text, long& value) {
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, value);
    return ec == std::errc() && ptr == last;
}

// Reads one command's words; false with `what` on a bad line.
class LineParser {
public:
    LineParser(const std::vector<std::string>& words, ScriptCommand& c) : w(words), cmd(c) {}

    bool Parse(std::string& what) {
        const std::string& verb = w[0];
        const size_t n = w.size() - 1;
        if (verb == "wait") {
            cmd.kind = Kind::Wait;
            return Count(n, 1, "wait needs SECONDS", what) && Seconds(w[1], cmd.seconds, what);
        }
        if (verb == "frames") {
            cmd.kind = Kind::Frames;
            if (!Count(n, 1, "frames needs N", what)) return false;
            if (!ParseLong(w[1], cmd.frames) || cmd.frames < 0 || cmd.frames > kMaxFrames)
                return Bad(what, "frames needs a whole number from 0 to " + std::to_string(kMaxFrames) +
                                     ", not '" + w[1] + "'");
            return true;
        }
        if (verb == "down" || verb == "move" || verb == "up") {
            cmd.kind = verb == "down" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
            if (n != 2 && n != 3) return Bad(what, verb + " needs [FINGER] X Y");
            const size_t at = n == 3 ? 2 : 1;
            return (n == 2 || Finger(w[1], what)) && Position(w[at], w[at + 1], cmd.from, what);
        }
        if (verb == "drag") {
            cmd.kind = Kind::Drag;
            if (n != 5 && n != 6) return Bad(what, "drag needs [FINGER] X1 Y1 X2 Y2 SECONDS");
            const size_t at = n == 6 ? 2 : 1;
            return (n == 5 || Finger(w[1], what)) && Position(w[at], w[at + 1], cmd.from, what) &&
                   Position(w[at + 2], w[at + 3], cmd.to, what) && Seconds(w[at + 4], cmd.seconds, what);
        }
        if (verb == "press") {
            cmd.kind = Kind::Press;
            if (!Count(n, 1, "press needs the NAME of a button", what)) return false;
            cmd.name = w[1];
            return true;
        }
        if (verb == "wait-file") {
            cmd.kind = Kind::WaitFile;
            if (!Count(n, 2, "wait-file needs PATH SECONDS", what)) return false;
            cmd.name = w[1];
            return Seconds(w[2], cmd.seconds, what);
        }
        if (verb == "screenshot") {
            cmd.kind = Kind::Screenshot;
            if (!Count(n, 1, "screenshot needs a FILE", what)) return false;
            cmd.name = w[1];
            return true;
        }
        if (verb == "expect") {
            if (n != 2 || (w[1] != "showing" && w[1] != "hidden"))
                return Bad(what, "expect needs 'showing NAME' or 'hidden NAME'");
            cmd.kind = w[1] == "showing" ? Kind::ExpectShowing : Kind::ExpectHidden;
            cmd.name = w[2];
            return true;
        }
        if (verb == "print") {
            if (n == 1 && w[1] == "aim") return cmd.kind = Kind::PrintAim, true;
            if (n == 1 && w[1] == "balls") return cmd.kind = Kind::PrintBalls, true;
            if (n == 1 && w[1] == "cloth") return cmd.kind = Kind::PrintCloth, true;
            if (n == 2 && (w[1] == "rect" || w[1] == "text")) {
                cmd.kind = w[1] == "rect" ? Kind::PrintRect : Kind::PrintText;
                cmd.name = w[2];
                return true;
            }
            return Bad(what, "print needs 'aim', 'balls', 'cloth', 'rect NAME' or 'text NAME'");
        }
        if (verb == "quit") {
            cmd.kind = Kind::Quit;
            return Count(n, 0, "quit takes nothing after it", what);
        }
        return Bad(what, "unknown command '" + verb + "'");
    }

private:
    static bool Bad(std::string& what, std::string message) {
        what = std::move(message);
        return false;
    }
    static bool Count(size_t n, size_t want, const char* message, std::string& what) {
        return n == want || Bad(what, message);
    }
    static bool Seconds(const std::string& text, float& s, std::string& what) {
        if (!ParseFloat(text, s) || !(s >= 0.0f) || s > kMaxSeconds)
            return Bad(what, "SECONDS must be a number from 0 to 3600, not '" + text + "'");
        return true;
    }
    bool Finger(const std::string& text, std::string& what) {
        long f = 0;
        if (!ParseLong(text, f) || f < 0 || f > kMaxFinger)
            return Bad(what, "FINGER must be a whole number from 0 to " + std::to_string(kMaxFinger) +
                                 ", not '" + text + "'");
        cmd.finger = static_cast<int>(f);
        return true;
    }
    static bool Position(const std::string& x, const std::string& y, Vector2& p, std::string& what) {
        for (const std::string* t : {&x, &y}) {
            float v = 0.0f;
            if (!ParseFloat(*t, v) || !(v >= 0.0f && v <= 1.0f))
                return Bad(what, "positions are fractions of the window from 0 to 1, not '" + *t + "'");
            (t == &x ? p.x : p.y) = v;
        }
        return true;
    }

    const std::vector<std::string>& w;
    ScriptCommand& cmd;
};

bool IsObservation(Kind k) {
    switch (k) {
    case Kind::Screenshot:
    case Kind::ExpectShowing:
    case Kind::ExpectHidden:
    case Kind::PrintAim:
    case Kind::PrintBalls:
    case Kind::PrintCloth:
    case Kind::PrintRect:
    case Kind::PrintText:
        return true;
    default:
        return false;
    }
}

void Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->children())
        Collect(c, out);
}

// Every object named by `path` ("Name" or "Parent/Name", any depth of parents), in
// hierarchy order, active or not.
std::vector<GameObject*> FindNamed(const engine::Scene& scene, const std::string& path) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<GameObject*> all, found;
    for (GameObject* r : scene.roots())
        Collect(r, all);
    for (GameObject* o : all) {
        const GameObject* at = o;
        bool match = true;
        for (auto part = parts.rbegin(); part != parts.rend(); ++part, at = at->parent())
            if (!at || at->name() != *part) {
                match = false;
                break;
            }
        if (match) found.push_back(o);
    }
    return found;
}

bool Showing(const engine::Button* b) {
    return b->gameObject().activeInHierarchy() && b->enabled() && b->IsInteractable();
}

bool IsUnder(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

std::string Num(float v) {
    return engine::FloatToText(std::round(v * 10.0f) / 10.0f);
}

} // namespace

ScriptLoad ParseScript(std::string_view text, const std::string& file) {
    ScriptLoad load;
    load.script.file = file;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string what;
        if (!LineParser(words, c).Parse(what)) {
            load.error = "larkspire: script " + file + " line " + std::to_string(number) + ": " + what;
            load.script.commands.clear();
            return load;
        }
        load.script.commands.push_back(std::move(c));
    }
    return load;
}

ScriptLoad LoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScriptLoad load;
        load.error = "larkspire: script " + path + ": cannot be read";
        return load;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path);
}

std::string ScriptUsageText() {
    return "script commands (--script FILE; one a line, # comments; X Y are fractions of the\n"
           "window from its top-left corner; FINGER 0-9, default 0; times in game seconds):\n"
           "  wait SECONDS | frames N              let the game run\n"
           "  down|move|up [FINGER] X Y            a finger touches, moves, lifts\n"
           "  drag [FINGER] X1 Y1 X2 Y2 SECONDS    down, a move each frame, up\n"
           "  press NAME                           click the showing button NAME (or PARENT/NAME)\n"
           "  wait-file PATH SECONDS               wait, real seconds at most, until PATH exists\n"
           "  screenshot FILE                      PNG of the frame\n"
           "  expect showing NAME | hidden NAME    fail unless it is so\n"
           "  print aim | balls | cloth | rect NAME | text NAME\n"
           "                                       write what the frame shows to stdout (pixels of\n"
           "                                       the PNG, top-left origin)\n"
           "  quit                                 end here (as the end of the file does)\n"
           "a bad line exits with 2 before the game starts; a failing command exits with 3\n";
}

ScriptPlayer::ScriptPlayer(Script script, ScriptHost host) : m_Script(std::move(script)), m_Host(host) {}

bool ScriptPlayer::Fail(const ScriptCommand& c, const std::string& what) {
    m_State = State::Failed;
    m_Error = "larkspire: script " + m_Script.file + " line " + std::to_string(c.line) + ": " + what;
    m_Host.pointers.UpAll();
    return false;
}

void ScriptPlayer::Finish() {
    // A finger still down at the end lifts where it was, as a player's would.
    m_Host.pointers.UpAll();
    m_State = State::Finished;
}

Vector2 ScriptPlayer::ToScreen(Vector2 f) const {
    const Vector2 size = m_Host.screenSize();
    return {f.x * size.x, (1.0f - f.y) * size.y};
}

void ScriptPlayer::BeforeFrame(float dt) {
    if (m_State != State::Running) return;
    ++m_Frame;
    m_ObservePending = false;
    // Observations at the end of the last frame belong to it, so a wait right after them
    // counts that frame as its first: "screenshot; wait 1; screenshot" are 1 s apart.
    // An input in this frame before the wait starts it here instead.
    bool observedLastFrame = m_ObservedLastFrame;
    m_ObservedLastFrame = false;
    while (m_Next < m_Script.commands.size()) {
        const ScriptCommand& c = m_Script.commands[m_Next];
        if (IsObservation(c.kind)) {
            m_ObservePending = true; // after this frame is drawn
            return;
        }
        switch (c.kind) {
        case Kind::Wait:
        case Kind::Frames:
            if (!m_InProgress) {
                m_InProgress = true;
                m_Remaining = c.kind == Kind::Frames ? c.frames : std::lround(c.seconds / dt);
                if (observedLastFrame && m_Remaining > 0) --m_Remaining;
            }
            if (m_Remaining > 0) {
                --m_Remaining;
                return; // this frame is one of the wait's
            }
            m_InProgress = false;
            ++m_Next;
            continue;
        case Kind::Drag:
            if (!m_InProgress) {
                if (m_Host.pointers.IsDown(c.finger)) {
                    Fail(c, "drag: finger " + std::to_string(c.finger) + " is already down");
                    return;
                }
                m_InProgress = true;
                m_Steps = std::max(1L, std::lround(c.seconds / dt));
                m_Step = 0;
                m_Host.pointers.Down(c.finger, ToScreen(c.from));
                return; // the press has a frame of its own, as a real one would
            }
            ++m_Step;
            m_Host.pointers.Move(c.finger,
                                 ToScreen(c.from + (c.to - c.from) * (float(m_Step) / float(m_Steps))));
            if (m_Step == m_Steps) {
                m_Host.pointers.Up(c.finger, ToScreen(c.to));
                m_InProgress = false;
                ++m_Next;
            }
            return;
        case Kind::WaitFile: {
            const auto now = std::chrono::steady_clock::now();
            if (!m_InProgress) {
                m_InProgress = true;
                m_WaitStart = now;
            }
            std::error_code ec;
            if (std::filesystem::exists(c.name, ec)) {
                m_InProgress = false;
                ++m_Next;
                continue;
            }
            if (std::chrono::duration<float>(now - m_WaitStart).count() > c.seconds)
                Fail(c, "wait-file " + c.name + ": not there after " + engine::FloatToText(c.seconds) + " s");
            return;
        }
        case Kind::Quit:
            Finish();
            return;
        default:
            if (!Act(c)) return;
            observedLastFrame = false;
            ++m_Next;
            continue;
        }
    }
    Finish();
}

void ScriptPlayer::AfterFrame() {
    if (m_State != State::Running || !m_ObservePending) return;
    m_ObservePending = false;
    m_ObservedLastFrame = true;
    while (m_Next < m_Script.commands.size() && IsObservation(m_Script.commands[m_Next].kind)) {
        if (!Observe(m_Script.commands[m_Next])) return;
        ++m_Next;
    }
    // Another program may be reading along (a test waiting for the aim before it drags).
    m_Host.out.flush();
    if (m_Next == m_Script.commands.size()) Finish();
}

bool ScriptPlayer::Act(const ScriptCommand& c) {
    platform::PointerFeed& feed = m_Host.pointers;
    const std::string finger = "finger " + std::to_string(c.finger);
    switch (c.kind) {
    case Kind::Down:
        if (feed.IsDown(c.finger)) return Fail(c, "down: " + finger + " is already down");
        feed.Down(c.finger, ToScreen(c.from));
        return true;
    case Kind::Move:
        if (!feed.IsDown(c.finger)) return Fail(c, "move: " + finger + " is not down");
        feed.Move(c.finger, ToScreen(c.from));
        return true;
    case Kind::Up:
        if (!feed.IsDown(c.finger)) return Fail(c, "up: " + finger + " is not down");
        feed.Up(c.finger, ToScreen(c.from));
        return true;
    case Kind::Press: {
        std::vector<engine::Button*> showing;
        bool exists = false;
        for (GameObject* o : FindNamed(m_Host.scene, c.name))
            if (engine::Button* b = o->GetComponent<engine::Button>()) {
                exists = true;
                if (Showing(b)) showing.push_back(b);
            }
        if (!exists) return Fail(c, "press " + c.name + ": no button has that name");
        if (showing.empty())
            return Fail(c, "press " + c.name + ": the button is not showing or cannot be pressed");
        if (showing.size() > 1)
            return Fail(c, "press " + c.name + ": " + std::to_string(showing.size()) +
                               " such buttons show; name its parent too (PARENT/NAME)");
        const auto* rt = showing.front()->gameObject().GetComponent<engine::RectTransform>();
        if (!rt) return Fail(c, "press " + c.name + ": the button has no rect on screen");
        const engine::Rect r = rt->screenRect();
        const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // A click lands on whatever is on top: a dialog or an overlay over the button
        // takes it, so the script says so rather than pressing through.
        const engine::EventSystem* es = engine::EventSystem::current();
        const GameObject* top = es ? es->RaycastTop(centre) : nullptr;
        if (!top || !IsUnder(top, &showing.front()->gameObject()))
            return Fail(c, "press " + c.name + ": covered by " +
                               (top ? "'" + top->name() + "'" : "nothing that takes clicks"));
        if (feed.IsDown(0)) return Fail(c, "press " + c.name + ": finger 0 is down; lift it first");
        feed.Down(0, centre);
        feed.Up(0, centre);
        return true;
    }
    default:
        return true;
    }
}

bool ScriptPlayer::Observe(const ScriptCommand& c) {
    std::ostream& out = m_Host.out;
    const Vector2 size = m_Host.screenSize();
    switch (c.kind) {
    case Kind::Screenshot: {
        if (!m_Host.screenshot) return Fail(c, "screenshot needs the window");
        std::string why;
        if (!m_Host.screenshot(c.name, why)) return Fail(c, "screenshot " + c.name + ": " + why);
        return true;
    }
    case Kind::ExpectShowing:
    case Kind::ExpectHidden: {
        const auto found = FindNamed(m_Host.scene, c.name);
        if (found.empty()) return Fail(c, "expect: no object is named " + c.name);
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
    case Kind::PrintBalls:
    case Kind::PrintCloth: {
        const engine::Camera* camera = engine::Camera::main(m_Host.scene);
        if (!camera) return Fail(c, "print: the scene has no camera");
        const engine::EventSystem* es = engine::EventSystem::current();
        const auto balls = m_Host.scene.FindAll<Veltrane::Snooker::Physic::Ball>();
        // Everything the UI draws this frame, so that "bare" means nothing lies over it.
        std::vector<engine::Rect> drawn;
        for (const engine::Graphic* g : m_Host.scene.FindAll<engine::Graphic>())
            if (g->isDrawn() && g->drawnAlpha() > 0.02f && g->rectTransform())
                drawn.push_back(g->rectTransform()->screenRect());
        // On screen, in front of the camera and under no control or picture of the UI.
        auto visible = [&](const engine::Vector3& s) {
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
                if (!visible(s)) continue;
                // The silhouette's radius: the largest of three projected offsets.
                float radius = 0.0f;
                const float r = ball->Radius();
                for (const engine::Vector3 d :
                     {engine::Vector3{r, 0, 0}, engine::Vector3{0, r, 0}, engine::Vector3{0, 0, r}}) {
                    const engine::Vector3 e = camera->WorldToScreenPoint(p + d);
                    radius = std::max(radius, (Vector2{e.x, e.y} - Vector2{s.x, s.y}).Magnitude());
                }
                out << "ball " << ball->gameObject().name() << " " << Num(s.x) << " " << Num(size.y - s.y)
                    << " " << Num(radius) << "\n";
            }
            return true;
        }
        // A grid over the bed, clear of the balls (three radii), the cushions, the UI and
        // the markings: no point on the long axis (the spots), the baulk line or the D.
        using L = scenes::TableLayout;
        for (float u : {-0.85f, -0.45f, -0.2f, 0.1f, 0.35f, 0.65f, 0.9f})
            for (float v : {-0.75f, -0.45f, -0.15f, 0.15f, 0.45f, 0.75f}) {
                const Vector2 at{u * L::kHalfLength, v * L::kHalfWidth};
                const bool nearBall = std::any_of(balls.begin(), balls.end(), [&](const auto* b) {
                    const engine::Vector3 p = b->transform().position();
                    return (Vector2{p.x, p.z} - at).Magnitude() < 3.0f * b->Radius();
                });
                if (nearBall) continue;
                const engine::Vector3 s = camera->WorldToScreenPoint({at.x, -L::kBallRadius, at.y});
                if (visible(s)) out << "cloth " << Num(s.x) << " " << Num(size.y - s.y) << "\n";
            }
        return true;
    }
    case Kind::PrintRect:
    case Kind::PrintText: {
        const auto found = FindNamed(m_Host.scene, c.name);
        const auto it =
            std::find_if(found.begin(), found.end(), [](GameObject* o) { return o->activeInHierarchy(); });
        if (it == found.end()) return Fail(c, "print: no showing object is named " + c.name);
        if (c.kind == Kind::PrintText) {
            const engine::Text* text = (*it)->GetComponentInChildren<engine::Text>();
            if (!text) return Fail(c, "print text " + c.name + ": it has no label");
            out << "text " << c.name << ": " << text->text << "\n";
            return true;
        }
        const auto* rt = (*it)->GetComponent<engine::RectTransform>();
        if (!rt) return Fail(c, "print rect " + c.name + ": it has no rect on screen");
        const engine::Rect r = rt->screenRect();
        out << "rect " << c.name << " " << Num(r.x) << " " << Num(size.y - r.y - r.height) << " "
            << Num(r.width) << " " << Num(r.height) << "\n";
        return true;
    }
    default:
        return true;
    }
}

} // namespace app
