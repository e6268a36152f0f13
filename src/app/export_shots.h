// larkspire --export-shots FILE [--save-dir DIR]: the shot log as CSV, without the game.
//
//   return app::RunExportShots(options, std::cout, std::cerr);  // 0: rows written
#pragma once

#include <ostream>

#include "app/options.h"

namespace app {

// Reads the save in options.saveDir (or the default data folder), writes the CSV to
// options.exportShots atomically, prints "N shots written to FILE"; 1 with the reason on
// err when there is no save folder or the file cannot be written.
int RunExportShots(const Options& options, std::ostream& out, std::ostream& err);

} // namespace app
