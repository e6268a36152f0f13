// The windowed run of the game: a GLFW window with the table drawn by the GLES 3
// renderer, the frame loop on real time, the mouse as the finger.
//
//   app::WindowSplit split = app::SplitWindowOptions(args);   // takes the window's own flags
//   app::ParseResult parsed = app::ParseOptions(split.rest);
//   return app::RunWindowed(parsed.options, split.window, std::cout, std::cerr);
//
// The window shows the game a player gets: the home screen with its selectors, a click
// on Start flies to the table, Lie / Play / Next are clicked. Keys are shortcuts for the
// buttons only: Space presses whichever of Start, Lie, Play and Next is showing; Escape
// presses Home during a game and Quit at home. Quitting saves the settings.
// With --script FILE (script.h) the file's inputs drive the game on a fixed step and
// its end quits; a bad line returns 2 before the window opens, a failing command 3.
// With --autoplay (autoplay.h) the auto-player plays a game on the same fixed step and
// its result quits; an auto-player that gets stuck returns 1.
//
// Tests build the same game with their own services:
//   app::WindowedGame g = app::BuildWindowedGame(scene, {store, services, dialogs, os});
//   scene.Start();
//   app::PressShortcut(g, platform::Shortcut::Space);   // Start
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/scene.h"
#include "platform/glfw_window.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/tutorial_data.h"

namespace app {

struct WindowOptions {
    enum class View { Home, Aim };
    std::optional<std::string> screenshot; // PNG of the last frame, written before quitting
    View view = View::Home;                // Aim: a game started, the camera behind the cue ball
    int width = 1280;
    int height = 720;
};

struct WindowSplit {
    WindowOptions window;
    std::vector<std::string> rest; // everything else, for ParseOptions
    std::string error;             // empty when the window's flags were good
};

struct WindowedGame {
    scenes::GameScene game;
    scenes::FlowScene flow;
    scenes::TutorialScene tutorial;
};

// BuildGame, the home screen and its controller (BuildFlow), the tutorial and the table's
// visuals. Call before scene.Start(); the services must outlive the scene.
WindowedGame BuildWindowedGame(engine::Scene& scene, scenes::FlowServices services);

// Presses the on-screen button the key stands for, as a click would. False when no
// such button is showing and can be pressed (during a flight, say).
bool PressShortcut(WindowedGame& g, platform::Shortcut key);

WindowSplit SplitWindowOptions(const std::vector<std::string>& args);
std::string WindowUsageText();

// Writes the bound framebuffer's width x height pixels as a PNG and says so on `out`;
// false with the reason in `why`. The window, its scripts and the headless run keep
// their screenshots this one way.
bool SaveScreenshot(const std::string& file, int width, int height, long frame, std::ostream& out,
                    std::string& why);

// Returns the process exit code; 1 when no window could be opened.
int RunWindowed(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err);

} // namespace app
