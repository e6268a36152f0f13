// The rating formula, the rating history and the rating window (see rating.h).
#include "settings/rating.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "simulation/snooker_math.h"

namespace Veltrane::Snooker {

namespace {
// Scores finished games, keeps their three raw figures in the save store and feeds the average
// label, four graphs and a leaderboard from them. Ratings themselves are not stored: Ratingf
// recomputes them from each record whenever an average or graph is needed. The store is the source
// of truth, and RatingDataS is a copy that LoadRating and SaveRating replace, so a new game has to
// be saved before anything reloads the list. Each graph opener goes through OpenGraph, which
// reloads, fills the graph's list and then lets OpenUI switch panels.
constexpr const char* kGood = "GoodPercentage";
constexpr const char* kBall = "BallPercentage";
constexpr const char* kAim = "AimAngle";

// (v − from) / (to − from) held in 0..1: 0 at `from`, 1 at `to`.
float Fraction(float v, float from, float to) {
    // std::clamp hands a NaN straight back, so callers have to filter it first, as Ratingf does.
    return std::clamp((v - from) / (to - from), 0.0f, 1.0f);
}
} // namespace

platform::SaveValue ToSaveValue(const RatingData& d) {
    platform::SaveValue r = platform::SaveValue::MakeRecord();
    // These keys are the stored format: FromSaveValue looks up the same three, so renaming one
    // makes existing records read as damaged.
    r.Set(kGood, d.GoodPercentage);
    r.Set(kBall, d.BallPercentage);
    r.Set(kAim, d.AimAngle);
    return r;
}

bool FromSaveValue(const platform::SaveValue& v, RatingData& out) {
    if (!v.AsRecord()) return false;
    const auto good = v.Get<float>(kGood);
    const auto ball = v.Get<float>(kBall);
    const auto aim = v.Get<float>(kAim);
    // All three figures must be present. On failure `out` is left untouched, so a half-read record
    // cannot get through.
    if (!good || !ball || !aim) return false;
    out = {*good, *ball, *aim};
    return true;
}

StoredRatings ReadStoredRatings(const platform::SaveValue& v) {
    StoredRatings out;
    const platform::SaveValue::List* list = v.AsList();
    // An empty result with isList false differs from an empty list, and LoadHistory relies on that
    // difference.
    if (!list) return out;
    out.isList = true;
    out.entries.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        RatingData d;
        if (FromSaveValue((*list)[i], d))
            out.entries.push_back(d);
        else
            out.damaged.push_back(i + 1);
    }
    return out;
}

namespace {
// The stored history, undamaged entries only; nullopt when absent or not a list.
std::optional<std::vector<RatingData>> LoadHistory(const platform::SaveStore& store) {
    const platform::SaveValue* v = store.Find(Rating::kSaveKey);
    if (!v) return std::nullopt;
    StoredRatings stored = ReadStoredRatings(*v);
    if (!stored.isList) {
        engine::Debug::LogWarning(std::string("save store: \"") + Rating::kSaveKey + "\" holds a " +
                                  platform::KindName(v->GetKind()) + ", not a list of ratings");
        // nullopt makes LoadRating keep the list in memory, whereas a stored empty list replaces
        // it. SaveRating treats both as an empty history.
        return std::nullopt;
    }
    for (std::size_t at : stored.damaged)
        engine::Debug::LogWarning(std::string("save store: \"") + Rating::kSaveKey + "\" entry " +
                                  std::to_string(at) + " is not a rating record; skipped");
    // A member of a local is not moved implicitly on return; without std::move the whole list
    // would be copied.
    return std::move(stored.entries);
}
} // namespace

// ---- Figures ---------------------------------------------------------------------------

float Rating::Ratingf(float GoodPercentage, float BallPercentage, float AimAngle) {
    if (std::isnan(GoodPercentage) || std::isnan(BallPercentage) || std::isnan(AimAngle)) {
        engine::Debug::Log(kNotANumber);
        return 0.0f;
    }
    // The ball and aim errors are inverted because smaller is better. For 75 % good, a ball error
    // of 2 and an aim error of 0.225° the terms are 0.75, 0.75 and 0.5, which sum to 2 and give
    // about 6.67. Figures outside a range score the same as its nearest end.
    const float g = Fraction(GoodPercentage, 0.0f, 100.0f);
    const float b = Fraction(BallPercentage, 1.0f, 5.0f);
    const float a = Fraction(AimAngle, 0.05f, 0.4f);
    return ((g + (1.0f - b)) + (1.0f - a)) * 10.0f / 3.0f;
}

std::string Rating::RatingTextOf(float average, std::size_t games, std::int32_t minimum) {
    // Widening to a signed 64-bit value keeps the comparison signed, so a negative minimum is not
    // turned into a huge unsigned number.
    if (static_cast<std::int64_t>(games) < minimum) return kNoAverage;
    return engine::FloatToText(SnookerMath::RoundTo1DP(average));
}

std::int64_t Rating::LeaderboardScoreOf(float average) {
    // Averages are 0..10; anything else (a corrupt sum) must not reach the board as a
    // wrapped or undefined conversion.
    if (!(average >= 0.0f)) return 0;
    // The cap comes before the conversion, so even infinity becomes 10. Truncating before
    // multiplying leaves only multiples of 100, from 0 to 1000.
    return static_cast<std::int64_t>(std::min(average, 10.0f)) * 100;
}

// The pointer to member picks the figure, so one loop serves the three public getters. It reads
// the list in memory and does not load the store.
std::optional<std::vector<float>> Rating::Field(float RatingData::*field) const {
    if (RatingDataS.empty()) return std::nullopt;
    std::vector<float> out;
    out.reserve(RatingDataS.size());
    for (const RatingData& d : RatingDataS)
        out.push_back(d.*field);
    return out;
}

std::optional<std::vector<float>> Rating::GoodPercentage() const {
    return Field(&RatingData::GoodPercentage);
}
std::optional<std::vector<float>> Rating::BallPercentage() const {
    return Field(&RatingData::BallPercentage);
}
std::optional<std::vector<float>> Rating::AimAngle() const {
    return Field(&RatingData::AimAngle);
}

// ---- History ---------------------------------------------------------------------------

void Rating::SaveRating(RatingData Data) {
    // The store and the mode hook are both required even when the mode turns out not to be Rating,
    // because the text refresh at the end reads the store too.
    assert(Store && "Rating needs its Store (the save store) set in the scene");
    assert(GC && "Rating needs GC (the game controller's CurrentGameMode) set in the scene");
    if (GC() == GameMode::Rating) {
        // A damaged entry costs only itself; a stored value that is not a list at all
        // has been kept aside by the store's check and cannot be kept here.
        RatingDataS = LoadHistory(*Store).value_or(std::vector<RatingData>{});
        // Make room for one: the history never grows past the cap, even when a longer
        // one was stored under a larger cap.
        const std::size_t keep = static_cast<std::size_t>(std::max(MaxNumber, 1) - 1);
        // With MaxNumber 30, `keep` is 29: a full history of 30 loses its oldest record, and one
        // of 40 loses 11. The floor of 1 in `keep` stops a zero or negative cap from wrapping to a
        // huge size.
        if (RatingDataS.size() > keep)
            RatingDataS.erase(RatingDataS.begin(), RatingDataS.end() - static_cast<std::ptrdiff_t>(keep));
        RatingDataS.push_back(Data);
        Store->Save(kSaveKey, RatingDataS);
    }
    // Has to follow the save: it reloads the list from the store, which would otherwise replace
    // the one holding the new game.
    SetRatingText();
}

void Rating::LoadRating() {
    assert(Store && "Rating needs its Store (the save store) set in the scene");
    // With nothing stored yet, the list in memory stays as it is.
    if (!Store->KeyExists(kSaveKey)) return;
    if (auto stored = LoadHistory(*Store)) RatingDataS = std::move(*stored);
}

// Averages the games' ratings instead of rating the averaged figures. The two differ, because
// Ratingf limits each figure to its range game by game.
float Rating::AverageRating() {
    LoadRating();
    // Avoids dividing zero by zero; RatingTextOf decides from the game count whether this 0 is
    // shown.
    if (RatingDataS.empty()) return 0.0f;
    float sum = 0.0f;
    for (const RatingData& d : RatingDataS)
        sum += Ratingf(d.GoodPercentage, d.BallPercentage, d.AimAngle);
    const std::size_t count = RatingDataS.size();
    engine::Debug::Log(engine::FloatToText(sum));
    engine::Debug::Log(std::to_string(count));
    return sum / static_cast<float>(count);
}

void Rating::SetRatingText() {
    assert(RatingText && "Rating needs its RatingText (the home screen's average label) set in the scene");
    // Must come before the size is read on the next line, since AverageRating reloads RatingDataS
    // and the count has to belong to the same list.
    const float average = AverageRating();
    RatingText->text = RatingTextOf(average, RatingDataS.size(), MinimumNumber);
}

// ---- Rating window ---------------------------------------------------------------------

void Rating::OpenUI(UIDisableAnimation* Target, bool HaveData) {
    // Panels are matched by pointer, so a target that is absent from Graphs is not opened here.
    if (HaveData) {
        for (UIDisableAnimation* panel : Graphs) {
            if (panel == Target)
                panel->Open();
            else
                panel->Close();
        }
        NoDataText->Close();
    } else {
        NoDataText->Open();
    }
    BackgroundUI->Open();
    ScrollUI->Open();
    BGUI->Open();
}

// `value` is a plain function pointer, so the lambdas passed in cannot capture anything and work
// from the record alone.
void Rating::OpenGraph(Window_Graph* graph, UIDisableAnimation* panel, float (*value)(const RatingData&)) {
    LoadRating();
    if (RatingDataS.empty()) {
        OpenUI(panel, false); // the graph keeps the list it had
        return;
    }
    std::vector<float> values;
    values.reserve(RatingDataS.size());
    for (const RatingData& d : RatingDataS)
        values.push_back(value(d));
    // The graph draws its list when its panel becomes active.
    graph->valueList = std::move(values);
    OpenUI(panel, true);
}

void Rating::EnableRatingGraph() {
    OpenGraph(RatingGraph, RatingGraphUI,
              [](const RatingData& d) { return Ratingf(d.GoodPercentage, d.BallPercentage, d.AimAngle); });
}

void Rating::EnableGoodPercentageGraph() {
    OpenGraph(GoodPercentageGraph, GoodPercentageGraphUI,
              [](const RatingData& d) { return d.GoodPercentage; });
}

void Rating::EnableBallPercentagegraph() {
    OpenGraph(BallPercentageGraph, BallPercentagegraphUI,
              [](const RatingData& d) { return d.BallPercentage; });
}

void Rating::EnableAimAngleGraph() {
    OpenGraph(AimAngleGraph, AimAngleGraphUI, [](const RatingData& d) { return d.AimAngle; });
}

void Rating::SwitchRatingWindow(std::int32_t i) {
    // Cases follow the selector's pivot order; any other index leaves the current graph showing.
    switch (i) {
    case 0:
        EnableRatingGraph();
        break;
    case 1:
        EnableGoodPercentageGraph();
        break;
    case 2:
        EnableBallPercentagegraph();
        break;
    case 3:
        EnableAimAngleGraph();
        break;
    default:
        break;
    }
}

void Rating::OpenRatingUI() {
    RatingScroll->SetHome();
    // Called directly, so the first graph opens whether or not SetHome raises a pivot event.
    EnableRatingGraph();
}

void Rating::CloseUI() {
    // Closes whatever either branch of OpenUI may have opened, so the caller need not know which
    // one ran.
    for (UIDisableAnimation* panel : Graphs)
        panel->Close();
    BackgroundUI->Close();
    ScrollUI->Close();
    BGUI->Close();
    NoDataText->Close();
}

// ---- Leaderboard and notices -----------------------------------------------------------

void Rating::ShowLeaderBoard() {
    assert(Services && "Rating needs its Services (the game-services client) set in the scene");
    if (Services->IsInitialized())
        engine::Debug::Log(kServicesReady);
    else
        Services->Initialize(); // not awaited: a client still signing in refuses the report
    LoadRating();
    std::int64_t score = 0;
    // Below the minimum the score stays 0 and is still reported.
    if (static_cast<std::int64_t>(RatingDataS.size()) >= MinimumNumber) {
        const float average = AverageRating();
        engine::Debug::Log("Average Rating " + engine::FloatToText(average));
        score = LeaderboardScoreOf(average);
    }
    Services->ReportScore(kLeaderboard, score);
    Services->ShowLeaderboard();
}

void Rating::RatingNotification() {
    // Counts the list in memory without loading it, relying on an earlier load such as the one in
    // OnActivate.
    if (static_cast<std::int64_t>(RatingDataS.size()) < MinimumNumber) RatingLogUI->OpenAndClose(2.0f);
}

void Rating::AddTestrating() {
    engine::Random& random = scene().random();
    RatingData d;
    d.GoodPercentage = random.Range(50.0f, 80.0f);
    d.BallPercentage = random.Range(0.0f, 5.0f);
    d.AimAngle = random.Range(0.1f, 0.3f);
    // Goes through SaveRating, so the mode check and the cap apply here as well.
    SaveRating(d);
}

void Rating::ReturnHome() {
    RatingLogUI->gameObject().SetActive(false);
}

void Rating::StartGame() {
    RatingLogUI->Close();
}

// ---- Lifecycle -------------------------------------------------------------------------

void Rating::OnActivate() {
    assert(MaxNumber >= 1 && "Rating's MaxNumber must keep at least one game: set it to 1 or more");
    if (RatingScroll) RatingScroll->EventPivotChanged.Subscribe(this, &Rating::SwitchRatingWindow);
    SetRatingText(); // computes the average, which loads the stored history
}

void Rating::OnDeactivate() {
    // Mirrors the subscription in OnActivate; without it, each reactivation would add another
    // handler for the same pivot change.
    if (RatingScroll) RatingScroll->EventPivotChanged.Unsubscribe(this, &Rating::SwitchRatingWindow);
}

} // namespace Veltrane::Snooker
