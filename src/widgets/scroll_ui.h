// ScrollUI: a selector whose strip of choices slides in a window and comes to rest
// with one choice (a pivot) at the window's reference point. Arrow buttons step the
// target one pivot at a time; a finger drags the strip through the engine's
// ScrollRect, and on release the strip glides to the nearest pivot. Each change of
// the nearest pivot is reported through EventPivotChanged, one pivot per frame.
//
//   auto* sel = strip->AddComponent<ScrollUI>();   // choices: children with a ScrollPivot
//   sel->NormalizeBaseUnit = 0.12f;                // glide time constant, seconds
//   sel->EventPivotChanged.Subscribe(gc, &GameController::PreviewBall);
//   up->onClick.Subscribe(sel, &ScrollUI::SetUpPivotNumber);
//   hold->onPointerDown.Subscribe(sel, &ScrollUI::OnPointerDown);   // PointerEvents on the strip
//
// A pivot sits at the reference point when its Pivot value plus the strip's position
// is 0 (scenes::MakeSelector lays the strip out that way).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class RectTransform;
class GridLayoutGroup;
} // namespace engine

namespace Veltrane::Snooker {

enum class SlidingMode : std::int32_t {
    Button = 0, // glides to TargetPivotNumber, set by the arrows or by code
    Hand = 1,   // a finger drags; on release it glides to the nearest pivot
};

enum class SlidingDirection : std::int32_t {
    Updown = 0,    // the strip moves along the vertical axis
    LeftRight = 1, // along the horizontal axis
};

// Marks one choice of a strip.
class ScrollPivot : public engine::Cloneable<ScrollPivot> {
public:
    engine::RectTransform* RectTransform = nullptr; // its own rect, found on activation
    std::int32_t PivotNumber = 0;                   // assigned by its ScrollUI

    // The choice's anchored position along the axis.
    float Pivot(SlidingDirection direction) const;
    // The choice's size along the axis.
    float Pixel(SlidingDirection direction) const;
    void GetPivotNumber(std::int32_t i) { PivotNumber = i; }

    void OnActivate() override;
};

class ScrollUI : public engine::Cloneable<ScrollUI> {
public:
    engine::RectTransform* GridLayoutTransform = nullptr; // the strip, set on activation
    std::vector<ScrollPivot*> Pivots;                     // filled on activation
    engine::GridLayoutGroup* GridLayoutGroup = nullptr;   // scene data
    engine::Event<std::int32_t> EventPivotChanged;
    engine::GameObject* DownButton = nullptr; // optional: steps to higher indexes
    engine::GameObject* Upbutton = nullptr;   // optional: steps to lower indexes
    SlidingMode CurrentSlidingMode = SlidingMode::Button;
    SlidingDirection CurrentSlidingDirection = SlidingDirection::Updown;
    std::int32_t TargetPivotNumber = 0;
    std::int32_t CurrentPivotNumber = 0;
    float NormalizeBaseUnit = 0.1f; // seconds; must not be 0

    // Along CurrentSlidingDirection.
    float CurrentPosition() const;
    float TotalPixel() const;
    // Reference pivot (the target in Button mode, the current one in Hand mode)
    // plus the strip's position: 0 when that pivot sits at the reference point.
    float DistanceToPivot() const;
    // DistanceToPivot / NormalizeBaseUnit; logs "cant be 0" and gives 1 for a 0 unit.
    float NormalizedSpeed() const;
    bool IncreaseButtonAvalibale() const { return CurrentPivotNumber > 0; }
    bool DecreaseButtonAvalibale() const { return CurrentPivotNumber < PivotCount() - 1; }
    bool PointerHold() const { return m_PointerHold; }

    void SetUpPivotNumber();
    void SetDownPivotNumber();
    void SetTargetNumber(std::int32_t i);
    // Jumps home at once without reporting: listeners keep what they had.
    void SetHome();
    // One tracking step: moves CurrentPivotNumber at most one pivot towards the
    // nearest and reports a change. Returns the current pivot.
    std::int32_t GetCurrentPivotNumber();
    void OnPointerDown();
    void OnPointerUp();

    void OnActivate() override;
    void OnFrame() override;

private:
    std::int32_t PivotCount() const { return static_cast<std::int32_t>(Pivots.size()); }
    // |Pivot(k) + CurrentPosition|.
    float DistanceOf(std::int32_t k) const;
    void SetPosition(float along);
    void Glide();

    bool m_PointerHold = false;
};

} // namespace Veltrane::Snooker
