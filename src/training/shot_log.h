// The shot log: one value record per strike, in every mode, the last kShotLogLimit of
// them, oldest first. The player controller appends at the strike and fills in the
// potting window when its search ends a few frames later; the Progress screen, the
// expected pots and the CSV export read it. The save store's form of a record is in
// settings/shot_log_store.h.
//
//   Training::ShotLog log;
//   log.Append(record);                   // drops the oldest beyond kShotLogLimit
//   log.FillWindow(record.Id, window);    // the same shot, when its window is known
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/math.h"

namespace Veltrane::Snooker::Training {

inline constexpr std::size_t kShotLogLimit = 5000;

// Grades as the game's ShotGrade numbers them (Good 0, Ok 1, Miss 2).
enum class LoggedGrade : std::int32_t { Good = 0, Ok = 1, Miss = 2 };

struct ShotRecord {
    // Raised by one per strike over the whole log, so a late window finds its shot.
    std::int32_t Id = 0;
    // "YYYY-MM-DDTHH:MM:SSZ"; the day is its first ten characters.
    std::string Utc;
    std::int32_t Mode = 0;      // GameMode: 0 Normal, 1 Cheat, 2 Rating, 3 Daily
    std::int32_t Target = 0;    // the spawner's SpawnMode (which ball)
    std::int32_t Condition = 0; // the spawner's SpawnConditionEnum (which placement)
    engine::Vector2 CueAt{};
    engine::Vector2 ObjectAt{};
    std::string Pocket;      // the target pocket's scene name
    float PottingAim = 0.0f; // world yaw, degrees
    float PlayedAim = 0.0f;  // world yaw, degrees
    // The potting aim off the line to the object ball's centre: its sign is the cut's side.
    float PottingFromCentre = 0.0f;
    float Cut = 0.0f;      // the true cut of the potting aim, signed degrees
    float Distance = 0.0f; // cue ball to the object ball, table units
    // The three differences of the strike record.
    float AimDifference = 0.0f;
    float PotDifference = 0.0f;
    float BallDifference = 0.0f;
    LoggedGrade Grade = LoggedGrade::Miss;
    bool Potted = false;
    // The potting window, once known (degrees from the potting aim, Lower <= 0 <= Upper).
    bool HasWindow = false;
    float WindowLower = 0.0f;
    float WindowUpper = 0.0f;

    // The played aim minus the potting aim, one wrap into (-180, 180].
    float AimError() const;
    // The same error as a player reads it: positive thick (too little cut), negative
    // thin (too much); a dead-straight potting aim has no thick side, so any miss is thin.
    float Thickness() const;
};

class ShotLog {
public:
    const std::deque<ShotRecord>& Records() const { return m_Records; }
    std::size_t Size() const { return m_Records.size(); }
    // The id the next Append gives (one past the newest, or 1).
    std::int32_t NextId() const;
    // Appends (giving the record NextId() when its Id is 0) and drops the oldest beyond
    // the limit. Returns the id.
    std::int32_t Append(ShotRecord record);
    // Fills in the window of the shot with that id; false when it has already gone.
    bool FillWindow(std::int32_t id, float lower, float upper);
    // Replaces the whole log (as loaded), keeping only the newest kShotLogLimit.
    void Assign(std::deque<ShotRecord> records);
    const ShotRecord* Find(std::int32_t id) const;

private:
    std::deque<ShotRecord> m_Records;
};

// The UTC time of a count of seconds since 1970 as "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcText(std::int64_t secondsSinceEpoch);
// Days since 1970-01-01 of "YYYY-MM-DD" (a longer text is read by its first ten
// characters); nullopt when it is not a real date of years 1970..9999.
std::optional<std::int32_t> DaysOfDate(const std::string& text);
// "YYYY-MM-DD" of a day count since 1970-01-01.
std::string DateOfDays(std::int32_t days);

} // namespace Veltrane::Snooker::Training
