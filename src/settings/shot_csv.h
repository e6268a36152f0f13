// The shot log as CSV (RFC 4180): a header row naming each column, one row per shot,
// CRLF line ends, a field quoted when it holds a comma, a quote or a line break (its
// quotes doubled). Figures are the shortest texts that read back as the same floats.
//
//   std::string csv = ShotLogCsv(log);   // the export's file contents
#pragma once

#include <string>
#include <string_view>

#include "training/shot_log.h"

namespace Veltrane::Snooker {

// utc, mode, target, condition, cue_x, cue_y, object_x, object_y, pocket, potting_aim,
// played_aim, aim_error, cut, distance, aim_difference, pot_difference,
// ball_difference, grade, potted, window_lower, window_upper (empty until known).
std::string ShotLogCsvHeader();
std::string ShotLogCsv(const Training::ShotLog& log);
// One field as RFC 4180 writes it.
std::string CsvField(std::string_view text);

} // namespace Veltrane::Snooker
