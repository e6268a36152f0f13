// The shot log's records as save-store values and its per-record loading; see
// shot_log_store.h.
#include "settings/shot_log_store.h"

#include <cmath>
#include <string>

#include "engine/log.h"

namespace Veltrane::Snooker::Training {
namespace {
// Short names: 5,000 records of these make most of the save file.
constexpr const char* kId = "id";
constexpr const char* kUtc = "utc";
constexpr const char* kMode = "mode";
constexpr const char* kTarget = "target";
constexpr const char* kCondition = "cond";
constexpr const char* kCueX = "cx";
constexpr const char* kCueY = "cy";
constexpr const char* kObjectX = "ox";
constexpr const char* kObjectY = "oy";
constexpr const char* kPocket = "pocket";
constexpr const char* kPottingAim = "pot";
constexpr const char* kPlayedAim = "aim";
constexpr const char* kFromCentre = "side";
constexpr const char* kCut = "cut";
constexpr const char* kDistance = "dist";
constexpr const char* kAimDifference = "da";
constexpr const char* kPotDifference = "dp";
constexpr const char* kBallDifference = "db";
constexpr const char* kGrade = "grade";
constexpr const char* kPotted = "potted";
constexpr const char* kLower = "wl";
constexpr const char* kUpper = "wu";
} // namespace

platform::SaveValue ToSaveValue(const ShotRecord& r) {
    platform::SaveValue v = platform::SaveValue::MakeRecord();
    v.Set(kId, r.Id);
    v.Set(kUtc, r.Utc);
    v.Set(kMode, r.Mode);
    v.Set(kTarget, r.Target);
    v.Set(kCondition, r.Condition);
    v.Set(kCueX, r.CueAt.x);
    v.Set(kCueY, r.CueAt.y);
    v.Set(kObjectX, r.ObjectAt.x);
    v.Set(kObjectY, r.ObjectAt.y);
    v.Set(kPocket, r.Pocket);
    v.Set(kPottingAim, r.PottingAim);
    v.Set(kPlayedAim, r.PlayedAim);
    v.Set(kFromCentre, r.PottingFromCentre);
    v.Set(kCut, r.Cut);
    v.Set(kDistance, r.Distance);
    v.Set(kAimDifference, r.AimDifference);
    v.Set(kPotDifference, r.PotDifference);
    v.Set(kBallDifference, r.BallDifference);
    v.Set(kGrade, r.Grade);
    v.Set(kPotted, r.Potted);
    // No window yet: the two fields are absent rather than a made-up zero.
    if (r.HasWindow) {
        v.Set(kLower, r.WindowLower);
        v.Set(kUpper, r.WindowUpper);
    }
    return v;
}

bool FromSaveValue(const platform::SaveValue& v, ShotRecord& out) {
    if (!v.AsRecord()) return false;
    ShotRecord r;
    bool ok = true;
    auto take = [&](const char* name, auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        auto got = v.Get<T>(name);
        if (!got)
            ok = false;
        else
            field = *got;
    };
    take(kId, r.Id);
    take(kUtc, r.Utc);
    take(kMode, r.Mode);
    take(kTarget, r.Target);
    take(kCondition, r.Condition);
    take(kCueX, r.CueAt.x);
    take(kCueY, r.CueAt.y);
    take(kObjectX, r.ObjectAt.x);
    take(kObjectY, r.ObjectAt.y);
    take(kPocket, r.Pocket);
    take(kPottingAim, r.PottingAim);
    take(kPlayedAim, r.PlayedAim);
    take(kFromCentre, r.PottingFromCentre);
    take(kCut, r.Cut);
    take(kDistance, r.Distance);
    take(kAimDifference, r.AimDifference);
    take(kPotDifference, r.PotDifference);
    take(kBallDifference, r.BallDifference);
    take(kGrade, r.Grade);
    take(kPotted, r.Potted);
    if (!ok) return false;
    // A figure that is not finite, or a grade or date that does not exist, would poison
    // every statistic it enters.
    for (float f :
         {r.CueAt.x, r.CueAt.y, r.ObjectAt.x, r.ObjectAt.y, r.PottingAim, r.PlayedAim, r.PottingFromCentre,
          r.Cut, r.Distance, r.AimDifference, r.PotDifference, r.BallDifference})
        if (!std::isfinite(f)) return false;
    if (r.Id <= 0 || static_cast<std::int32_t>(r.Grade) < 0 || static_cast<std::int32_t>(r.Grade) > 2)
        return false;
    if (r.Utc.size() != 20 || !DaysOfDate(r.Utc)) return false;
    const bool hasLower = v.Field(kLower) != nullptr, hasUpper = v.Field(kUpper) != nullptr;
    if (hasLower != hasUpper) return false;
    if (hasLower) {
        auto lower = v.Get<float>(kLower), upper = v.Get<float>(kUpper);
        if (!lower || !upper || !std::isfinite(*lower) || !std::isfinite(*upper) || *lower > 0.0f ||
            *upper < 0.0f)
            return false;
        r.HasWindow = true;
        r.WindowLower = *lower;
        r.WindowUpper = *upper;
    }
    out = std::move(r);
    return true;
}

} // namespace Veltrane::Snooker::Training

namespace Veltrane::Snooker {

ShotLogLoad LoadShotLog(const platform::SaveStore& store, Training::ShotLog& log) {
    ShotLogLoad result;
    std::deque<Training::ShotRecord> records;
    const platform::SaveValue* value = store.Find(kShotLogKey);
    if (!value) {
        log.Assign({});
        return result;
    }
    const platform::SaveValue::List* list = value->AsList();
    if (!list) {
        result.NotAList = true;
        engine::Debug::LogWarning("ShotLog is not a list: the shot log starts empty");
        log.Assign({});
        return result;
    }
    for (const platform::SaveValue& item : *list) {
        Training::ShotRecord r;
        // Ids must rise, so a late window cannot land on the wrong shot.
        if (Training::FromSaveValue(item, r) && (records.empty() || r.Id > records.back().Id))
            records.push_back(std::move(r));
        else
            ++result.Damaged;
    }
    result.Loaded = records.size();
    if (result.Damaged)
        engine::Debug::LogWarning("ShotLog: " + std::to_string(result.Damaged) +
                                  " damaged shot records skipped, the others kept");
    log.Assign(std::move(records));
    return result;
}

bool SaveShotLog(platform::SaveStore& store, const Training::ShotLog& log) {
    platform::SaveValue::List list;
    list.reserve(log.Size());
    for (const Training::ShotRecord& r : log.Records())
        list.push_back(Training::ToSaveValue(r));
    return store.Put(kShotLogKey, platform::SaveValue::MakeList(std::move(list)));
}

} // namespace Veltrane::Snooker
