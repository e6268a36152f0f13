// The windowed run of the game: a GLFW window with the table drawn by the GLES 3
// renderer, the frame loop on real time, the mouse as the finger.
//
//   app::WindowSplit split = app::SplitWindowOptions(args);   // takes the window's own flags
//   app::ParseResult parsed = app::ParseOptions(split.rest);
//   return app::RunWindowed(parsed.options, split.window, std::cout, std::cerr);
//
// Keys: Space starts a game from the home view, then presses whichever of Lie, Play
// and Next is showing; Escape quits.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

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

WindowSplit SplitWindowOptions(const std::vector<std::string>& args);
std::string WindowUsageText();

// Returns the process exit code; 1 when no window could be opened.
int RunWindowed(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err);

} // namespace app
