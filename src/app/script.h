// Scripts of timed inputs that drive the real game (larkspire --script FILE): tests,
// demos and the README's screenshots play them.
//
//   app::ScriptLoad load = app::LoadScript("tests/e2e/full_game.txt");
//   if (!load.error.empty()) { print load.error; exit 2; }
//   app::ScriptPlayer player(std::move(load.script), {scene, pointers, size, shoot, std::cout});
//   while (player.running()) {
//       player.BeforeFrame(dt);   // inputs, presses, one frame of a wait
//       scene.Frame(dt);          // delivered in the frame's PlatformInput phase; drawn
//       player.AfterFrame();      // screenshots, prints and checks of the frame just drawn
//   }
//   if (player.failed()) { print player.error(); }
//
// One command a line; `#` starts a comment; blank lines and a leading byte-order mark
// are fine. Positions are fractions of the window from its top-left corner (0 0
// top-left, 1 1 bottom-right), so a script works at any window size. FINGER is 0 to 9
// and may be left out (0, the mouse). Time is game time: a script runs the game on a
// fixed step. The commands stand in one table (script_commands.h), which --help prints.
// Observations (screenshot, expect, print) see the frame drawn after the inputs before
// them; several in a row see the same frame. Headless, only the commands that read the
// drawn frame (screenshot, print balls, print cloth) need a GL context.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"
#include "platform/pointer_feed.h"

namespace app {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Drag,
        Press,
        WaitFile,
        Screenshot,
        ExpectShowing,
        ExpectHidden,
        PrintAim,
        PrintBalls,
        PrintCloth,
        PrintRect,
        PrintText,
        PrintWindow,
        PrintProgress,
        PrintPots,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    int finger = 0;
    engine::Vector2 from{}; // fractions of the window, top-left origin
    engine::Vector2 to{};   // drag only
    float seconds = 0.0f;
    long frames = 0;
    std::string name; // a button or object, a file
};

struct Script {
    std::string file; // as given, for messages
    std::vector<ScriptCommand> commands;
};

struct ScriptLoad {
    Script script;
    std::string error; // "larkspire: script FILE line N: what"; empty when good
};

ScriptLoad ParseScript(std::string_view text, const std::string& file);
// Reads a regular file of at most 1 MiB; a folder, a FIFO, a device or a bigger file
// is refused with the reason (without blocking on a FIFO).
ScriptLoad LoadScript(const std::string& path);
// The first command that reads the drawn frame, or null: a headless run needs a GL
// context only for a script that has one.
const ScriptCommand* FirstDrawingCommand(const Script& script);
// The command list above, for --help.
std::string ScriptUsageText();

// What a script plays against. The scene and the feed must outlive the player.
struct ScriptHost {
    engine::Scene& scene;
    platform::PointerFeed& pointers;
    // The framebuffer in pixels; positions scale to it.
    std::function<engine::Vector2()> screenSize;
    // Writes a PNG of the frame just drawn; empty when nothing is drawn.
    std::function<bool(const std::string& file, std::string& why)> screenshot;
    std::ostream& out;
};

class ScriptPlayer {
public:
    ScriptPlayer(Script script, ScriptHost host);

    // Before each frame: the inputs and presses due now, or one frame of a wait or a drag.
    void BeforeFrame(float dt);
    // After the frame is drawn: the observations due on it.
    void AfterFrame();

    bool running() const { return m_State == State::Running; }
    bool failed() const { return m_State == State::Failed; }
    // "larkspire: script FILE line N: what" once failed.
    const std::string& error() const { return m_Error; }
    long frame() const { return m_Frame; }
    const std::string& file() const { return m_Script.file; }
    // After BeforeFrame: whether an observation due after this frame reads the drawn
    // frame, so a headless host draws only the frames a command looks at.
    bool DrawsThisFrame() const;

private:
    enum class State { Running, Finished, Failed };
    bool Act(const ScriptCommand& c);
    bool Observe(const ScriptCommand& c);
    bool Fail(const ScriptCommand& c, const std::string& what);
    void Finish();
    engine::Vector2 ToScreen(engine::Vector2 fraction) const;

    Script m_Script;
    ScriptHost m_Host;
    size_t m_Next = 0;
    State m_State = State::Running;
    std::string m_Error;
    long m_Frame = 0;
    // The command at m_Next in progress: a wait's frames left, a drag's step.
    bool m_InProgress = false;
    long m_Remaining = 0;
    long m_Steps = 0;
    long m_Step = 0;
    std::chrono::steady_clock::time_point m_WaitStart{};
    bool m_ObservePending = false;
    bool m_ObservedLastFrame = false;
};

} // namespace app
