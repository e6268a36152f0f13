// The headless run of the game: the same GameSession as the window, with no window and
// no sound device, on a fixed step that never waits for the clock.
//
//   return app::RunHeadless(options, window, std::cout, std::cerr);
//
// What drives it: --script FILE plays a script as the window does; --autoplay plays
// whole games (autoplay.h); otherwise the home screen runs --frames N frames (600 by
// default). Every run quits as the application would, saving. Frames are drawn only
// where something looks at them (--screenshot's last frame, a script's screenshot or
// pixel prints), into an offscreen GLES context (EGL, no display needed) of
// window.width x window.height; without such a context the run says why and returns 1.
//
// Exit codes: 0 when the run did what was asked; 1 when something could not be done
// (the save folder, the settings at quit, a screenshot, no GL context, the
// auto-player stuck); 2 for bad arguments or a script that cannot be read or parsed;
// 3 for a script command that failed. Each non-zero code comes with its reason on `err`.
#pragma once

#include <ostream>

#include "app/options.h"
#include "app/windowed.h"

namespace app {

int RunHeadless(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err);

} // namespace app
