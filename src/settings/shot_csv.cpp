// The shot log's CSV export; see shot_csv.h.
#include "settings/shot_csv.h"

#include "engine/text.h"

namespace Veltrane::Snooker {
namespace {

// Renders a shot log as one CSV string: ShotLogCsv starts with the header line and appends a row
// per record, using the name helpers for codes and CsvField for free text.
const char* ModeName(std::int32_t mode) {
    switch (mode) {
    case 0:
        return "Normal";
    case 1:
        return "Cheat";
    case 2:
        return "Rating";
    case 3:
        return "Daily";
    default:
        return "unknown";
    }
}

const char* GradeName(Training::LoggedGrade g) {
    switch (g) {
    case Training::LoggedGrade::Good:
        return "Good";
    case Training::LoggedGrade::Ok:
        return "Ok";
    case Training::LoggedGrade::Miss:
        return "Miss";
    }
    // Reached when a grade holds a number outside the enumeration, which a cast can produce.
    return "unknown";
}

} // namespace

std::string CsvField(std::string_view text) {
    // Plain text is returned as it is. Otherwise a value such as A,"B" becomes "A,""B""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The column order must match the row expression in ShotLogCsv, as nothing else ties them
// together.
std::string ShotLogCsvHeader() {
    return "utc,mode,target,condition,cue_x,cue_y,object_x,object_y,pocket,potting_aim,played_aim,aim_error,"
           "cut,distance,aim_difference,pot_difference,ball_difference,grade,potted,window_lower,window_"
           "upper";
}

std::string ShotLogCsv(const Training::ShotLog& log) {
    std::string out = ShotLogCsvHeader() + "\r\n";
    // An estimate of 200 bytes per row to limit reallocation; longer rows still fit.
    out.reserve(out.size() + log.Size() * 200);
    auto num = [](float v) { return engine::FloatToText(v); };
    for (const Training::ShotRecord& r : log.Records()) {
        // Only the date and pocket are free text needing CsvField. A shot without a window keeps
        // both commas, so each row has 21 fields.
        out += CsvField(r.Utc) + ',' + ModeName(r.Mode) + ',' + std::to_string(r.Target) + ',' +
               std::to_string(r.Condition) + ',' + num(r.CueAt.x) + ',' + num(r.CueAt.y) + ',' +
               num(r.ObjectAt.x) + ',' + num(r.ObjectAt.y) + ',' + CsvField(r.Pocket) + ',' +
               num(r.PottingAim) + ',' + num(r.PlayedAim) + ',' + num(r.AimError()) + ',' + num(r.Cut) + ',' +
               num(r.Distance) + ',' + num(r.AimDifference) + ',' + num(r.PotDifference) + ',' +
               num(r.BallDifference) + ',' + GradeName(r.Grade) + ',' + (r.Potted ? "1" : "0") + ',' +
               (r.HasWindow ? num(r.WindowLower) : std::string()) + ',' +
               (r.HasWindow ? num(r.WindowUpper) : std::string()) + "\r\n";
    }
    return out;
}

} // namespace Veltrane::Snooker
