// The shot log's record figures, its bound and the UTC date texts; see shot_log.h.
#include "training/shot_log.h"

#include <cstdio>

namespace Veltrane::Snooker::Training {

float ShotRecord::AimError() const {
    float d = PlayedAim - PottingAim;
    // One wrap suffices while the aims differ by less than 540 degrees: played 1 against potting
    // 359 gives -358, then 2.
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float ShotRecord::Thickness() const {
    const float e = AimError();
    // Turning the aim away from the centre line cuts more (see WhereShotFell).
    if (PottingFromCentre == 0.0f) return e < 0.0f ? e : -e;
    // With the potting aim 10 degrees off centre, an error of +2 turns further away, so it returns
    // -2, thin; at -10 the same error returns +2, thick.
    return PottingFromCentre > 0.0f ? -e : e;
}

std::int32_t ShotLog::NextId() const {
    return m_Records.empty() ? 1 : m_Records.back().Id + 1;
}

std::int32_t ShotLog::Append(ShotRecord record) {
    // Ids must rise strictly, so one not above the newest is replaced, while a higher one is kept
    // and may leave a gap. Callers should use the returned id.
    if (record.Id <= 0 || (!m_Records.empty() && record.Id <= m_Records.back().Id)) record.Id = NextId();
    m_Records.push_back(std::move(record));
    while (m_Records.size() > kShotLogLimit)
        m_Records.pop_front();
    return m_Records.back().Id;
}

bool ShotLog::FillWindow(std::int32_t id, float lower, float upper) {
    // The shot is almost always the newest; search from the back.
    for (auto it = m_Records.rbegin(); it != m_Records.rend(); ++it)
        if (it->Id == id) {
            it->HasWindow = true;
            it->WindowLower = lower;
            it->WindowUpper = upper;
            return true;
        }
    return false;
}

// The order is taken as given: the newest record must come last, because trimming drops from the
// front and NextId reads only the back.
void ShotLog::Assign(std::deque<ShotRecord> records) {
    m_Records = std::move(records);
    while (m_Records.size() > kShotLogLimit)
        m_Records.pop_front();
}

// The pointer refers into the deque; it survives later appends until its own record is dropped,
// but not an Assign.
const ShotRecord* ShotLog::Find(std::int32_t id) const {
    for (auto it = m_Records.rbegin(); it != m_Records.rend(); ++it)
        if (it->Id == id) return &*it;
    return nullptr;
}

namespace {
// Howard Hinnant's civil calendar algorithms (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March, so January and February belong to the year before and a leap day falls
    // last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February 11; (153 * month + 2) / 5 is the days before that month,
    // 31 for April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days, so the era's last day, 146096, gives year 399 instead of
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}
} // namespace

std::string UtcText(std::int64_t s) {
    std::int64_t days = s / 86400, rest = s % 86400;
    // Division truncates towards zero, so times before 1970 borrow a day: -1 becomes day -1,
    // 23:59:59.
    if (rest < 0) rest += 86400, days -= 1;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y), m, d,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return buf;
}

std::optional<std::int32_t> DaysOfDate(const std::string& text) {
    // The length test comes first because the indexing below reaches character 9.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t n, unsigned& out) {
        out = 0;
        for (std::size_t i = from; i < from + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return true;
    };
    unsigned y = 0, m = 0, d = 0;
    if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return std::nullopt;
    if (y < 1970 || m < 1 || m > 12 || d < 1) return std::nullopt;
    static constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kMonthDays[m - 1] + (m == 2 && leap ? 1u : 0u)) return std::nullopt;
    return static_cast<std::int32_t>(DaysFromCivil(y, m, d));
}

std::string DateOfDays(std::int32_t days) {
    // Widening before the multiplication avoids 32-bit overflow beyond 24855 days. Ten characters
    // hold the whole date only for years 0 to 9999.
    return UtcText(static_cast<std::int64_t>(days) * 86400).substr(0, 10);
}

} // namespace Veltrane::Snooker::Training
