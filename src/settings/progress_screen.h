// ProgressScreen: the "Progress" window from the home screen. It reads the shot log when
// opened and shows the aim's spread σ over the last 50, 200 and all shots, the bias by
// cut side, cut band and distance band with their counts, the largest biases in words,
// a plot of each shot's error against its cut (thick above, thin below) and a plot of σ
// per day, every figure with its caption; an Export control writes the log as CSV.
//
//   screen->Log = [player]() -> const Training::ShotLog& { return player->Shots(); };
//   screen->Export = [] { return std::string("Saved to ..."); };  // optional
//   openButton->onClick.Subscribe(screen, &ProgressScreen::Open);
//
// The texts are plain functions (SpreadLines …) so they are tested on a hand-made log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "training/aim_stats.h"
#include "training/shot_log.h"

namespace Veltrane::Snooker {

class ProgressScreen : public engine::Cloneable<ProgressScreen> {
public:
    // The error plot shows this many newest shots; the day plot this many newest days.
    static constexpr std::size_t kPlotShots = 500;
    static constexpr std::size_t kPlotDays = 60;
    // The error plot's scale: ±this many degrees (errors beyond sit on its edge).
    static constexpr float kErrorScale = 1.5f;

    // ---- Scene data ----
    engine::GameObject* Window = nullptr; // shown by Open, hidden by Close
    engine::Text* SpreadText = nullptr;
    engine::Text* SideAndCutText = nullptr;
    engine::Text* DistanceText = nullptr;
    engine::Text* SentenceText = nullptr;
    engine::RectTransform* ErrorPlot = nullptr; // dots are placed in it from its bottom-left
    engine::RectTransform* DayPlot = nullptr;
    engine::Text* DayPlotScale = nullptr; // the day plot's top value
    engine::Text* ExportStatus = nullptr;
    engine::Color ThickColor{0.95f, 0.55f, 0.25f, 1.0f};
    engine::Color ThinColor{0.35f, 0.70f, 1.0f, 1.0f};
    engine::Color DayColor{0.98f, 0.80f, 0.20f, 1.0f};

    // ---- Hooks ----
    std::function<const Training::ShotLog&()> Log;
    // Writes the log somewhere and says where (or why not); empty: no Export control.
    std::function<std::string()> Export;

    void Open();
    void Close();
    void ExportShots();

    // "Aim spread, last 50: 0.42° (50 shots)" and the two others, one line each.
    static std::string SpreadLines(const Training::ShotLog& log);
    // "Left-hand cuts: 0.31° thin (13 shots)", the right-hand line, then one per cut band.
    static std::string SideAndCutLines(const Training::BiasTable& t);
    static std::string DistanceLines(const Training::BiasTable& t);
    // The largest biases, or what to do when there are none yet.
    static std::string SentenceLines(const Training::BiasTable& t);

    // The dots drawn on the last Open, their centres in each plot's own units. A dot is
    // kDotSize across and lies wholly inside its plot: the plot's range runs from half a
    // dot in from one edge to half a dot in from the other.
    static constexpr float kDotSize = 9.0f;
    const std::vector<engine::Vector2>& ErrorDots() const { return m_ErrorDots; }
    const std::vector<engine::Vector2>& DayDots() const { return m_DayDots; }

    void OnDestroy() override;

private:
    void ClearDots();
    // A dot at fractions (0..1) of the plot's range across and up.
    void Dot(engine::RectTransform* plot, engine::Vector2 fraction, engine::Color color,
             std::vector<engine::Vector2>& out);
    std::vector<engine::GameObject*> m_Drawn;
    std::vector<engine::Vector2> m_ErrorDots, m_DayDots;
};

} // namespace Veltrane::Snooker
