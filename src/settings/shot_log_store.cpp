// The shot log's records as save-store values and its per-record loading; see
// shot_log_store.h.
#include "settings/shot_log_store.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text.h"

#include "engine/log.h"

namespace Veltrane::Snooker::Training {
namespace {
// A record is one line of text, its fields in this order split by ';':
//   version;id;utc;mode;target;condition;cue x;cue y;object x;object y;pocket;
//   potting aim;played aim;potting aim off centre;cut;distance;aim difference;
//   pot difference;ball difference;grade;potted (0/1);window lower;window upper
// with both window fields empty until the window is known. One text per record rather
// than a record of named values: a 5,000-shot log parses and writes several times
// faster (see bench/shot_log_bench.cpp), and a damaged line still costs only itself.
constexpr char kSeparator = ';';
constexpr const char* kVersion = "1";
constexpr std::size_t kFieldCount = 23;

void AddFloat(std::string& out, float v) {
    out += engine::FloatToText(v);
    out += kSeparator;
}

bool ReadFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

template <typename Int>
bool ReadInt(std::string_view text, Int& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
} // namespace

std::string ShotRecordText(const ShotRecord& r) {
    std::string out;
    out.reserve(200);
    out += kVersion;
    out += kSeparator;
    out += std::to_string(r.Id) + kSeparator + r.Utc + kSeparator + std::to_string(r.Mode) + kSeparator +
           std::to_string(r.Target) + kSeparator + std::to_string(r.Condition) + kSeparator;
    AddFloat(out, r.CueAt.x);
    AddFloat(out, r.CueAt.y);
    AddFloat(out, r.ObjectAt.x);
    AddFloat(out, r.ObjectAt.y);
    // Pocket names are our scene's own; a separator in one must still not shift the fields.
    for (char c : r.Pocket)
        out += c == kSeparator ? '_' : c;
    out += kSeparator;
    for (float f : {r.PottingAim, r.PlayedAim, r.PottingFromCentre, r.Cut, r.Distance, r.AimDifference,
                    r.PotDifference, r.BallDifference})
        AddFloat(out, f);
    out +=
        std::to_string(static_cast<std::int32_t>(r.Grade)) + kSeparator + (r.Potted ? "1" : "0") + kSeparator;
    if (r.HasWindow) {
        AddFloat(out, r.WindowLower);
        out += engine::FloatToText(r.WindowUpper);
    } else {
        out += kSeparator;
    }
    return out;
}

bool ShotRecordFromText(std::string_view text, ShotRecord& out) {
    std::vector<std::string_view> f;
    f.reserve(kFieldCount);
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(kSeparator, from);
        f.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    if (f.size() != kFieldCount || f[0] != kVersion) return false;
    ShotRecord r;
    std::int32_t grade = 0;
    bool ok =
        ReadInt(f[1], r.Id) && ReadInt(f[3], r.Mode) && ReadInt(f[4], r.Target) &&
        ReadInt(f[5], r.Condition) && ReadFloat(f[6], r.CueAt.x) && ReadFloat(f[7], r.CueAt.y) &&
        ReadFloat(f[8], r.ObjectAt.x) && ReadFloat(f[9], r.ObjectAt.y) && ReadFloat(f[11], r.PottingAim) &&
        ReadFloat(f[12], r.PlayedAim) && ReadFloat(f[13], r.PottingFromCentre) && ReadFloat(f[14], r.Cut) &&
        ReadFloat(f[15], r.Distance) && ReadFloat(f[16], r.AimDifference) &&
        ReadFloat(f[17], r.PotDifference) && ReadFloat(f[18], r.BallDifference) && ReadInt(f[19], grade);
    // A grade or date that does not exist, or a window that leaves out the potting aim,
    // would poison every figure it enters.
    ok = ok && r.Id > 0 && grade >= 0 && grade <= 2 && (f[20] == "0" || f[20] == "1");
    ok = ok && f[2].size() == 20 && DaysOfDate(std::string(f[2])).has_value();
    if (!ok) return false;
    r.Utc = std::string(f[2]);
    r.Pocket = std::string(f[10]);
    r.Grade = static_cast<LoggedGrade>(grade);
    r.Potted = f[20] == "1";
    if (!f[21].empty() || !f[22].empty()) {
        if (!ReadFloat(f[21], r.WindowLower) || !ReadFloat(f[22], r.WindowUpper)) return false;
        if (r.WindowLower > 0.0f || r.WindowUpper < 0.0f) return false;
        r.HasWindow = true;
    }
    out = std::move(r);
    return true;
}

platform::SaveValue ToSaveValue(const ShotRecord& r) {
    return platform::SaveValue::String(ShotRecordText(r));
}

bool FromSaveValue(const platform::SaveValue& v, ShotRecord& out) {
    const std::string* text = v.AsString();
    return text && ShotRecordFromText(*text, out);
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
