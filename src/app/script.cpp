// Scripts of timed inputs: playback; see script.h. The commands' table and the parser
// are in script_commands.cpp, the observations in script_observe.cpp.
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/script_commands.h"
#include "app/ui_input.h"
#include "engine/text.h"
#include "engine/ui/button.h"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;
using engine::GameObject;
using engine::Vector2;

// Observations look at a finished frame, so the player holds them back for AfterFrame, while other
// commands are carried out before the frame.
bool IsObservation(Kind k) {
    const ScriptVerbKind kind = VerbOf(k).kind;
    return kind == ScriptVerbKind::State || kind == ScriptVerbKind::Pixels;
}

bool IsDrawing(Kind k) {
    return VerbOf(k).kind == ScriptVerbKind::Pixels;
}

} // namespace

// The pointer refers into the script's own command list, so it must be used before that script is
// moved or changed. Null means that no command needs a drawn frame.
const ScriptCommand* FirstDrawingCommand(const Script& script) {
    for (const ScriptCommand& c : script.commands)
        if (IsDrawing(c.kind)) return &c;
    return nullptr;
}

bool ScriptPlayer::DrawsThisFrame() const {
    // The pending mark is set by BeforeFrame and cleared by AfterFrame, so the answer is only
    // meaningful between the two, as in a render hook.
    if (m_State != State::Running || !m_ObservePending) return false;
    // Looks through the whole run of observations due after this frame, because a state print may
    // come before a screenshot. It stops at the first other command, which belongs to a later
    // frame.
    for (size_t i = m_Next; i < m_Script.commands.size() && IsObservation(m_Script.commands[i].kind); ++i)
        if (IsDrawing(m_Script.commands[i].kind)) return true;
    return false;
}

ScriptPlayer::ScriptPlayer(Script script, ScriptHost host) : m_Script(std::move(script)), m_Host(host) {}

// Always returns false, so Act can fail and report in one statement. Fingers are lifted, so the
// scene is not left with a press held down.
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

// Script positions are fractions with y counted down from the top, while the screen's y counts up
// from the bottom. On a 1000 x 500 screen, (0.25, 0.2) becomes (250, 400). The size is asked for
// on each call, so a resize takes effect at once.
Vector2 ScriptPlayer::ToScreen(Vector2 f) const {
    const Vector2 size = m_Host.screenSize();
    return {f.x * size.x, (1.0f - f.y) * size.y};
}

// Carries out commands until one needs the frame to pass: an unfinished wait, a drag or an
// observation. Several instant inputs in a row therefore land in the same frame. m_InProgress
// marks a command that carries on from an earlier call.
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
                // At 1/60 s, wait 1 is 60 frames. Right after a screenshot it holds back only 59,
                // so the next screenshot falls on the 60th frame after the first.
                if (observedLastFrame && m_Remaining > 0) --m_Remaining;
            }
            if (m_Remaining > 0) {
                --m_Remaining;
                return; // this frame is one of the wait's
            }
            // A wait that has run out takes no frame of its own; the next command starts in this
            // one.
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
                // At least one step, so a drag of 0 seconds still moves and lifts in the frame
                // after its press, and the division below is not by zero. A drag of 0.5 s at 1/60
                // s takes 30 steps after the press frame.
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
            // Measured on the real clock and not in frames, because headless frames run faster
            // than real time while another program makes the file.
            const auto now = std::chrono::steady_clock::now();
            if (!m_InProgress) {
                m_InProgress = true;
                m_WaitStart = now;
            }
            // With an error code, exists does not throw; a failed look counts as not there and the
            // wait goes on until its time is up.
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
    // Reached when the commands run out. RunHeadless still runs the frame that follows this call,
    // so the last inputs are not lost.
    Finish();
}

void ScriptPlayer::AfterFrame() {
    if (m_State != State::Running || !m_ObservePending) return;
    m_ObservePending = false;
    m_ObservedLastFrame = true;
    while (m_Next < m_Script.commands.size() && IsObservation(m_Script.commands[m_Next].kind)) {
        // A failed observation has already set the state and the error, so the rest of the run is
        // dropped.
        if (!Observe(m_Script.commands[m_Next])) return;
        ++m_Next;
    }
    // Another program may be reading along (a test waiting for the aim before it drags).
    m_Host.out.flush();
    // Finishing here spares a script that ends in an observation one more empty frame.
    if (m_Next == m_Script.commands.size()) Finish();
}

// Handles the inputs that are complete within one frame. False means that Fail has already stopped
// the player.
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
        // Several objects may share a name, so all are gathered and only showing buttons count.
        // One hidden and one showing button is a valid press; two showing are refused, as choosing
        // between them would be a guess.
        for (GameObject* o : FindNamed(m_Host.scene, c.name))
            if (engine::Button* b = o->GetComponent<engine::Button>()) {
                exists = true;
                if (ButtonShowing(*b)) showing.push_back(b);
            }
        if (!exists) return Fail(c, "press " + c.name + ": no button has that name");
        if (showing.empty())
            return Fail(c, "press " + c.name + ": the button is not showing or cannot be pressed");
        if (showing.size() > 1)
            return Fail(c, "press " + c.name + ": " + std::to_string(showing.size()) +
                               " such buttons show; name its parent too (PARENT/NAME)");
        std::string why;
        if (!ClickButton(feed, *showing.front(), c.name, why)) return Fail(c, why);
        return true;
    }
    default:
        return true;
    }
}

} // namespace app
