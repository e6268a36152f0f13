// The headless run of the game: builds the scene, runs frames with a fixed delta,
// prints what happened and quits as the application would.
#pragma once

#include <ostream>

#include "app/options.h"

namespace app {

// Returns the process exit code (0 on success). Progress goes to `out`, problems to
// `err`.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
