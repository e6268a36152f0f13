// The headless run of the game: builds the scene, runs frames with a fixed delta,
// prints what happened and quits as the application would.
//
//   return app::RunHeadless(options, std::cout, std::cerr);
//   return app::RunHeadless(options, window, std::cout, std::cerr);   // --screenshot FILE
//
// With a screenshot it runs the game the window shows (home screen, or --view aim behind
// the cue ball) and draws its last frame into an offscreen GLES context (EGL, no display
// needed) at window.width x window.height; without such a context it says why and
// returns 1.
#pragma once

#include <ostream>

#include "app/options.h"
#include "app/windowed.h"

namespace app {

// Returns the process exit code (0 on success). Progress goes to `out`, problems to
// `err`.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);
int RunHeadless(const Options& options, const WindowOptions& window, std::ostream& out, std::ostream& err);

} // namespace app
