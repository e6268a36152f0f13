// The Progress window; see progress_screen.h.
#include "settings/progress_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/ui/graphic.h"

namespace Veltrane::Snooker {
namespace {
// Turns a shot log into caption text and two dot plots. Open reads the log once through the Log
// hook, derives one bias table and one list of shots from it, and feeds them to the static text
// builders and the day plot. Dot creates a scene object per point and records both the object and
// its centre, and ClearDots undoes that before each redraw and on Close. Scene pointers may be
// null: a missing label or plot is skipped while the rest is still filled in.
constexpr const char* kDegree = "\xC2\xB0";

std::string SpreadLine(const char* what, const Training::Spread& s) {
    if (s.Count == 0) return std::string("Aim spread, ") + what + ": no shots yet";
    return std::string("Aim spread, ") + what + ": " + engine::FloatToFixed(s.Sigma, 2) + kDegree + " (" +
           std::to_string(s.Count) + (s.Count == 1 ? " shot)" : " shots)");
}
} // namespace

std::string ProgressScreen::SpreadLines(const Training::ShotLog& log) {
    return SpreadLine("last 50", Training::SpreadOf(Training::LastShots(log, 50))) + "\n" +
           SpreadLine("last 200", Training::SpreadOf(Training::LastShots(log, 200))) + "\n" +
           SpreadLine("all", Training::SpreadOf(Training::LastShots(log, log.Size())));
}

std::string ProgressScreen::SideAndCutLines(const Training::BiasTable& t) {
    std::string out = "Left-hand cuts: " + Training::BiasWords(t.Side[0]) + "\n" +
                      "Right-hand cuts: " + Training::BiasWords(t.Side[1]);
    for (int b = 0; b < Training::kCutBandCount; ++b)
        out += "\nCuts " + Training::CutBandName(b) + ": " + Training::BiasWords(t.CutBand[b]);
    return out;
}

std::string ProgressScreen::DistanceLines(const Training::BiasTable& t) {
    std::string out;
    // The line break goes before each entry but the first, so the text has no trailing blank line.
    // The std::string around "Shots " is needed because two character pointers cannot be added.
    for (int b = 0; b < Training::kDistanceBandCount; ++b)
        out += (b ? "\n" : "") + std::string("Shots ") + Training::DistanceBandName(b) + ": " +
               Training::BiasWords(t.DistanceBand[b]);
    return out;
}

std::string ProgressScreen::SentenceLines(const Training::BiasTable& t) {
    const std::vector<std::string> s = Training::BiasSentences(t);
    if (s.empty()) return "No clear bias yet: a band needs 10 shots to tell.";
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i)
        out += (i ? "\n" : "") + s[i] + ".";
    return out;
}

void ProgressScreen::Open() {
    // Calling an empty std::function throws, so without the hook the window stays closed.
    if (!Log) return;
    const Training::ShotLog& log = Log();
    const auto all = Training::LastShots(log, log.Size());
    const Training::BiasTable bias = Training::BiasOf(all);
    if (SpreadText) SpreadText->text = SpreadLines(log);
    if (SideAndCutText) SideAndCutText->text = SideAndCutLines(bias);
    if (DistanceText) DistanceText->text = DistanceLines(bias);
    if (SentenceText) SentenceText->text = SentenceLines(bias);
    // Drops the message of an export made during an earlier opening.
    if (ExportStatus) ExportStatus->text.clear();
    if (Window) Window->SetActive(true); // first, so the plots' rects are laid out

    ClearDots();
    // 1. Each shot's error against its cut: x 0..90°, y ±kErrorScale, thick above.
    if (ErrorPlot) {
        for (const Training::ErrorPoint& p : Training::ErrorPoints(Training::LastShots(log, kPlotShots))) {
            // Zero error sits at mid-height: 0.75° thick gives 0.5 and a height of 0.75, while 3°
            // thin is held at -1 and lands on the bottom edge.
            const float y = std::clamp(p.Thickness / kErrorScale, -1.0f, 1.0f);
            Dot(ErrorPlot, {std::clamp(p.Cut / 90.0f, 0.0f, 1.0f), 0.5f + 0.5f * y},
                p.Thickness >= 0.0f ? ThickColor : ThinColor, m_ErrorDots);
        }
    }
    // 2. σ per day, oldest left, from 0 to the largest day's σ.
    if (DayPlot) {
        std::vector<Training::DaySpread> days = Training::SpreadPerDay(all);
        // Days run oldest first, so the surplus is cut from the front: 75 days lose their first
        // 15.
        if (days.size() > kPlotDays)
            days.erase(days.begin(), days.end() - static_cast<std::ptrdiff_t>(kPlotDays));
        float top = 0.0f;
        for (const auto& d : days)
            top = std::max(top, d.Sigma.Sigma);
        // Rounds the top up to the next tenth, so 0.42 gives a scale of 0.5 and a dot at 0.84 of
        // the height. With no spread at all the scale is 1, which keeps the division below away
        // from zero.
        top = top > 0.0f ? std::ceil(top * 10.0f) / 10.0f : 1.0f;
        if (DayPlotScale) DayPlotScale->text = engine::FloatToFixed(top, 1) + kDegree;
        for (std::size_t i = 0; i < days.size(); ++i) {
            // A single day goes in the middle, as the general formula would divide zero by zero.
            // Three days land at 0, 0.5 and 1.
            const float x =
                days.size() == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(days.size() - 1);
            Dot(DayPlot, {x, days[i].Sigma.Sigma / top}, DayColor, m_DayDots);
        }
    }
}

void ProgressScreen::Close() {
    ClearDots();
    if (Window) Window->SetActive(false);
}

void ProgressScreen::ExportShots() {
    // Without a status label the export is not run at all, since its result could not be shown.
    if (!Export || !ExportStatus) return;
    ExportStatus->text = Export();
}

void ProgressScreen::Dot(engine::RectTransform* plot, engine::Vector2 fraction, engine::Color color,
                         std::vector<engine::Vector2>& out) {
    // Inset by half a dot: a dot at the range's end shows whole instead of cut by the edge.
    const engine::Vector2 size = plot->size();
    // In a plot 209 wide, centres run from 4.5 to 204.5. A plot smaller than a dot gets a range of
    // zero rather than a negative one.
    const float r = kDotSize * 0.5f;
    const engine::Vector2 at = {r + fraction.x * std::max(size.x - kDotSize, 0.0f),
                                r + fraction.y * std::max(size.y - kDotSize, 0.0f)};
    engine::GameObject* o = scene().CreateObject("Dot", &plot->gameObject());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->anchoredPosition = at;
    rt->sizeDelta = {kDotSize, kDotSize};
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = {"circle", {}};
    image->color = color;
    image->raycastTarget = false;
    m_Drawn.push_back(o);
    out.push_back(at);
}

// Objects and recorded centres are cleared together, so ErrorDots and DayDots keep matching what
// is drawn.
void ProgressScreen::ClearDots() {
    for (engine::GameObject* o : m_Drawn)
        if (o) o->scene().Destroy(o);
    m_Drawn.clear();
    m_ErrorDots.clear();
    m_DayDots.clear();
}

void ProgressScreen::OnDestroy() {
    m_Drawn.clear(); // the scene destroys them with their parents
}

} // namespace Veltrane::Snooker
