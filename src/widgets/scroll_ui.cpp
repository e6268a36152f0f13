// Snap selector: tracking, arrows and the first-order glide (rules in scroll_ui.h).
#include "widgets/scroll_ui.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"

namespace Veltrane::Snooker {

namespace {
float Along(engine::Vector2 v, SlidingDirection d) {
    return d == SlidingDirection::Updown ? v.y : v.x;
}
} // namespace

// ---- ScrollPivot ----------------------------------------------------------------------

void ScrollPivot::OnActivate() {
    RectTransform = gameObject().GetComponent<engine::RectTransform>();
}

float ScrollPivot::Pivot(SlidingDirection direction) const {
    assert(RectTransform && "ScrollPivot needs a RectTransform on its object, read on activation");
    return Along(RectTransform->anchoredPosition, direction);
}

float ScrollPivot::Pixel(SlidingDirection direction) const {
    assert(RectTransform && "ScrollPivot needs a RectTransform on its object, read on activation");
    return Along(RectTransform->size(), direction);
}

// ---- ScrollUI: properties -------------------------------------------------------------

float ScrollUI::CurrentPosition() const {
    return GridLayoutTransform ? Along(GridLayoutTransform->anchoredPosition, CurrentSlidingDirection) : 0.0f;
}

float ScrollUI::TotalPixel() const {
    return GridLayoutTransform ? Along(GridLayoutTransform->size(), CurrentSlidingDirection) : 0.0f;
}

float ScrollUI::DistanceToPivot() const {
    const std::int32_t ref =
        CurrentSlidingMode == SlidingMode::Button ? TargetPivotNumber : CurrentPivotNumber;
    // A target written from outside may point past the strip: nothing to glide to.
    if (ref < 0 || ref >= PivotCount()) return 0.0f;
    return Pivots[ref]->Pivot(CurrentSlidingDirection) + CurrentPosition();
}

float ScrollUI::NormalizedSpeed() const {
    if (NormalizeBaseUnit == 0.0f) {
        engine::Debug::LogError("cant be 0");
        return 1.0f;
    }
    return DistanceToPivot() / NormalizeBaseUnit;
}

float ScrollUI::DistanceOf(std::int32_t k) const {
    return std::fabs(Pivots[k]->Pivot(CurrentSlidingDirection) + CurrentPosition());
}

// ---- ScrollUI: operations -------------------------------------------------------------

void ScrollUI::SetUpPivotNumber() {
    CurrentSlidingMode = SlidingMode::Button;
    TargetPivotNumber = std::max(TargetPivotNumber - 1, 0);
}

void ScrollUI::SetDownPivotNumber() {
    CurrentSlidingMode = SlidingMode::Button;
    const std::int32_t last = PivotCount() - 1;
    // Steps from the target, not from the current pivot: two quick presses go two pivots.
    if (TargetPivotNumber + 1 <= last)
        TargetPivotNumber = TargetPivotNumber + 1;
    else if (last >= 0)
        TargetPivotNumber = last;
}

void ScrollUI::SetTargetNumber(std::int32_t i) {
    CurrentSlidingMode = SlidingMode::Button;
    if (i >= 0 && i <= PivotCount() - 1) TargetPivotNumber = i;
}

void ScrollUI::SetHome() {
    CurrentSlidingMode = SlidingMode::Button;
    TargetPivotNumber = 0;
    CurrentPivotNumber = 0;
    if (GridLayoutTransform) GridLayoutTransform->anchoredPosition = {0.0f, 0.0f};
}

std::int32_t ScrollUI::GetCurrentPivotNumber() {
    const std::int32_t c = CurrentPivotNumber;
    if (c < 0 || c >= PivotCount()) return c; // no strip to track (before activation)
    // Lower neighbour first; strict tests so that a tie keeps the current pivot.
    if (c >= 1 && DistanceOf(c - 1) < DistanceOf(c)) {
        CurrentPivotNumber = c - 1;
        EventPivotChanged.Invoke(CurrentPivotNumber);
        return CurrentPivotNumber;
    }
    if (c < PivotCount() - 1 && DistanceOf(c + 1) < DistanceOf(c)) {
        CurrentPivotNumber = c + 1;
        EventPivotChanged.Invoke(CurrentPivotNumber);
        return CurrentPivotNumber;
    }
    return c;
}

void ScrollUI::OnPointerDown() {
    CurrentSlidingMode = SlidingMode::Hand;
    m_PointerHold = true;
}

void ScrollUI::OnPointerUp() {
    m_PointerHold = false;
}

// ---- ScrollUI: lifecycle --------------------------------------------------------------

void ScrollUI::OnActivate() {
    GridLayoutTransform = gameObject().GetComponent<engine::RectTransform>();
    assert(GridLayoutTransform && "ScrollUI goes on the strip's object, which needs a RectTransform");
    GridLayoutTransform->anchoredPosition = {GridLayoutTransform->anchoredPosition.x, 0.0f};

    Pivots = gameObject().GetComponentsInChildren<ScrollPivot>();
    for (std::int32_t i = 0; i < PivotCount(); ++i)
        Pivots[i]->GetPivotNumber(i);
    if (Pivots.empty()) SetEnabled(false);
}

void ScrollUI::OnFrame() {
    GetCurrentPivotNumber();
    if (DownButton) DownButton->SetActive(CurrentPivotNumber < PivotCount() - 1);
    if (Upbutton) Upbutton->SetActive(CurrentPivotNumber > 0);
    if (m_PointerHold) return; // the finger moves the strip
    if (CurrentSlidingMode == SlidingMode::Button) {
        if (std::fabs(static_cast<double>(DistanceToPivot())) > 0.1) Glide();
    } else if (CurrentSlidingMode == SlidingMode::Hand) {
        if (std::fabs(static_cast<double>(DistanceToPivot())) > 0.1) {
            TargetPivotNumber = CurrentPivotNumber;
            Glide();
        }
    }
}

void ScrollUI::Glide() {
    // Real time: the selectors keep working while the game's time scale is 0.
    const float delta = scene().time().unscaledDeltaTime;
    const float step = NormalizedSpeed() * delta;
    // A frame longer than the glide's time constant (the slow first frame, a stall) would
    // overshoot by more than the distance left, and every later frame by more again: the
    // strip would run away. Such a frame lands on the pivot instead.
    const float left = DistanceToPivot();
    const bool overshoots = NormalizeBaseUnit != 0.0f && std::fabs(step) > std::fabs(left);
    SetPosition(CurrentPosition() - (overshoots ? left : step));
}

void ScrollUI::SetPosition(float along) {
    engine::Vector2 p = GridLayoutTransform->anchoredPosition;
    if (CurrentSlidingDirection == SlidingDirection::Updown)
        p.y = along;
    else
        p.x = along;
    GridLayoutTransform->anchoredPosition = p;
}

} // namespace Veltrane::Snooker
